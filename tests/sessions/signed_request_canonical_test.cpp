/*
 * Checks request signatures that are computed over a canonical text, for GET queries as well as
 * for bodies. Each verifier rebuilds that text from the recorded request, hashes it with the
 * venue's secret and compares the result with the signature header. The case table joins a
 * verifier to an endpoint, three secrets, a request and two scripted replies, and the fixture's
 * expect_accepted_then_refused runs each row with the right and then the wrong secret. A last test
 * skips the verifiers and pins the exact target sent for one MEXC query.
 */
#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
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

// One verifier per venue, each rebuilt from that venue's own description of its signature.
bool mexc_accepts(const RecordedRequest& r, const VenueKeys& k) {
    // The timestamp is kept as text because the same characters go into the signed string; it
    // becomes a number only for the freshness check.
    const std::string ts = header(r, "Request-Time");
    const auto [path, query] = split_target(r.target);
    // A body is signed exactly as received, while a request without one is signed over its query
    // pieces in sorted order.
    const std::string params = r.body.empty() ? sorted_pieces(query, true) : r.body;
    return header(r, "ApiKey") == k.key && fresh_ms(integer_of(ts)) &&
           header(r, "Signature") == hex(hmac_bytes(EVP_sha256(), k.secret, k.key + ts + params));
}

// This scheme uses two plain SHA-256 rounds instead of an HMAC. The first covers nonce, timestamp,
// key, query text and body; the second covers the hex of the first followed by the secret.
bool bitunix_accepts(const RecordedRequest& r, const VenueKeys& k) {
    const std::string ts = header(r, "timestamp");
    const std::string nonce = header(r, "nonce");
    const auto [path, query] = split_target(r.target);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& piece : pieces_of(query, false)) {
        const auto eq = piece.find('=');
        // The split happens before decoding, so an escaped '=' inside a value cannot be taken for
        // the separator. Pieces without '=' add nothing to the signed text.
        if (eq != std::string::npos) {
            pairs.emplace_back(percent_decode(piece.substr(0, eq)), percent_decode(piece.substr(eq + 1)));
        }
    }
    // Pairs sort by key, then by value for repeated keys. They are then joined without '=' or '&',
    // so "symbol=BTCUSDT&limit=5&note=a b" becomes "limit5notea bsymbolBTCUSDT".
    std::sort(pairs.begin(), pairs.end());
    std::string p;
    for (const auto& [key, value] : pairs) p += key + value;
    const std::string digest = hex(digest_bytes(EVP_sha256(), nonce + ts + k.key + p + r.body));
    return header(r, "api-key") == k.key && nonce.size() == 32 && header(r, "language") == "en-US" &&
           fresh_ms(integer_of(ts)) &&
           header(r, "sign") == hex(digest_bytes(EVP_sha256(), digest + k.secret));
}

// Builds the part of the signed text that both XT verifiers share. An empty query or body is left
// out together with its '#': path "/v4/order" with body B and no query gives "#/v4/order#B". The
// query is sorted, the body is not touched.
std::string xt_tail(const RecordedRequest& r, const std::string& path, const std::string& query) {
    std::string y = "#" + path;
    if (!query.empty()) y += "#" + sorted_pieces(query, true);
    if (!r.body.empty()) y += "#" + r.body;
    return y;
}

bool xt_futures_accepts(const RecordedRequest& r, const VenueKeys& k) {
    const std::string ts = header(r, "validate-timestamp");
    const auto [path, query] = split_target(r.target);
    // Only the key and the timestamp enter the signed prefix here. The algorithm and the receive
    // window are outside the signature, so the return statement compares those headers directly.
    const std::string x = "validate-appkey=" + k.key + "&validate-timestamp=" + ts;
    // The content type matters only when there is a body; a request with just a query passes this
    // test without one.
    const bool form = r.body.empty() || header(r, "Content-Type") == "application/x-www-form-urlencoded";
    return form && header(r, "validate-appkey") == k.key &&
           header(r, "validate-algorithms") == "HmacSHA256" && header(r, "validate-recvwindow") == "5000" &&
           fresh_ms(integer_of(ts)) &&
           header(r, "validate-signature") ==
               hex(hmac_bytes(EVP_sha256(), k.secret, x + xt_tail(r, path, query)));
}

