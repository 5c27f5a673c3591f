/*
 * Checks signing for venues whose signature covers the request body or form, by comparing whole
 * requests with known answers. A client is built offline with fixed key, nonce and request
 * counter, sign_request turns a SignInput into a finished request, and URL, headers and body are
 * compared as text. The shell commands beside most rows reproduce the expected digests outside the
 * program. Further tests cover bodies that cannot be signed, a null body, and the counters that
 * successive requests draw from. Those counters live in the client and change with use, so the
 * order of calls on one client matters.
 */
#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "crypto/base64.hpp"
#include "crypto/digest.hpp"
#include "crypto/hex.hpp"
#include "sessions/venue_client.hpp"
#include "venues/dispatch/sign_request.hpp"
#include "venues/request_text.hpp"
#include "venues/signing_input.hpp"
#include "venues/signing_inputs.hpp"

namespace dudovevo {
namespace {

namespace json = boost::json;

constexpr const char* kKey = "test-key";
constexpr const char* kSecret = "test-secret";
// Far below the wall clock, so next_nonce gives last_nonce + 1 whatever the time.
constexpr std::int64_t kClockFarBack = -1'000'000'000'000'000;

// Kraken's published example: private key, nonce, post data and API-Sign of its REST documentation.
constexpr const char* kKrakenDocSecret =
    "kQH5HW/8p1uGOVjbgWA7FunAmGO8lsSUXNsu3eow76sz84Q18fWxnyRzBHCd3pd5nE9qa99HAZtuZuj6F1huXg==";

// One signing case: the client's state before the call, the input, and the exact request expected
// from it.
struct KnownAnswer {
    const char* name;
    const char* venue_id;
    // Given per row because the Kraken example needs its own base64 key, while the other rows
    // share the test secret.
    const char* secret;
    std::int64_t last_nonce;  // next_nonce gives this + 1
    // Value of the request counter before the call. The request takes the next one, so 41 shows up
    // as id 42 in the CDC body and in the text that is signed.
    std::uint64_t counter;
    SignInput input;
    std::string url;
    HttpHeaders headers;
    // Compared byte for byte, since member or field order is part of what gets signed.
    std::string body;
};

// The base class pins generated ids, which is why the LBank row can expect kFixedId as its
// echostr, both in the header and in the signed form.
class BodySigningTest : public PinnedOrderIdTest {
  protected:
    // Builds a client with its counters set by the caller. Both default to zero, which suits
    // schemes that draw on neither.
    static std::unique_ptr<VenueClient> client_of(const char* venue_id, const char* secret,
                                                  std::int64_t last_nonce = 0, std::uint64_t counter = 0) {
        auto c = offline_client(venue_id, kKey, secret);
        // With a wall clock near 1.7e12 ms the sum is around -1e15, below any starting nonce used
        // here. Without this the real time would win over last_nonce + 1 and the nonces would
        // change from run to run.
        c->server_time_offset_ms = kClockFarBack;
        c->last_nonce = last_nonce;
        c->request_counter = counter;
        return c;
    }
};

// The inputs carry decoys on purpose: a GET method, a query of ignored=1, a nonce of 5, an unused
// JSON body. The expected requests show which of them a scheme drops or replaces.
TEST_F(BodySigningTest, KnownAnswers) {
    // Two sources of time meet in these rows. Bitfinex and Kraken use the client's nonce, so
    // last_nonce is set one below the wanted value: 1700000000122 becomes 1700000000123, which
    // Bitfinex multiplies by 1000. WhiteBit, LBank and CDC rows leave last_nonce at 0 and still
    // expect 1700000000123, so their time comes from the input and not from the client.
    const KnownAnswer cases[] = {
        // payload=$(printf %s
        // '{"amount":"1","market":"BTC_USDT","nonce":1700000000123,"request":"/api/v4/order/new"}' | base64
        // -w0)
        // printf %s "$payload" | openssl dgst -sha512 -hmac test-secret
        {"whitebit, members sorted and nonce replaced",
         "whitebit_usdt",
         kSecret,
         0,
         0,
         input_of("GET", "/api/v4/order/new", "ignored=1", R"({"market":"BTC_USDT","amount":"1","nonce":5})"),
         "https://whitebit.com/api/v4/order/new",
         {{"X-TXC-APIKEY", kKey},
          {"X-TXC-PAYLOAD",
           "eyJhbW91bnQiOiIxIiwibWFya2V0IjoiQlRDX1VTRFQiLCJub25jZSI6MTcwMDAwMDAwMDEyMywicmVxdWVzdCI6Ii9hcGkvd"
           "jQvb3Jk"
           "ZXIvbmV3In0="},
          {"X-TXC-SIGNATURE",
           "250a05bf586b250e5557908acf9d792677db7d04705ded007b9595117227efa79bc3d1779681324cf4847ca6177875bba"
           "3b871"
           "45ebc3232973d4441b0dba13c3"},
          {"Content-Type", "application/json"}},
         R"({"amount":"1","market":"BTC_USDT","nonce":1700000000123,"request":"/api/v4/order/new"})"},
        // the same commands on '{"nonce":1700000000123,"request":"/api/v4/order/new"}'
        {"whitebit, empty body",
         "whitebit_usdt",
         kSecret,
         0,
         0,
         input_of("POST", "/api/v4/order/new", "", ""),
         "https://whitebit.com/api/v4/order/new",
         {{"X-TXC-APIKEY", kKey},
          {"X-TXC-PAYLOAD", "eyJub25jZSI6MTcwMDAwMDAwMDEyMywicmVxdWVzdCI6Ii9hcGkvdjQvb3JkZXIvbmV3In0="},
          {"X-TXC-SIGNATURE",
           "091dd8f99cf4db70d9ebd3438a0d9532fdff7688934a8b7bb0672b536665762a72a5df85817888eeca24f33cca0976896"
           "a995b"
           "d2d91b186a284c5b729911f1e1"},
          {"Content-Type", "application/json"}},
         R"({"nonce":1700000000123,"request":"/api/v4/order/new"})"},
        // printf %s '/api/v2/auth/w/order/submit1700000000123000{"type":"LIMIT","symbol":"tBTCUSD"}' |
        //   openssl dgst -sha384 -hmac test-secret
        {"bitfinex, body kept as given",
         "bitfinex_perp",
         kSecret,
         1'700'000'000'122,
         0,
         input_of("GET", "/v2/auth/w/order/submit", "ignored=1", R"({"type":"LIMIT","symbol":"tBTCUSD"})"),
         "https://api.bitfinex.com/v2/auth/w/order/submit",
         {{"bfx-nonce", "1700000000123000"},
          {"bfx-apikey", kKey},
          {"bfx-signature",
           "c90373e49b2cdb7856b5d8d06277de1292a26aea567179b9ce696f543bdafeef289f48ed5c0a6c7fd549a0869df8320"
           "0"},
          {"Content-Type", "application/json"}},
         R"({"type":"LIMIT","symbol":"tBTCUSD"})"},
        // printf %s '/api/v2/auth/w/order/submit1700000000123000{}' | openssl dgst -sha384 -hmac test-secret
        {"bitfinex, empty body signs and posts {}",
         "bitfinex_perp",
         kSecret,
         1'700'000'000'122,
         0,
         input_of("POST", "/v2/auth/w/order/submit", "", ""),
         "https://api.bitfinex.com/v2/auth/w/order/submit",
         {{"bfx-nonce", "1700000000123000"},
          {"bfx-apikey", kKey},
          {"bfx-signature",
           "1c34b04acccb5926b8e451af37aecf0f502753837ad80d4f10c1e250a438d47a198a978b5bf751031b5b86a602346a0"
           "c"},
          {"Content-Type", "application/json"}},
         "{}"},
        // The venue's documented example (nonce 1616492376594, /0/private/AddOrder).
        {"kraken spot, the venue's example",
         "kraken_spot",
         kKrakenDocSecret,
         1'616'492'376'593,
         0,
         input_of("GET", "/0/private/AddOrder", "ignored=1",
                  "ordertype=limit&pair=XBTUSD&price=37500&type=buy&volume=1.25"),
         "https://api.kraken.com/0/private/AddOrder",
         {{"API-Key", kKey},
          {"API-Sign",
           "4/dpxb3iT4tp/ZCVEwSnEsLxx0bqyhLpdfOpc6fn7OR8+UClSV5n9E6aSS8MPtnRfp32bAb0nmbRn6H8ndwLUQ=="},
          {"Content-Type", "application/x-www-form-urlencoded"}},
         "nonce=1616492376594&ordertype=limit&pair=XBTUSD&price=37500&type=buy&volume=1.25"},
        // p='amount=2&api_key=test-key&echostr=0123456789abcdef0123456789abcdef&price=0.1&signature_method=HmacSHA256&symbol=eth_btc&timestamp=1700000000123&type=buy'
        // m=$(printf %s "$p" | md5sum | cut -c1-32 | tr a-f A-F)   # E585636883C1032E06EE299EA525BF82
        // printf %s "$m" | openssl dgst -sha256 -hmac test-secret
        {"lbank, query into sorted form fields",
         "lbank_spot",
         kSecret,
         0,
         0,
         input_of("GET", "/v2/supplement/create_order.do", "symbol=eth_btc&type=buy&price=0.1&amount=2",
                  R"({"unused":true})"),
         "https://api.lbkex.com/v2/supplement/create_order.do",
         {{"timestamp", "1700000000123"},
          {"signature_method", "HmacSHA256"},
          {"echostr", kFixedId},
          {"Content-Type", "application/x-www-form-urlencoded"}},
         "amount=2&api_key=test-key&echostr=0123456789abcdef0123456789abcdef&price=0.1&signature_method="
         "HmacSHA256&"
         "symbol=eth_btc&timestamp=1700000000123&type=buy&"
         "sign=3d19b42c073c21dadce57694a1056252f97753d9100308213968c3446350dc9f"},
        // printf %s
        // 'private/create-order42test-keyinstrument_nameBTCUSD-PERPprice50000quantity0.1sideBUYtypeLIMIT1700000000123'
        // |
        //   openssl dgst -sha256 -hmac test-secret
        {"cdc, params canonical in the prehash",
         "cdc_perp",
         kSecret,
         0,
         41,
         input_of(
             "GET", "private/create-order", "ignored=1",
             R"({"instrument_name":"BTCUSD-PERP","side":"BUY","type":"LIMIT","price":"50000","quantity":"0.1"})"),
         "https://api.crypto.com/exchange/v1/private/create-order",
         {{"Content-Type", "application/json"}},
         R"({"api_key":"test-key","id":42,"method":"private/create-order","nonce":1700000000123,)"
         R"("params":{"instrument_name":"BTCUSD-PERP","price":"50000","quantity":"0.1","side":"BUY","type":"LIMIT"},)"
         R"("sig":"51f262ba5cb35f590533735f564e27ea0eef9a1100d4e288ee43ae9884971fa2"})"},
        // printf %s 'private/create-order42test-key1700000000123' | openssl dgst -sha256 -hmac test-secret
        {"cdc, empty body signs empty params",
         "cdc_perp",
         kSecret,
         0,
         41,
         input_of("POST", "private/create-order", "", ""),
         "https://api.crypto.com/exchange/v1/private/create-order",
         {{"Content-Type", "application/json"}},
         R"({"api_key":"test-key","id":42,"method":"private/create-order","nonce":1700000000123,"params":{},)"
         R"("sig":"cd0fb6603a5ebc2791771f1e954835c8b1b1bbb94503d8fd0f26928cbaaeb4f0"})"},
    };
    for (const KnownAnswer& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client per row keeps one row's nonce and counter from shifting the next row's
        // signature.
        auto client = client_of(c.venue_id, c.secret, c.last_nonce, c.counter);
        // POST is expected whatever method the input names, because these schemes carry their
        // signed content in a body.
        expect_request(sign_request(*client, c.input), "POST", c.url, c.headers, c.body, false);
    }
}

// These schemes add members to the body or rebuild it from its members, so text that is not JSON
// cannot be signed, and WhiteBit also refuses JSON that is no object. The refusal has to come as
// an error from sign_request, before there is a request to send.
TEST_F(BodySigningTest, BodiesThatAreNotObjectsAreRefusedBeforeSending) {
    struct Case {
        const char* name;
        const char* venue_id;
        const char* body;
        bool parse_error;  // else the scheme's own text
    };
    // Only the rows marked true fail in the parser. An array and the number 5 are valid JSON and
    // get past it, so it is the WhiteBit scheme that must refuse them.
    const Case cases[] = {
        {"whitebit, not JSON", "whitebit_usdt", R"({"market":)", true},
        {"whitebit, an array", "whitebit_usdt", R"(["market"])", false},
        {"whitebit, a number", "whitebit_usdt", "5", false},
        {"cdc, not JSON", "cdc_perp", "market=X", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = client_of(c.venue_id, kSecret, 0, 7);
        // The same path serves both venues, as only the body decides the outcome here.
        auto signed_request = sign_request(*client, input_of("POST", "private/x", "", c.body));
        ASSERT_FALSE(signed_request);
        if (c.parse_error) {
            // The body is parsed again on its own to get the expected message, which shows that
            // the signer passes the parser's error on unchanged, position included.
            auto parsed = parse_json(c.body);
            ASSERT_FALSE(parsed);
            EXPECT_EQ(signed_request.error().text, parsed.error().text);
            EXPECT_NE(signed_request.error().text.find(" at line 1 column "), std::string::npos);
        } else {
            // The wording belongs to the scheme, so the test asks only that there is some text.
            EXPECT_FALSE(signed_request.error().text.empty());
        }
    }
}

// Null is valid JSON without being an object, yet it is accepted, unlike the array and number
// above. The result has the same form as for an empty body: just the nonce and the request path.
TEST_F(BodySigningTest, WhitebitTreatsNullAsAnEmptyObject) {
    auto client = client_of("whitebit_usdt", kSecret);
    auto signed_request =
        sign_request(*client, input_of("POST", "/api/v4/trade-account/balance", "", "null"));
    ASSERT_TRUE(signed_request) << signed_request.error().text;
    // The path appears inside the signed body as well as in the URL, so a change of path changes
    // the signature too.
    EXPECT_EQ(signed_request->request.body,
              R"({"nonce":1700000000123,"request":"/api/v4/trade-account/balance"})");
}

// The clock is held back, so only the counters can tell two requests apart. The nonce goes
// 1700000000123, 124, 125 in its last digits over three requests, and the id 42, then 43.
TEST_F(BodySigningTest, CountersAdvanceSoTwoRequestsInOneMillisecondDiffer) {
    // One session's counters, whichever scheme draws from them.
    auto client = client_of("bitfinex_perp", kSecret, 1'700'000'000'122, 41);
    auto kraken = client_of("kraken_spot", kSecret);
    auto cdc = client_of("cdc_perp", kSecret);
    const SignInput in = input_of("POST", "/v2/auth/r/orders", "", "");
    auto first = sign_request(*client, in);
    auto second = sign_request(*client, in);
    // Both results are checked before either request is read, since an error holds no request.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(find_header(first->request.headers, "bfx-nonce"), "1700000000123000");
    // The nonce rises by one millisecond step and is scaled afterwards, so the header moves by
    // 1000 and not by 1.
    EXPECT_EQ(find_header(second->request.headers, "bfx-nonce"), "1700000000124000");

    // Copies the value left by the two Bitfinex requests, 1700000000124, which is kept unscaled.
    // Kraken therefore continues with 1700000000125 and sends it without the factor of 1000.
    kraken->last_nonce = client->last_nonce.load();
    auto kraken_first = sign_request(*kraken, input_of("POST", "/0/private/Balance", "", ""));
    ASSERT_TRUE(kraken_first);
    // With no form fields given, the nonce is the whole body and no trailing & follows it.
    EXPECT_EQ(kraken_first->request.body, "nonce=1700000000125");

    // Still 41 here: the Bitfinex requests advanced the nonce but not this counter, so the first
    // CDC id is 42.
    cdc->request_counter = client->request_counter.load();
    auto cdc_first = sign_request(*cdc, input_of("POST", "private/get-order-detail", "", ""));
    auto cdc_second = sign_request(*cdc, input_of("POST", "private/get-order-detail", "", ""));
    ASSERT_TRUE(cdc_first && cdc_second);
    // The comma in the searched text closes the number, so an id such as 420 would not match.
    EXPECT_NE(cdc_first->request.body.find(R"("id":42,)"), std::string::npos);
    EXPECT_NE(cdc_second->request.body.find(R"("id":43,)"), std::string::npos);
}

}  // namespace
}  // namespace dudovevo
