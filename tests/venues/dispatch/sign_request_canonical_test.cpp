/*
 * Checks the requests that sign_request builds for MEXC, Bitunix, XT futures, XT spot and Kraken
 * futures. A table row pairs one input with the method, URL, headers and body expected for it; the
 * loop makes a new offline client for the row, signs the input and hands both sides to
 * expect_request. URLs matter as much as digests here, because MEXC and XT put the sorted query
 * into the URL while Bitunix sorts only the text it signs. Time, ids and Kraken's counter have to
 * be fixed before signing, or the stored digests could not match. Two further tests cover a
 * request with neither query nor body, and nonces that differ between calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "sessions/venue_client.hpp"
#include "venues/dispatch/sign_request.hpp"
#include "venues/signing_input.hpp"
#include "venues/signing_inputs.hpp"

namespace dudovevo {
namespace {

// MEXC, Bitunix and XT mix this key into the text they sign, so a new value here invalidates their
// stored signatures. The Kraken rows carry it only in the APIKey header, and their Authent values
// do not depend on it.
constexpr const char* kKey = "test-key-7Q";
// MEXC and XT use this as the HMAC key. Bitunix uses no HMAC: it appends the secret to the hex
// digest of the request text and hashes that once more.
constexpr const char* kSecret = "test-secret-Zx9";
// base64 of "kraken-futures-secret-0123456789": Kraken issues its secrets in base64.
constexpr const char* kKrakenSecret = "a3Mqf3OlROB6iPBoCOHud7EzspV9WFSgWvB5CUR1ACq=";
// Far above a present-day Unix time in milliseconds or microseconds, so the stored counter wins
// over the clock. The first Kraken request then carries 9000000000000001, the number written into
// the expected headers and signatures.
constexpr std::int64_t kLastNonce = 9'000'000'000'000'000;

// Bitunix draws its nonce from the id source, which reads the wall clock; a fixed one pins it.
class CanonicalSigningTest : public PinnedOrderIdTest {
  protected:
    // Builds a client whose nonces are predictable: ids come from pinned_ids() unless the caller
    // passes other sources, and Kraken's counter is preset. The Kraken cases must pass their own
    // secret, since the default one is not base64 text.
    static std::unique_ptr<VenueClient> client_of(std::string signing_key, std::string secret = kSecret,
                                                  SessionSources sources = pinned_ids()) {
        // The empty fourth argument is the passphrase; none of the schemes tested here sends one.
        auto c = offline_client(signing_key, kKey, std::move(secret), "", std::move(sources));
        // Kraken's nonce is then last + 1, whatever the clock says.
        c->last_nonce.store(kLastNonce);
        return c;
    }
};

// One table row: what goes into sign_request and what must come out. The stored signature holds
// only for this exact input together with kKey, the secret, the fixed time and the fixed nonce, so
// a change to one of those means computing the digest again with the command above the row.
struct KnownAnswer {
    const char* name;
    const char* signing_key;
    // The query is given unsorted and unescaped where a row tests that step. For example
    // "symbol=BTC USDT&note=a+b" must come out as "note=a%2Bb&symbol=BTC%20USDT" for MEXC.
    SignInput input;
    // Kept per row because Kraken's secret is decoded from base64 before it serves as the HMAC
    // key, while the others use the text as it is.
    const char* secret;
    const char* method;
    const char* url;
    HttpHeaders headers;
    const char* body;  // what the scheme itself sends
    // Depends on the scheme, not on whether there is a body: it is true in the MEXC, Bitunix and
    // XT spot rows, even for a GET, and false in the XT futures and Kraken rows. Where it is true,
    // the body field stays empty although a POST input has one.
    bool body_left_to_frame;
};

// Each signature was computed outside this code with the shell command beside it, after
//   K=test-key-7Q S=test-secret-Zx9 TS=1700000000123 N=0123456789abcdef0123456789abcdef
//   XF="validate-appkey=$K&validate-timestamp=$TS"
//   XS="validate-algorithms=HmacSHA256&validate-appkey=$K&validate-recvwindow=5000&validate-timestamp=$TS"
//   KH=$(printf '%s' a3Jha2VuLWZ1dHVyZXMtc2VjcmV0LTAxMjM0NTY3ODk= | base64 -d | xxd -p -c 99)
TEST_F(CanonicalSigningTest, KnownAnswers) {
    // The commands above the rows use 1700000000123 for this text. Kraken's rows do not use it, as
    // their signed text holds the nonce instead of a time.
    const std::string ts = std::to_string(kStamp);
    const KnownAnswer cases[] = {
        // printf '%s' "${K}${TS}a=1&symbol=BTC_USDT" | openssl dgst -sha256 -hmac "$S"
        {"mexc sorts the query in the URL and the signature",
         "mexc_usdt",
         input_of("GET", "/api/v1/private/order/list/open_orders", "symbol=BTC_USDT&a=1", ""),
         kSecret,
         "GET",
         "https://contract.mexc.com/api/v1/private/order/list/open_orders?a=1&symbol=BTC_USDT",
         {{"ApiKey", kKey},
          {"Request-Time", ts},
          {"Signature", "a813646bbfecb6b33d5859d4ebeb7c7e98c605477c6ec55315d1b6a455f44cef"}},
         "",
         true},
        // printf '%s' "$K$TS"'{"price":"100","symbol":"BTC_USDT","vol":1}' | openssl dgst -sha256 -hmac "$S"
        {"mexc signs a body instead of the query",
         "mexc_usdt",
         input_of("POST", "/api/v1/private/order/submit", "",
                  R"({"price":"100","symbol":"BTC_USDT","vol":1})"),
         kSecret,
         "POST",
         "https://contract.mexc.com/api/v1/private/order/submit",
         {{"ApiKey", kKey},
          {"Request-Time", ts},
          {"Signature", "d903ee265af976bb66a55913ad356846c0c631f7c4b5ca905bde5689a42481e3"}},
         "",
         true},
        // printf '%s' "${K}${TS}&a=1&b=2" | openssl dgst -sha256 -hmac "$S"
        {"mexc keeps an empty piece, which sorts first",
         "mexc_usdt",
         input_of("GET", "/api/v1/private/position/open_positions", "b=2&&a=1", ""),
         kSecret,
         "GET",
         "https://contract.mexc.com/api/v1/private/position/open_positions?&a=1&b=2",
         {{"ApiKey", kKey},
          {"Request-Time", ts},
          {"Signature", "fd29e773d67c1b0cf812e3f5914b09f8428b0eb64d935b37523b214ed515465a"}},
         "",
         true},
        // printf '%s' "${K}${TS}note=a%2Bb&symbol=BTC%20USDT" | openssl dgst -sha256 -hmac "$S"
        {"mexc escapes a blank and a plus before sorting and signing",
         "mexc_usdt",
         input_of("GET", "/api/v1/private/order/list/open_orders", "symbol=BTC USDT&note=a+b", ""),
         kSecret,
         "GET",
         "https://contract.mexc.com/api/v1/private/order/list/open_orders?note=a%2Bb&symbol=BTC%20USDT",
         {{"ApiKey", kKey},
          {"Request-Time", ts},
          {"Signature", "0830818070642194584b351e8d0b51ad1461bff2af7d18b75806e36d38f983ee"}},
         "",
         true},
        // D=$(printf '%s' "$N$TS${K}limit5symbolBTCUSDT" | sha256sum | cut -c1-64)
        // printf '%s' "$D$S" | sha256sum
        {"bitunix signs sorted pairs, drops a piece without '=', keeps the URL's order",
         "bitunix_usdt",
         input_of("GET", "/api/v1/futures/trade/get_pending_orders", "symbol=BTCUSDT&limit=5&flag", ""),
         kSecret,
         "GET",
         "https://fapi.bitunix.com/api/v1/futures/trade/get_pending_orders?symbol=BTCUSDT&limit=5&flag",
         {{"api-key", kKey},
          {"nonce", kFixedId},
          {"timestamp", ts},
          {"sign", "6df27a6e09c0f902c8277eae5e4db192f833b8ec95652aeb654440bd806d12e7"},
          {"language", "en-US"}},
         "",
         true},
        // D=$(printf '%s' "$N$TS$K"'{"qty":"1","side":"BUY","symbol":"BTCUSDT"}' | sha256sum | cut -c1-64)
        // printf '%s' "$D$S" | sha256sum
        {"bitunix with a body and no query",
         "bitunix_usdt",
         input_of("POST", "/api/v1/futures/trade/place_order", "",
                  R"({"qty":"1","side":"BUY","symbol":"BTCUSDT"})"),
         kSecret,
         "POST",
         "https://fapi.bitunix.com/api/v1/futures/trade/place_order",
         {{"api-key", kKey},
          {"nonce", kFixedId},
          {"timestamp", ts},
          {"sign", "48aaf38435337f19742a6b57ae2e9cb9a493ac9954a565bdb77b466c15bf7a08"},
          {"language", "en-US"}},
         "",
         true},
        // printf '%s' "$XF#/future/trade/v1/order/list#page=1&symbol=btc_usdt" |
        //   openssl dgst -sha256 -hmac "$S"
        {"xt futures signs no method",
         "xt_usdt",
         input_of("GET", "/future/trade/v1/order/list", "symbol=btc_usdt&page=1", ""),
         kSecret,
         "GET",
         "https://fapi.xt.com/future/trade/v1/order/list?page=1&symbol=btc_usdt",
         {{"validate-appkey", kKey},
          {"validate-timestamp", ts},
          {"validate-signature", "643613ab7d68a002f9cb771768142026e2d6cf8cad77340f23bc7ef9a7780fb4"},
          {"validate-algorithms", "HmacSHA256"},
          {"validate-recvwindow", "5000"}},
         "",
         false},
        // printf '%s' "$XF#/future/trade/v1/order/create#origQty=1&symbol=btc_usdt" |
        //   openssl dgst -sha256 -hmac "$S"
        {"xt futures posts its body form-encoded",
         "xt_usdt",
         input_of("POST", "/future/trade/v1/order/create", "", "origQty=1&symbol=btc_usdt"),
         kSecret,
         "POST",
         "https://fapi.xt.com/future/trade/v1/order/create",
         {{"validate-appkey", kKey},
          {"validate-timestamp", ts},
          {"validate-signature", "7944d5a436e5c7b897eefb65025a0ff4e058afceec82d234d604c3fa197f593a"},
          {"validate-algorithms", "HmacSHA256"},
          {"validate-recvwindow", "5000"},
          {"Content-Type", "application/x-www-form-urlencoded"}},
         "origQty=1&symbol=btc_usdt",
         false},
        // printf '%s' "$XS#POST#/v4/order"'#{"quantity":"1","side":"BUY","symbol":"btc_usdt"}' |
        //   openssl dgst -sha256 -hmac "$S"
        {"xt spot signs the method between marks",
         "xt_spot",
         input_of("POST", "/v4/order", "", R"({"quantity":"1","side":"BUY","symbol":"btc_usdt"})"),
         kSecret,
         "POST",
         "https://sapi.xt.com/v4/order",
         {{"validate-algorithms", "HmacSHA256"},
          {"validate-appkey", kKey},
          {"validate-recvwindow", "5000"},
          {"validate-timestamp", ts},
          {"validate-signature", "e5f203d23935a1bb82402a9ce82da9e3f19ff9b0fb4f78854763da7c0b92ae43"}},
         "",
         true},
        // printf '%s' "$XS#GET#/v4/open-order#bizType=SPOT&symbol=btc_usdt" | openssl dgst -sha256 -hmac "$S"
        {"xt spot with a sorted query",
         "xt_spot",
         input_of("GET", "/v4/open-order", "symbol=btc_usdt&bizType=SPOT", ""),
         kSecret,
         "GET",
         "https://sapi.xt.com/v4/open-order?bizType=SPOT&symbol=btc_usdt",
         {{"validate-algorithms", "HmacSHA256"},
          {"validate-appkey", kKey},
          {"validate-recvwindow", "5000"},
          {"validate-timestamp", ts},
          {"validate-signature", "311f408d6697f9f7f9734f0df017fb9bb9b445f67c148a2ab6c49a0d9accc782"}},
         "",
         true},
        // P="limitPrice=1000&orderType=lmt&side=buy&size=1&symbol=PF_XBTUSD"
        // printf '%s' "${P}9000000000000001/api/v3/sendorder" | openssl dgst -sha256 -binary |
        //   openssl dgst -sha512 -mac HMAC -macopt hexkey:$KH -binary | base64 -w0
        {"kraken futures signs and posts the body",
         "kraken_perp",
         input_of("POST", "/api/v3/sendorder", "",
                  "limitPrice=1000&orderType=lmt&side=buy&size=1&symbol=PF_XBTUSD"),
         kKrakenSecret,
         "POST",
         "https://futures.kraken.com/derivatives/api/v3/sendorder",
         {{"APIKey", kKey},
          {"Nonce", "9000000000000001"},
          {"Authent",
           "clUi99grG/xVMVohmojoIHMJxuriZUt1J3YKxXEqiRC63n9axnYVey0Lw2gnhoxjsud7P44TNrb0CBRNmwX2iw=="},
          {"Content-Type", "application/x-www-form-urlencoded"}},
         "limitPrice=1000&orderType=lmt&side=buy&size=1&symbol=PF_XBTUSD",
         false},
        // as above with printf '%s' "symbol=PF_XBTUSD9000000000000001/api/v3/openorders"
        {"kraken futures signs the query when there is no body",
         "kraken_perp",
         input_of("GET", "/api/v3/openorders", "symbol=PF_XBTUSD", ""),
         kKrakenSecret,
         "GET",
         "https://futures.kraken.com/derivatives/api/v3/openorders?symbol=PF_XBTUSD",
         {{"APIKey", kKey},
          {"Nonce", "9000000000000001"},
          {"Authent",
           "TJnSjIKDfmb9Dd85cwpgr66K8O9y14urPAEB/yunX5mexNmW2K+jYEFBYiCeQHlH+mFDfiQvOznL0nmHcog+1Q=="}},
         "",
         false},
    };
    for (const auto& c : cases) {
        // Adds the row's name to failures reported from inside expect_request, which would
        // otherwise not tell which case went wrong.
        SCOPED_TRACE(c.name);
        // A new client for each row restarts Kraken's counter. Both Kraken rows expect nonce
        // 9000000000000001; with a shared client the second would get 9000000000000002 and a
        // different signature.
        auto client = client_of(c.signing_key, c.secret);
        expect_request(sign_request(*client, c.input), c.method, c.url, c.headers, c.body,
                       c.body_left_to_frame);
    }
}

// The signed text is the prefix, "#", the path, and then "#" plus the query or body only if there
// is one. A listing with a query ends in "/order/list#page=1&symbol=btc_usdt", whereas this one
// must stop right after "/balance/list".
TEST_F(CanonicalSigningTest, XtSignsNoMarkForAnEmptyQueryOrBody) {
    // Both bare requests sign their prefix and path only; a stray "#" would change the signature.
    // printf '%s' "$XF#/future/user/v1/balance/list" | openssl dgst -sha256 -hmac "$S"
    auto futures = client_of("xt_usdt");
    auto out = sign_request(*futures, input_of("GET", "/future/user/v1/balance/list", "", ""));
    // Stops the test here on failure, because the lines below dereference the result.
    ASSERT_TRUE(out);
    // The URL must not end in a bare "?" when the query is empty.
    EXPECT_EQ(out->request.url, "https://fapi.xt.com/future/user/v1/balance/list");
    // Position 2 is validate-signature, after validate-appkey and validate-timestamp. The lookup
    // goes by position, so reordering the headers in the scheme breaks this check.
    EXPECT_EQ(out->request.headers.at(2).second,
              "597a9562a8e3143fe759353938c0fa71467799bf83164bfafd707429973cec75");
    EXPECT_TRUE(out->request.body.empty());
    EXPECT_EQ(out->request.headers.size(), 5u);  // no content type without a body
}

// Signs the same input five times on two clients and collects the nonces in sets. A set drops
// duplicates, so a repeated nonce shows up as a size below five.
TEST_F(CanonicalSigningTest, EachRequestDrawsItsOwnNonce) {
    // Default sources replace the pinned ones here; with a fixed id all five Bitunix nonces would
    // be equal.
    auto bitunix = client_of("bitunix_usdt", kSecret, SessionSources{});
    // Kraken can keep the pinned ids, since its nonce is counted up from last_nonce and does not
    // come from the id source.
    auto kraken = client_of("kraken_perp", kKrakenSecret);
    std::set<std::string> bitunix_nonces;
    std::set<std::string> kraken_nonces;
    // Built once outside the loop, so the time inside it is the same for all ten requests and
    // cannot be what makes the nonces differ.
    const SignInput in = input_of("GET", "/api/v1/futures/account", "marginCoin=USDT", "");
    for (int i = 0; i < 5; ++i) {
        auto a = sign_request(*bitunix, in);
        auto b = sign_request(*kraken, in);
        // Both results are dereferenced below, so a failure of either one has to end the test.
        ASSERT_TRUE(a && b);
        // In both schemes the nonce is the second header, after the API key, hence position 1 here
        // and for Kraken below.
        const std::string nonce = a->request.headers.at(1).second;
        EXPECT_EQ(nonce.size(), 32u);
        // Together with the length check this requires 32 lower-case hex digits, the same shape as
        // the fixed nonce in the table; an upper-case digit would fail.
        EXPECT_EQ(nonce.find_first_not_of("0123456789abcdef"), std::string::npos);
        bitunix_nonces.insert(nonce);
        kraken_nonces.insert(b->request.headers.at(1).second);
    }
    EXPECT_EQ(bitunix_nonces.size(), 5u);
    EXPECT_EQ(kraken_nonces.size(), 5u);
    // The set orders its entries as text, which agrees with numeric order because these numbers
    // all have 16 digits. Five calls starting from 9000000000000000 must end at 9000000000000005,
    // so the counter goes up by exactly one per request.
    EXPECT_EQ(*kraken_nonces.rbegin(), std::to_string(kLastNonce + 5));
}

}  // namespace
}  // namespace dudovevo