bool xt_spot_accepts(const RecordedRequest& r, const VenueKeys& k) {
    const std::string ts = header(r, "validate-timestamp");
    const auto [path, query] = split_target(r.target);
    // Unlike the futures text, this prefix also holds the algorithm, the receive window and the
    // method. A client that signs another window or algorithm therefore gets a different
    // signature. For an order the text ends "#POST#/v4/order#" plus the body.
    const std::string x = "validate-algorithms=HmacSHA256&validate-appkey=" + k.key +
                          "&validate-recvwindow=5000&validate-timestamp=" + ts + "#" + r.method;
    return header(r, "validate-appkey") == k.key && fresh_ms(integer_of(ts)) &&
           header(r, "validate-signature") ==
               hex(hmac_bytes(EVP_sha256(), k.secret, x + xt_tail(r, path, query)));
}

bool kraken_futures_accepts(const RecordedRequest& r, const VenueKeys& k) {
    const std::string nonce = header(r, "Nonce");
    auto [path, query] = split_target(r.target);
    // The table gives paths such as "/api/v3/sendorder", so the prefix has to be added on the way
    // to the server. Testing it with its closing slash ensures that what remains after the cut
    // still starts with '/'.
    if (!path.starts_with("/derivatives/")) return false;
    // The signature covers the path without the prefix: "/derivatives/api/v3/openorders" is signed
    // as "/api/v3/openorders".
    path.erase(0, std::string_view("/derivatives").size());
    // The query is taken as it stands in the target, neither sorted nor decoded.
    const std::string post_data = r.body.empty() ? query : r.body;
    const bool form = r.body.empty() || header(r, "Content-Type") == "application/x-www-form-urlencoded";
    // The order is data, nonce, path, and the result stays raw bytes as input for the HMAC. Hex at
    // this point would give another signature.
    const std::string inner = digest_bytes(EVP_sha256(), post_data + nonce + path);
    // The nonce must also pass as a recent millisecond time, so a plain counter would be refused.
    return form && header(r, "APIKey") == k.key && fresh_ms(integer_of(nonce)) &&
           header(r, "Authent") == base64(hmac_bytes(EVP_sha512(), k.secret, inner));
}

// One request with both outcomes. The verifier judges it with venue_secret, while the client signs
// with client_secret or wrong_secret.
struct VenueCase {
    const char* name;
    const char* venue_id;
    Endpoint base;
    bool (*accepts)(const RecordedRequest&, const VenueKeys&);
    std::string venue_secret;
    // Equal to venue_secret except for Kraken futures, where the two sides hold the same key in
    // different forms.
    std::string client_secret;
    std::string wrong_secret;
    std::string method;
    std::string path;
    std::string query;
    std::string body;
    std::optional<std::string> content_type;  // as the venue receives it
    FakeResponse accepted;
    FakeResponse refused;
    std::string value;  // what the caller gets for the accepted reply, compact JSON
    std::string error;  // what it gets for the refused one
};

