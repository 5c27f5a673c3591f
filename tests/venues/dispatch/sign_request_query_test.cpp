/*
 * Checks the signing schemes of BingX, Binance coin-m and HTX, which carry the signature in the
 * URL's query instead of a header. Each table row gives a venue, an input and the full URL
 * expected, and the loop signs the input with an offline client and compares the whole request.
 * Two venues in the table borrow the scheme of a sibling venue, so the loop also checks that
 * mapping. The last test sets an endpoint override, which is state outside the client; the fixture
 * therefore clears overrides around each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "sessions/venue_client.hpp"
#include "venues/dispatch/sign_request.hpp"
#include "venues/signing_input.hpp"
#include "venues/signing_inputs.hpp"
#include "venues/venue_traits.hpp"

namespace dudovevo {
namespace {

// BingX and Binance send this only as a header, outside the signed text. HTX signs it as
// AccessKeyId within the query, so changing it would invalidate the HTX signatures alone.
constexpr const char* kKey = "test-key-7Q";
// The HMAC key in all rows, so a new value means recomputing every stored signature.
constexpr const char* kSecret = "test-secret-Zx9";

// No id source is pinned here, because the texts signed by these schemes contain a time but no
// nonce.
class QuerySigningTest : public ::testing::Test {
  protected:
    void SetUp() override { clear_endpoint_overrides(); }
    // The redirect test never removes the override it sets. Clearing here works even when one of
    // its assertions ends that test early.
    void TearDown() override { clear_endpoint_overrides(); }
};

struct KnownAnswer {
    const char* name;
    // Decides the host, which can differ although the scheme is shared: htx_spot signs with the
    // htx_linear scheme but goes to api.huobi.pro instead of api.hbdm.com.
    const char* venue_id;
    const char* signing_key;  // the venue whose scheme it signs with
    SignInput input;
    // Holds the whole URL, with the signature as its last piece because it covers the query before
    // it. HTX's signature is base64 and must be escaped to survive in a query: "+" becomes %2B,
    // "/" becomes %2F and "=" becomes %3D.
    const char* url;
    // Empty for HTX, whose key travels in the URL.
    HttpHeaders headers;
};

// Each signature was computed outside this code with the shell command beside it, after
//   S=test-secret-Zx9 TS=1700000000123
//   C='AccessKeyId=test-key-7Q&SignatureMethod=HmacSHA256&SignatureVersion=2&Timestamp=2023-11-14T22%3A13%3A20'
TEST_F(QuerySigningTest, KnownAnswers) {
    // BingX and Binance keep the caller's pieces first and append their own, while HTX sorts both
    // together; its capitalised names come before "size" and "symbol" because upper-case letters
    // have lower byte values. HTX also writes the time in whole UTC seconds, so 1700000000123
    // turns into 2023-11-14T22:13:20 and the 123 ms are lost.
    const KnownAnswer cases[] = {
        // printf '%s' "timestamp=${TS}" | openssl dgst -sha256 -hmac "$S"
        {"bingx with no query",
         "bingx_swap",
         "bingx_swap",
         input_of("GET", "/openApi/swap/v2/trade/openOrders", "", ""),
         "https://open-api.bingx.com/openApi/swap/v2/trade/openOrders?timestamp=1700000000123"
         "&signature=fb0abaab3091d46e769fcd22c64812cd83f42b596571eaca017cd75de91033c4",
         {{"X-BX-APIKEY", kKey}}},
        // printf '%s' "symbol=BTC-USDT&limit=5&timestamp=${TS}" | openssl dgst -sha256 -hmac "$S"
        {"bingx spot keeps the caller's query first",
         "bingx_spot",
         "bingx_swap",
         input_of("GET", "/openApi/spot/v1/trade/openOrders", "symbol=BTC-USDT&limit=5", ""),
         "https://open-api.bingx.com/openApi/spot/v1/trade/openOrders?symbol=BTC-USDT&limit=5"
         "&timestamp=1700000000123&signature="
         "e24bb02ac4ec958f0bc506802d8b64662dbe55afc6252ed84ca3f830e6e3bff1",
         {{"X-BX-APIKEY", kKey}}},
        // printf '%s' "clientOrderID=my%20order%231&timestamp=${TS}" | openssl dgst -sha256 -hmac "$S"
        {"bingx escapes a user text before signing it",
         "bingx_swap",
         "bingx_swap",
         input_of("GET", "/openApi/swap/v2/trade/order", "clientOrderID=my order#1", ""),
         "https://open-api.bingx.com/openApi/swap/v2/trade/order?clientOrderID=my%20order%231"
         "&timestamp=1700000000123&signature="
         "a41b4ef6ee130189b84d4e61a9982d4c0b095ddcf009e9b57be8061088e0cae9",
         {{"X-BX-APIKEY", kKey}}},
        // printf '%s' "symbol=BTCUSD_PERP&timestamp=${TS}&recvWindow=5000" | openssl dgst -sha256 -hmac "$S"
        {"binance coin-m appends its window and the signature last",
         "binance_coinm",
         "binance_coinm",
         input_of("GET", "/dapi/v1/openOrders", "symbol=BTCUSD_PERP", ""),
         "https://dapi.binance.com/dapi/v1/"
         "openOrders?symbol=BTCUSD_PERP&timestamp=1700000000123&recvWindow=5000"
         "&signature=cc899b8578f1f6b2158494a269e6c2749388dc67687b38b7fd980c9f18b3b89b",
         {{"X-MBX-APIKEY", kKey}}},
        // printf '%s' "timestamp=${TS}&recvWindow=5000" | openssl dgst -sha256 -hmac "$S"
        {"binance coin-m with no query",
         "binance_coinm",
         "binance_coinm",
         input_of("GET", "/dapi/v1/account", "", ""),
         "https://dapi.binance.com/dapi/v1/account?timestamp=1700000000123&recvWindow=5000"
         "&signature=932f9e546f5258bd1c95ffcf2dc6a284f72c0cc84bffc152569bdc950d6cdf3d",
         {{"X-MBX-APIKEY", kKey}}},
        // printf 'POST\napi.hbdm.com\n/linear-swap-api/v1/swap_cross_order\n%s' "$C" |
        //   openssl dgst -sha256 -hmac "$S" -binary | base64
        {"htx futures with only its own pieces",
         "htx_linear",
         "htx_linear",
         input_of("POST", "/linear-swap-api/v1/swap_cross_order", "", R"({"contract_code":"BTC-USDT"})"),
         "https://api.hbdm.com/linear-swap-api/v1/swap_cross_order?AccessKeyId=test-key-7Q"
         "&SignatureMethod=HmacSHA256&SignatureVersion=2&Timestamp=2023-11-14T22%3A13%3A20"
         "&Signature=tRlu%2Bhl7Gw650D6H7ceyDEw8ewepToKLmAWktrlcYFo%3D",
         {}},
        // printf 'GET\napi.huobi.pro\n/v1/order/openOrders\n%s' "$C&size=1&symbol=x" |
        //   openssl dgst -sha256 -hmac "$S" -binary | base64
        {"htx spot sorts the caller's pieces with its own and drops an empty one",
         "htx_spot",
         "htx_linear",
         input_of("GET", "/v1/order/openOrders", "symbol=x&&size=1", ""),
         "https://api.huobi.pro/v1/order/openOrders?AccessKeyId=test-key-7Q&SignatureMethod=HmacSHA256"
         "&SignatureVersion=2&Timestamp=2023-11-14T22%3A13%3A20&size=1&symbol=x"
         "&Signature=HY0uuPyCS%2FKiODm3EssKWOhuFXioXlcFOq00wKzi3eA%3D",
         {}},
        // printf 'GET\napi.hbdm.com\n/v1/order/openOrders\n%s' "$C&size=1&symbol=x" |
        //   openssl dgst -sha256 -hmac "$S" -binary | base64
        {"htx futures signs its own host for the same request",
         "htx_linear",
         "htx_linear",
         input_of("GET", "/v1/order/openOrders", "symbol=x&&size=1", ""),
         "https://api.hbdm.com/v1/order/openOrders?AccessKeyId=test-key-7Q&SignatureMethod=HmacSHA256"
         "&SignatureVersion=2&Timestamp=2023-11-14T22%3A13%3A20&size=1&symbol=x"
         "&Signature=nAiAJHerhBfJEuq7mYNPC4fL5N3iFXiDEUAxiSIL7bM%3D",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = offline_client(c.venue_id, kKey, kSecret);
        // Catches a venue mapped to the wrong scheme by name, which is easier to read than a
        // signature mismatch. It is an EXPECT, so the request is still compared afterwards.
        EXPECT_EQ(stored_id(traits(client->venue()).signing_venue), c.signing_key);
        // The body is expected to be left to the frame in all rows. That includes the HTX POST,
        // whose signed text has only the method, host, path and query, so its JSON does not affect
        // the signature.
        expect_request(sign_request(*client, c.input), c.input.method, c.url, c.headers, "", true);
    }
}

// Repeats the input of the table's last row and expects the identical URL, which shows that the
// override has no influence on signing.
TEST_F(QuerySigningTest, HtxSignsTheVenueHostEvenWhenRedirected) {
    // An override sends the request elsewhere later; the signed text and the URL keep the venue's name.
    ASSERT_TRUE(set_endpoint_overrides({{"https://api.hbdm.com", "http://127.0.0.1:9"}}));
    // Created after the override is set, so the client is built and used while the redirect is in
    // force.
    auto client = offline_client("htx_linear", kKey, kSecret);
    auto out = sign_request(*client, input_of("GET", "/v1/order/openOrders", "symbol=x&&size=1", ""));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->request.url,
              "https://api.hbdm.com/v1/order/openOrders?AccessKeyId=test-key-7Q&SignatureMethod=HmacSHA256"
              "&SignatureVersion=2&Timestamp=2023-11-14T22%3A13%3A20&size=1&symbol=x"
              "&Signature=nAiAJHerhBfJEuq7mYNPC4fL5N3iFXiDEUAxiSIL7bM%3D");
}

}  // namespace
}  // namespace dudovevo
