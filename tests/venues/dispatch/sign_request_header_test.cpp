#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "sessions/venue_client.hpp"
#include "venues/dispatch/sign_request.hpp"
#include "venues/signing_input.hpp"
#include "venues/signing_inputs.hpp"

namespace dudovevo {
namespace {

constexpr const char* kSecret = "sk-test-secret";
// base64 of "secret-bytes-for-phemex": Phemex issues its secrets in base64.
constexpr const char* kPhemexSecret = "c2VjcmV0LWJ5dGVzLWZvci1waGVtZXg=";

std::unique_ptr<VenueClient> client_of(std::string venue_id, std::string secret = kSecret,
                                       SessionSources sources = pinned_ids()) {
    return offline_client(venue_id, "ak-test", std::move(secret), "pass phrase", std::move(sources));
}

// Blofin takes its nonce from the id source, which reads the wall clock; a fixed one pins it.
class HeaderSigningTest : public PinnedOrderIdTest {};

struct KnownAnswer {
    const char* name;
    const char* venue_id;
    const char* secret;
    SignInput input;
    std::string url;
    HttpHeaders headers;
};

const std::string kOkxBody =
    R"({"instId":"BTC-USDT-SWAP","ordType":"limit","px":"30000","side":"buy","sz":"1","tdMode":"cross"})";
const std::string kBitgetBody =
    R"({"marginCoin":"USDT","productType":"USDT-FUTURES","side":"buy","size":"0.01","symbol":"BTCUSDT"})";
const std::string kKucoinBody =
    R"({"clientOid":"abc","side":"buy","size":1,"symbol":"XBTUSDTM","type":"market"})";
const std::string kWeexBody = R"({"client_oid":"x1","size":"1","symbol":"cmt_btcusdt","type":"1"})";
const std::string kBlofinBody = R"({"instId":"BTC-USDT","orderType":"market","side":"buy","size":"1"})";
const std::string kGateBody = R"({"contract":"BTC_USDT","price":"0","size":1,"tif":"ioc"})";

// Each signature was computed once with the openssl command line, as written beside it (B is the
// body literal above, N the fixed nonce).
std::vector<KnownAnswer> known_answers() {
    return {
        {"okx get with query",
         "okx_swap",
         kSecret,
         input_of("GET", "/api/v5/account/balance", "ccy=BTC", ""),
         "https://www.okx.com/api/v5/account/balance?ccy=BTC",
         {{"OK-ACCESS-KEY", "ak-test"},
          // printf '%s' '2023-11-14T22:13:20.123ZGET/api/v5/account/balance?ccy=BTC'
          //   | openssl dgst -sha256 -hmac sk-test-secret -binary | base64
          {"OK-ACCESS-SIGN", "iAz9qVkFODu2sxsGhNqinbj+30TIR/NkkcS29shkHsU="},
          {"OK-ACCESS-TIMESTAMP", "2023-11-14T22:13:20.123Z"},
          {"OK-ACCESS-PASSPHRASE", "pass phrase"}}},
        {"okx post with body",
         "okx_spot",
         kSecret,
         input_of("POST", "/api/v5/trade/order", "", kOkxBody),
         "https://www.okx.com/api/v5/trade/order",
         {{"OK-ACCESS-KEY", "ak-test"},
          // printf '%s' "2023-11-14T22:13:20.123ZPOST/api/v5/trade/order$B"
          //   | openssl dgst -sha256 -hmac sk-test-secret -binary | base64
          {"OK-ACCESS-SIGN", "UY4NZossWwhRdzX0cKcryBdQpOyqHWTXKLtTvmcWw/M="},
          {"OK-ACCESS-TIMESTAMP", "2023-11-14T22:13:20.123Z"},
          {"OK-ACCESS-PASSPHRASE", "pass phrase"}}},
        {"bitget post",
         "bitget_usdt",
         kSecret,
         input_of("POST", "/api/v2/mix/order/place-order", "", kBitgetBody),
         "https://api.bitget.com/api/v2/mix/order/place-order",
         {{"ACCESS-KEY", "ak-test"},
          // printf '%s' "1700000000123POST/api/v2/mix/order/place-order$B"
          //   | openssl dgst -sha256 -hmac sk-test-secret -binary | base64
          {"ACCESS-SIGN", "hzfkZa241/8aRaGo1t1wuMXnfPkwfI18sIMeEJ6dRP4="},
          {"ACCESS-TIMESTAMP", "1700000000123"},
          {"ACCESS-PASSPHRASE", "pass phrase"},
          {"locale", "en-US"}}},
        {"kucoin futures post",
         "kucoin_usdt",
         kSecret,
         input_of("POST", "/api/v1/orders", "", kKucoinBody),
         "https://api-futures.kucoin.com/api/v1/orders",
         {{"KC-API-KEY", "ak-test"},
          // printf '%s' "1700000000123POST/api/v1/orders$B" | openssl dgst -sha256 -hmac sk-test-secret
          // -binary | base64
          {"KC-API-SIGN", "t6PDI224Iwo8nqJlcSD0exDMW+kFcEQDapKj7gIHupc="},
          {"KC-API-TIMESTAMP", "1700000000123"},
          // printf '%s' 'pass phrase' | openssl dgst -sha256 -hmac sk-test-secret -binary | base64
          {"KC-API-PASSPHRASE", "36DA3bZQV/sOPPFu3be6Du+wvlGezCd/2gJKkejylq4="},
          {"KC-API-KEY-VERSION", "2"}}},
        {"kucoin spot get",
         "kucoin_spot",
         kSecret,
         input_of("GET", "/api/v1/accounts", "currency=USDT", ""),
         "https://api.kucoin.com/api/v1/accounts?currency=USDT",
         {{"KC-API-KEY", "ak-test"},
          // printf '%s' '1700000000123GET/api/v1/accounts?currency=USDT'
          //   | openssl dgst -sha256 -hmac sk-test-secret -binary | base64
          {"KC-API-SIGN", "FIcHJWXU+V4KGGY8tJoS7ukgrx7RWZi+6YZQL6/INdQ="},
          {"KC-API-TIMESTAMP", "1700000000123"},
          {"KC-API-PASSPHRASE", "36DA3bZQV/sOPPFu3be6Du+wvlGezCd/2gJKkejylq4="},
          {"KC-API-KEY-VERSION", "2"}}},
        {"weex post",
         "weex_usdt",
         kSecret,
         input_of("POST", "/capi/v2/order/placeOrder", "", kWeexBody),
         "https://api-contract.weex.com/capi/v2/order/placeOrder",
         {{"ACCESS-KEY", "ak-test"},
          // printf '%s' "1700000000123POST/capi/v2/order/placeOrder$B"
          //   | openssl dgst -sha256 -hmac sk-test-secret -binary | base64
          {"ACCESS-SIGN", "5dYw2Mu9W2/lJEUVt9X2KTM1am4O2acY+xJCOjhZPvI="},
          {"ACCESS-TIMESTAMP", "1700000000123"},
          {"ACCESS-PASSPHRASE", "pass phrase"},
          {"User-Agent", "Kestrix-Dudovevo/1.0"}}},
        {"blofin get with query",
         "blofin_usdt",
         kSecret,
         input_of("GET", "/api/v1/account/balance", "accountType=futures", ""),
         "https://openapi.blofin.com/api/v1/account/balance?accountType=futures",
         {{"ACCESS-KEY", "ak-test"},
          // base64 of the hex text, so 88 characters:
          // printf '%s' '/api/v1/account/balance?accountType=futuresGET1700000000123'"$N"
          //   | openssl dgst -sha256 -hmac sk-test-secret -r | cut -d' ' -f1 | tr -d '\n' | base64 -w0
          {"ACCESS-SIGN",
           "NTA5YmY3MmE5YmIwYmYyYTI1Zjg5YmYzM2Y4NGI1MmVkMjM1ZWQ2ODM5NTk1Nzc5MTA5ZGZiZGM1NDNiZmIwNQ=="},
          {"ACCESS-TIMESTAMP", "1700000000123"},
          {"ACCESS-NONCE", kFixedId},
          {"ACCESS-PASSPHRASE", "pass phrase"}}},
        {"blofin post",
         "blofin_usdt",
         kSecret,
         input_of("POST", "/api/v1/trade/order", "", kBlofinBody),
         "https://openapi.blofin.com/api/v1/trade/order",
         {{"ACCESS-KEY", "ak-test"},
          // printf '%s' "/api/v1/trade/orderPOST1700000000123$N$B"
          //   | openssl dgst -sha256 -hmac sk-test-secret -r | cut -d' ' -f1 | tr -d '\n' | base64 -w0
          {"ACCESS-SIGN",
           "ZDY2MDkzMDhkNWVlYTU4ZDA0MTdhMWU4MWNkNzkzM2VkNzVmYTk1NjBiY2EwODQ1YzU0NWEzMjE4NDZjMmE4OA=="},
          {"ACCESS-TIMESTAMP", "1700000000123"},
          {"ACCESS-NONCE", kFixedId},
          {"ACCESS-PASSPHRASE", "pass phrase"}}},
        // 999 ms past the second: the expiry still counts from the whole second.
        {"phemex get",
         "phemex_usdt",
         kPhemexSecret,
         input_of("GET", "/g-orders/activeList", "symbol=BTCUSDT", "", 1'700'000'000'999),
         "https://api.phemex.com/g-orders/activeList?symbol=BTCUSDT",
         {{"x-phemex-access-token", "ak-test"},
          {"x-phemex-request-expiry", "1700000060"},
          // printf '%s' '/g-orders/activeListsymbol=BTCUSDT1700000060' | openssl dgst -sha256 -mac HMAC
          //   -macopt hexkey:$(printf '%s' c2VjcmV0LWJ5dGVzLWZvci1waGVtZXg= | base64 -d | xxd -p)
          {"x-phemex-request-signature",
           "06ab0cc6a75d9a2bbf1b44e149b285c2e29202231c07e93d4dd76e04aa8c4543"}}},
        {"gate get without body",
         "gate_usdt",
         kSecret,
         input_of("GET", "/futures/usdt/orders", "contract=BTC_USDT&status=open", ""),
         "https://api.gateio.ws/api/v4/futures/usdt/orders?contract=BTC_USDT&status=open",
         {{"KEY", "ak-test"},
          // printf 'GET\n/api/v4/futures/usdt/orders\ncontract=BTC_USDT&status=open\n%s\n1700000000'
          //   "$(printf '' | openssl dgst -sha512 -r | cut -d' ' -f1)" | openssl dgst -sha512 -hmac
          //   sk-test-secret
          {"SIGN",
           "d57c17f5c99b99f48ea4b32343221db8db806e3881259295e50c45d616f1d46b"
           "f06e2934cf4627c15cfcd204508bbc538ad5646ff62e92e87a6a1152acc163c8"},
          {"Timestamp", "1700000000"}}},
        {"gate post with body",
         "gate_spot",
         kSecret,
         input_of("POST", "/futures/usdt/orders", "", kGateBody),
         "https://api.gateio.ws/api/v4/futures/usdt/orders",
         {{"KEY", "ak-test"},
          // printf 'POST\n/api/v4/futures/usdt/orders\n\n%s\n1700000000'
          //   "$(printf '%s' "$B" | openssl dgst -sha512 -r | cut -d' ' -f1)" | openssl dgst -sha512 -hmac
          //   sk-test-secret
          {"SIGN",
           "bf6285551ca4fe9923e159dc0c7a8889ee04ba96e7b09845d3a36a9c77f9d51c"
           "8c9da44ac1e6307d4440fe9afc0f1caad1760f105b1f9639383fe488dbd4b61a"},
          {"Timestamp", "1700000000"}}},
    };
}

TEST_F(HeaderSigningTest, SchemesBuildTheKnownRequests) {
    for (const KnownAnswer& k : known_answers()) {
        SCOPED_TRACE(k.name);
        auto client = client_of(k.venue_id, k.secret);
        // The frame attaches the body and its content type.
        expect_request(sign_request(*client, k.input), k.input.method, k.url, k.headers, "", true);
    }
}

std::string header_of(const SignedRequest& r, std::string_view name) {
    auto v = find_header(r.request.headers, name);
    return v ? std::string(*v) : std::string("(missing)");
}

// With the real source every request carries a nonce of its own.
TEST_F(HeaderSigningTest, BlofinSendsANewNonceEachRequest) {
    auto client = client_of("blofin_usdt", kSecret, SessionSources{});
    const SignInput in = input_of("GET", "/api/v1/account/balance", "", "");
    const auto first = sign_request(*client, in);
    const auto second = sign_request(*client, in);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    const std::string nonce = header_of(*first, "ACCESS-NONCE");
    EXPECT_EQ(nonce.size(), 32u);
    EXPECT_EQ(nonce.find_first_not_of("0123456789abcdef"), std::string::npos) << nonce;
    EXPECT_NE(nonce, header_of(*second, "ACCESS-NONCE"));
    EXPECT_NE(header_of(*first, "ACCESS-SIGN"), header_of(*second, "ACCESS-SIGN"));
}

}  // namespace
}  // namespace dudovevo