// Each verifier gets one row with a body and one with a query, so both ways of building its signed
// text are used. The MEXC and Bitunix queries contain a blank, which brings escaping into play.
// Many refusals carry HTTP 200, so the client must detect them from fields in the body.
std::vector<VenueCase> venue_cases() {
    // Shared by the MEXC, Bitunix and XT spot rows, whose verifiers hash the body text itself; a
    // client that reformatted the JSON after signing would be refused.
    const std::string order = R"({"side":"buy","size":"1","symbol":"BTCUSDT"})";
    const std::string form = "orderType=lmt&symbol=PF_XBTUSD&side=buy&size=1&limitPrice=1000";
    const std::optional<std::string> json = "application/json";
    const std::optional<std::string> form_type = "application/x-www-form-urlencoded";
    return {
        {"mexc order", "mexc_usdt", Endpoint::MexcRest, mexc_accepts, "mx-secret", "mx-secret", "wrong",
         "POST", "/api/v1/private/order/submit", "", order, json,
         json_reply(200, R"({"success":true,"code":0,"data":{"orderId":"739113548"}})"),
         json_reply(200, R"({"success":false,"code":602,"message":"Signature verification failed!"})"),
         R"({"orderId":"739113548"})", "602: Signature verification failed! (HTTP 200 OK)"},
        {"mexc query with a blank", "mexc_usdt", Endpoint::MexcRest, mexc_accepts, "mx-secret", "mx-secret",
         "wrong", "GET", "/api/v1/private/order/list/history_orders", "symbol=BTC_USDT&page_size=10&note=a b",
         "", std::nullopt, json_reply(200, R"({"success":true,"code":0,"data":[]})"),
         json_reply(200, R"({"success":false,"code":602,"message":"Signature verification failed!"})"), "[]",
         "602: Signature verification failed! (HTTP 200 OK)"},
        {"bitunix order", "bitunix_usdt", Endpoint::BitunixRest, bitunix_accepts, "bx-secret", "bx-secret",
         "wrong", "POST", "/api/v1/futures/trade/place_order", "", order, json,
         json_reply(200, R"({"code":0,"data":{"orderId":"11111"},"msg":"Success"})"),
         json_reply(200, R"({"code":10007,"data":null,"msg":"Signature Error"})"), R"({"orderId":"11111"})",
         "10007: Signature Error (HTTP 200 OK)"},
        {"bitunix query with a blank", "bitunix_usdt", Endpoint::BitunixRest, bitunix_accepts, "bx-secret",
         "bx-secret", "wrong", "GET", "/api/v1/futures/trade/get_pending_orders",
         "symbol=BTCUSDT&limit=5&note=a b", "", std::nullopt,
         json_reply(200, R"({"code":0,"data":{"orderList":[]},"msg":"Success"})"),
         json_reply(200, R"({"code":10007,"data":null,"msg":"Signature Error"})"), R"({"orderList":[]})",
         "10007: Signature Error (HTTP 200 OK)"},
        {"xt futures query", "xt_usdt", Endpoint::XtFuturesRest, xt_futures_accepts, "xt-secret", "xt-secret",
         "wrong", "GET", "/future/trade/v1/order/list", "symbol=btc_usdt&page=1", "", std::nullopt,
         json_reply(200, R"({"returnCode":0,"msgInfo":"success","error":null,"result":{"items":[]}})"),
         json_reply(
             200,
             R"({"returnCode":1,"msgInfo":"failure","error":{"code":"AUTH_105","msg":"invalid signature"},"result":null})"),
         R"({"items":[]})", "AUTH_105: invalid signature (HTTP 200 OK)"},
        {"xt futures form body", "xt_usdt", Endpoint::XtFuturesRest, xt_futures_accepts, "xt-secret",
         "xt-secret", "wrong", "POST", "/future/trade/v1/order/create", "",
         "origQty=1&symbol=btc_usdt&orderSide=BUY", form_type,
         json_reply(200,
                    R"({"returnCode":0,"msgInfo":"success","error":null,"result":"6216559590087220004"})"),
         json_reply(
             200,
             R"({"returnCode":1,"msgInfo":"failure","error":{"code":"AUTH_105","msg":"invalid signature"},"result":null})"),
         R"("6216559590087220004")", "AUTH_105: invalid signature (HTTP 200 OK)"},
        {"xt spot order", "xt_spot", Endpoint::XtSpotRest, xt_spot_accepts, "xs-secret", "xs-secret", "wrong",
         "POST", "/v4/order", "", order, json,
         json_reply(200, R"({"rc":0,"mc":"SUCCESS","ma":[],"result":{"orderId":"6216559590087220004"}})"),
         json_reply(200, R"({"rc":1,"mc":"AUTH_105","ma":["signature invalid"],"result":null})"),
         R"({"orderId":"6216559590087220004"})", "AUTH_105: signature invalid (HTTP 200 OK)"},
        {"xt spot query", "xt_spot", Endpoint::XtSpotRest, xt_spot_accepts, "xs-secret", "xs-secret", "wrong",
         "GET", "/v4/open-order", "symbol=btc_usdt&bizType=SPOT", "", std::nullopt,
         json_reply(200, R"({"rc":0,"mc":"SUCCESS","ma":[],"result":[]})"),
         json_reply(200, R"({"rc":1,"mc":"AUTH_105","ma":["signature invalid"],"result":null})"), "[]",
         "AUTH_105: signature invalid (HTTP 200 OK)"},
        // The client holds the secret in base64, as Kraken issues it; the venue keys the raw bytes.
        {"kraken futures order", "kraken_perp", Endpoint::KrakenFuturesRest, kraken_futures_accepts,
         "kraken-futures-secret-0123456789", "a3Mqf3OlROB6iPBoCOHud7EzspV9WFSgWvB5CUR1ACq=",
         "a3Jha2VuLWZ1dHVyZXMtc2VjcmV0LTAxMjM0NTY3ODg=", "POST", "/api/v3/sendorder", "", form, form_type,
         json_reply(200, R"({"result":"success","sendStatus":{"status":"placed"}})"),
         json_reply(401, R"({"result":"error","error":"authenticationError"})"),
         R"({"result":"success","sendStatus":{"status":"placed"}})",
         "authenticationError (HTTP 401 Unauthorized)"},
        {"kraken futures query", "kraken_perp", Endpoint::KrakenFuturesRest, kraken_futures_accepts,
         "kraken-futures-secret-0123456789", "a3Mqf3OlROB6iPBoCOHud7EzspV9WFSgWvB5CUR1ACq=",
         "a3Jha2VuLWZ1dHVyZXMtc2VjcmV0LTAxMjM0NTY3ODg=", "GET", "/api/v3/openorders", "symbol=PF_XBTUSD", "",
         std::nullopt, json_reply(200, R"({"result":"success","openOrders":[]})"),
         json_reply(401, R"({"result":"error","error":"authenticationError"})"),
         R"({"result":"success","openOrders":[]})", "authenticationError (HTTP 401 Unauthorized)"},
    };
}

