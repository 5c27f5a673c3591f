/*
 * Recomputes, on the venue's side, signatures that travel in HTTP headers. Each verifier reads a
 * recorded request, rebuilds the signed text from its parts and compares the result with the
 * header, next to the key and the time stamp. The table pairs a verifier with a request, two
 * replies and what the caller must get from each. The test sends every row with the right secret
 * and then with a wrong one, so a verifier that accepted everything would fail as well.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <boost/json/serialize.hpp>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "sessions/signing_fake_venue.hpp"
#include "sessions/venue_check_crypto.hpp"
#include "sessions/venue_client.hpp"
#include "support/fake_http_server.hpp"

namespace dudovevo {
namespace {

using namespace venue_check;

// OKX stamps with ISO-8601 text in UTC.
std::optional<std::int64_t> iso_ms(const std::string& text) {
    std::tm t{};
    int ms = 0;
    // All seven numbers must be read: "2023-11-14T22:13:20Z" has no milliseconds, stops at six and
    // gives no time.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ", &t.tm_year, &t.tm_mon, &t.tm_mday,
                    &t.tm_hour, &t.tm_min, &t.tm_sec, &ms) != 7) {
        return std::nullopt;
    }
    // A tm counts years from 1900 and months from 0, so 2023-11 is stored as 123 and 10.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    // timegm reads the fields as UTC, where mktime would apply the machine's time zone.
    // 2023-11-14T22:13:20.123Z gives 1700000000 seconds and so 1700000000123.
    return static_cast<std::int64_t>(timegm(&t)) * 1000 + ms;
}

// One verifier per venue, each rebuilt from that venue's own description of its signature.
bool okx_accepts(const RecordedRequest& r, const VenueKeys& k) {
    // The header's own text goes into the signed string; the parsed time serves only the freshness
    // check.
    const std::string ts = header(r, "OK-ACCESS-TIMESTAMP");
    return header(r, "OK-ACCESS-KEY") == k.key && header(r, "OK-ACCESS-PASSPHRASE") == k.passphrase &&
           fresh_ms(iso_ms(ts)) &&
           header(r, "OK-ACCESS-SIGN") ==
               base64(hmac_bytes(EVP_sha256(), k.secret, ts + r.method + r.target + r.body));
}

// Signs the same text as OKX, but the stamp is a plain integer in milliseconds, and the locale
// header must be there too.
bool bitget_accepts(const RecordedRequest& r, const VenueKeys& k) {
    const std::string ts = header(r, "ACCESS-TIMESTAMP");
    return header(r, "ACCESS-KEY") == k.key && header(r, "ACCESS-PASSPHRASE") == k.passphrase &&
           header(r, "locale") == "en-US" && fresh_ms(integer_of(ts)) &&
           header(r, "ACCESS-SIGN") ==
               base64(hmac_bytes(EVP_sha256(), k.secret, ts + r.method + r.target + r.body));
}

// Differs from the Bitget check only in asking for an exact User-Agent instead of a locale, so a
// new client name or version must be entered here as well.
bool weex_accepts(const RecordedRequest& r, const VenueKeys& k) {
    const std::string ts = header(r, "ACCESS-TIMESTAMP");
    return header(r, "ACCESS-KEY") == k.key && header(r, "ACCESS-PASSPHRASE") == k.passphrase &&
           header(r, "User-Agent") == "Kestrix-Dudovevo/1.0" && fresh_ms(integer_of(ts)) &&
           header(r, "ACCESS-SIGN") ==
               base64(hmac_bytes(EVP_sha256(), k.secret, ts + r.method + r.target + r.body));
}

bool kucoin_accepts(const RecordedRequest& r, const VenueKeys& k) {
    const std::string ts = header(r, "KC-API-TIMESTAMP");
    // The passphrase travels as a base64 HMAC keyed with the secret, not as plain text. A wrong
    // secret therefore spoils two headers, the passphrase and the signature.
    return header(r, "KC-API-KEY") == k.key && header(r, "KC-API-KEY-VERSION") == "2" &&
           header(r, "KC-API-PASSPHRASE") == base64(hmac_bytes(EVP_sha256(), k.secret, k.passphrase)) &&
           fresh_ms(integer_of(ts)) &&
           header(r, "KC-API-SIGN") ==
               base64(hmac_bytes(EVP_sha256(), k.secret, ts + r.method + r.target + r.body));
}

bool blofin_accepts(const RecordedRequest& r, const VenueKeys& k) {
    const std::string ts = header(r, "ACCESS-TIMESTAMP");
    const std::string nonce = header(r, "ACCESS-NONCE");
    // Here the target comes before the method, and the stamp and nonce stand between the method
    // and the body.
    const std::string prehash = r.target + r.method + ts + nonce + r.body;
    // Base64 is taken over the hex text and not over the raw digest: 32 bytes become 64 hex
    // characters and then 88 in base64. The nonce can't be foreseen, so only its length is
    // checked.
    return header(r, "ACCESS-KEY") == k.key && header(r, "ACCESS-PASSPHRASE") == k.passphrase &&
           nonce.size() == 32 && fresh_ms(integer_of(ts)) &&
           header(r, "ACCESS-SIGN") == base64(hex(hmac_bytes(EVP_sha256(), k.secret, prehash)));
}

bool phemex_accepts(const RecordedRequest& r, const VenueKeys& k) {
    const std::string expiry = header(r, "x-phemex-request-expiry");
    const auto seconds = integer_of(expiry);
    const auto [path, query] = split_target(r.target);
    // The expiry is in seconds and lies a minute ahead, so 1700000060 leads back to a sending time
    // of 1700000000000 ms. Path and query are signed without the question mark between them, and
    // the method is left out.
    return header(r, "x-phemex-access-token") == k.key && seconds && fresh_ms(*seconds * 1000 - 60'000) &&
           header(r, "x-phemex-request-signature") ==
               hex(hmac_bytes(EVP_sha256(), k.secret, path + query + expiry + r.body));
}

bool gate_accepts(const RecordedRequest& r, const VenueKeys& k) {
    const std::string ts = header(r, "Timestamp");
    const auto seconds = integer_of(ts);
    const auto [path, query] = split_target(r.target);
    // Five lines are signed, and an empty query still keeps its line. The body enters as a SHA-512
    // digest in hex, even when it is empty.
    const std::string prehash =
        r.method + "\n" + path + "\n" + query + "\n" + hex(digest_bytes(EVP_sha512(), r.body)) + "\n" + ts;
    // The table gives Gate paths without this prefix, so it must have been added before signing,
    // or the signed path would not match the one that arrived.
    return path.starts_with("/api/v4/") && header(r, "KEY") == k.key && seconds &&
           fresh_ms(*seconds * 1000) && header(r, "SIGN") == hex(hmac_bytes(EVP_sha512(), k.secret, prehash));
}

// One request with both of its outcomes. The fixture's template reads these members by name, so
// renaming one means changing the template and the other test's table too.
struct VenueCase {
    const char* venue_id;
    Endpoint base;
    bool (*accepts)(const RecordedRequest&, const VenueKeys&);
    // Keys the verifier. It is apart from the client's secret because the two differ in form for
    // Phemex.
    std::string venue_secret;
    std::string client_secret;
    // For Phemex this is base64 text like the right one, so the two clients differ in key bytes
    // and not in the form of the secret.
    std::string wrong_secret;
    std::string method;
    std::string path;
    std::string query;
    std::string body;
    FakeResponse accepted;
    FakeResponse refused;
    std::string value;  // what the caller gets for the accepted reply, compact JSON
    std::string error;  // what it gets for the refused one
};

// Replies with an envelope yield only their data member, while the WEEX and Gate ones come back
// whole. Error texts join the code, or Gate's label, with the message and the HTTP status. BloFin
// refuses with HTTP 200, so its row shows that the status alone does not decide.
std::vector<VenueCase> venue_cases() {
    // One order text serves all the POST rows, since the verifiers sign the body's bytes and never
    // parse them.
    const std::string order = R"({"side":"buy","size":"1","symbol":"BTCUSDT"})";
    return {
        {"okx_swap", Endpoint::OkxRest, okx_accepts, "okx-secret", "okx-secret", "wrong", "POST",
         "/api/v5/trade/order", "", order,
         json_reply(200,
                    R"({"code":"0","msg":"","data":[{"ordId":"312269865356374016","sCode":"0","sMsg":""}]})"),
         json_reply(401, R"({"msg":"Invalid Sign","code":"50113"})"),
         R"([{"ordId":"312269865356374016","sCode":"0","sMsg":""}])",
         "50113: Invalid Sign (HTTP 401 Unauthorized)"},
        {"okx_spot", Endpoint::OkxRest, okx_accepts, "okx-secret", "okx-secret", "wrong", "GET",
         "/api/v5/account/balance", "ccy=USDT", "",
         json_reply(200, R"({"code":"0","msg":"","data":[{"totalEq":"1"}]})"),
         json_reply(401, R"({"msg":"Invalid Sign","code":"50113"})"), R"([{"totalEq":"1"}])",
         "50113: Invalid Sign (HTTP 401 Unauthorized)"},
        {"bitget_usdt", Endpoint::BitgetRest, bitget_accepts, "bg-secret", "bg-secret", "wrong", "POST",
         "/api/v2/mix/order/place-order", "", order,
         json_reply(200,
                    R"({"code":"00000","msg":"success","requestTime":1,"data":{"orderId":"121211212122"}})"),
         json_reply(400, R"({"code":"40009","msg":"sign signature error","requestTime":1,"data":null})"),
         R"({"orderId":"121211212122"})", "40009: sign signature error (HTTP 400 Bad Request)"},
        {"blofin_usdt", Endpoint::BlofinRest, blofin_accepts, "bf-secret", "bf-secret", "wrong", "GET",
         "/api/v1/account/balance", "accountType=futures", "",
         json_reply(200, R"({"code":"0","msg":"success","data":[{"currency":"USDT","code":"0"}]})"),
         json_reply(200, R"({"code":"152409","msg":"Signature verification failed"})"),
         R"([{"currency":"USDT","code":"0"}])", "152409: Signature verification failed (HTTP 200 OK)"},
        {"kucoin_usdt", Endpoint::KucoinFuturesRest, kucoin_accepts, "kc-secret", "kc-secret", "wrong",
         "POST", "/api/v1/orders", "", order,
         json_reply(200, R"({"code":"200000","data":{"orderId":"5bd6e9286d99522a"}})"),
         json_reply(401, R"({"code":"400005","msg":"Invalid KC-API-SIGN"})"),
         R"({"orderId":"5bd6e9286d99522a"})", "400005: Invalid KC-API-SIGN (HTTP 401 Unauthorized)"},
        {"kucoin_spot", Endpoint::KucoinSpotRest, kucoin_accepts, "kc-secret", "kc-secret", "wrong", "GET",
         "/api/v1/accounts", "currency=USDT&type=trade", "",
         json_reply(200, R"({"code":"200000","data":[]})"),
         json_reply(401, R"({"code":"400005","msg":"Invalid KC-API-SIGN"})"), "[]",
         "400005: Invalid KC-API-SIGN (HTTP 401 Unauthorized)"},
        {"weex_usdt", Endpoint::WeexRest, weex_accepts, "wx-secret", "wx-secret", "wrong", "POST",
         "/capi/v2/order/placeOrder", "", order,
         json_reply(200, R"({"client_oid":null,"order_id":"5964710646"})"),
         json_reply(400, R"({"code":"40012","msg":"Signature verification failed"})"),
         R"({"client_oid":null,"order_id":"5964710646"})",
         "40012: Signature verification failed (HTTP 400 Bad Request)"},
        // The client holds the secret in base64, as Phemex issues it; the venue keys the raw bytes.
        {"phemex_usdt", Endpoint::PhemexRest, phemex_accepts, "secret-bytes-for-phemex",
         "c2VjcmV0LWJ5dGVzLWZvci1waGVtZXg=", "c2VjcmV0LWJ5dGVzLWZvci1waGVtZXk=", "GET",
         "/g-orders/activeList", "symbol=BTCUSDT", "",
         json_reply(200, R"({"code":0,"msg":"","data":{"rows":[]}})"),
         json_reply(401, R"({"code":10500,"msg":"Signature verification failed"})"), R"({"rows":[]})",
         "10500: Signature verification failed (HTTP 401 Unauthorized)"},
        {"gate_usdt", Endpoint::GateRest, gate_accepts, "gt-secret", "gt-secret", "wrong", "POST",
         "/futures/usdt/orders", "", order,
         json_reply(201, R"({"contract":"BTC_USDT","id":15675394,"size":1})"),
         json_reply(401, R"({"label":"INVALID_SIGNATURE","message":"Signature mismatch"})"),
         R"({"contract":"BTC_USDT","id":15675394,"size":1})",
         "INVALID_SIGNATURE: Signature mismatch (HTTP 401 Unauthorized)"},
        {"gate_spot", Endpoint::GateRest, gate_accepts, "gt-secret", "gt-secret", "wrong", "GET",
         "/spot/accounts", "currency=USDT", "", json_reply(200, R"([{"available":"1","currency":"USDT"}])"),
         json_reply(401, R"({"label":"INVALID_KEY","message":"Invalid key provided"})"),
         R"([{"available":"1","currency":"USDT"}])",
         "INVALID_KEY: Invalid key provided (HTTP 401 Unauthorized)"},
    };
}

TEST_F(SigningFakeVenueTest, HeaderSignedVenuesAcceptTheSignatureAndRefuseAWrongKey) {
    // The table lives until the loop ends, which matters because the fixture's handler holds a
    // reference to the current case.
    for (const VenueCase& c : venue_cases()) {
        SCOPED_TRACE(c.venue_id);
        // Key and passphrase are the same in all three sets, so only the secret can turn the
        // second request into a refusal.
        expect_accepted_then_refused(
            c, VenueKeys{"api-key-1", c.venue_secret, "phrase-1"}, {"api-key-1", c.client_secret, "phrase-1"},
            {"api-key-1", c.wrong_secret, "phrase-1"},
            // Only a request with a body says what it is.
            c.body.empty() ? std::nullopt : std::optional<std::string>("application/json"));
        // A failed ASSERT leaves only the helper it is in, so the loop has to stop itself.
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace dudovevo