TEST_F(SigningFakeVenueTest, CanonicalVenuesAcceptTheSignatureAndRefuseAWrongKey) {
    for (const VenueCase& c : venue_cases()) {
        SCOPED_TRACE(c.name);
        // The API key is the same on both sides and in both runs, so the secret is the only
        // difference between acceptance and refusal.
        expect_accepted_then_refused(c, VenueKeys{"api-key-1", c.venue_secret, ""},
                                     {"api-key-1", c.client_secret, ""}, {"api-key-1", c.wrong_secret, ""},
                                     c.content_type);
        // A fatal assertion inside the helper leaves only the helper. Without this check the loop
        // would go on to the next venue after a broken one.
        if (HasFatalFailure()) return;
    }
}

// Pins the wire form itself, which a verifier that sorts the query on its own would not notice.
// "a" moves ahead of "symbol", and the '+' in "x+y" goes out as %2B, since a bare '+' in a query
// is often read as a blank.
TEST_F(SigningFakeVenueTest, MexcSendsTheSortedEscapedQuery) {
    server_.push_response(json_reply(200, R"({"success":true,"code":0,"data":null})"));
    point_at_fake({Endpoint::MexcRest});
    auto client = new_venue_client(*find_venue_id("mexc_usdt"), {"k", "s", ""});
    ASSERT_TRUE(client);
    // Fatal on purpose: a failed call may leave no recorded request for at(0) to read.
    ASSERT_TRUE(signed_request(*client, "GET", "/api/v1/private/order/list/open_orders",
                               "symbol=BTC_USDT&a=x+y", ""));
    EXPECT_EQ(server_.requests().at(0).target,
              "/api/v1/private/order/list/open_orders?a=x%2By&symbol=BTC_USDT");
}

}  // namespace
}  // namespace dudovevo
