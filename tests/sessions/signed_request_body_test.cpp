/*
 * Sends signed POST requests through a client to a fake server and checks both directions: the
 * signature that goes out and the meaning given to the reply that comes back. Each venue function
 * rebuilds the signature from the method, target, headers or body it received, then picks a good
 * or a bad reply through answer(). A table gives each of these functions one row with the secret
 * it signs with and one with a wrong secret. The test loop redirects the endpoint, installs the
 * row's function, creates the client and compares its result. The server is shared by all rows,
 * and the closing request count relies on that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json/value.hpp>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "sessions/signing_fake_venue.hpp"
#include "sessions/venue_check_crypto.hpp"
#include "sessions/venue_client.hpp"
#include "venues/venue_traits.hpp"

namespace dudovevo {
namespace {

namespace json = boost::json;
using namespace venue_check;

// The API key is the same in accepted and refused rows, so only the secret decides between them.
// The Kraken function signs with kKrakenDocSecret instead of kSecret.
constexpr const char* kKey = "test-key";
constexpr const char* kSecret = "test-secret";
// Kraken's published example: private key, nonce, post data and API-Sign of its REST documentation.
constexpr const char* kKrakenDocSecret =
    "kQH5HW/8p1uGOVjbgWA7FunAmGO8lsSUXNsu3eow76sz84Q18fWxnyRzBHCd3pd5nE9qa99HAZtuZuj6F1huXg==";

// The venues' side: each recomputes the signature from the raw request it received and answers as
// the venue does to a good and to a bad one.
using FakeVenue = FakeResponse (*)(const RecordedRequest&);

// A missing header reads as an empty string, so comparing it with a key or a computed signature
// simply gives false.
std::string header_or_empty(const RecordedRequest& r, std::string_view name) {
    return r.header(name).value_or("");
}

FakeResponse answer(bool good, FakeResponse ok, FakeResponse refused) { return good ? ok : refused; }

// The MAC covers the base64 text of the body, not the body itself, and the payload header must
// equal that same text. The body must also repeat its own target under "request", which ties the
// signature to one path. `body` is tested before `*body` because a body that does not parse holds
// no value.
FakeResponse whitebit_venue(const RecordedRequest& r) {
    const std::string payload64 = header_or_empty(r, "X-TXC-PAYLOAD");
    auto body = parse_json(r.body);
    const bool good =
        r.method == "POST" && payload64 == base64(r.body) &&
        header_or_empty(r, "X-TXC-SIGNATURE") == hex(hmac_bytes(EVP_sha512(), kSecret, payload64)) &&
        header_or_empty(r, "X-TXC-APIKEY") == kKey && body &&
        json_text(json_member(*body, "request")) == r.target;
    return answer(good, {.body = R"({"market":"BTC_USDT","orderId":4180284841})"},
                  {.status = 401, .body = R"({"code":10,"message":"Invalid signature"})"});
}

FakeResponse bitfinex_venue(const RecordedRequest& r) {
    // The parts are joined without separators: for target "/v2/auth/r/orders" the text starts
    // "/api/v2/auth/r/orders", followed directly by the nonce and the body.
    const std::string prehash = "/api" + r.target + header_or_empty(r, "bfx-nonce") + r.body;
    const bool good = r.method == "POST" && header_or_empty(r, "bfx-apikey") == kKey &&
                      header_or_empty(r, "bfx-signature") == hex(hmac_bytes(EVP_sha384(), kSecret, prehash));
    return answer(
        good, {.body = R"([1700000000123,"on-req",null,null,[[1]],null,"SUCCESS","Submitting 1 orders."])"},
        {.status = 500, .body = R"(["error",10100,"apikey: invalid"])"});
}

FakeResponse kraken_venue(const RecordedRequest& r) {
    const std::string_view body = r.body;
    // "nonce=" is 6 characters long. In "nonce=17&pair=X" the '&' is at 8, so 2 characters from
    // position 6 give "17". Without an '&', find returns npos and substr stops at the end of the
    // body, which covers a body holding nothing but the nonce.
    const std::string nonce(body.substr(6, body.find('&') - 6));
    std::string message = r.target;
    // The digest is appended as raw bytes, not as hex. The nonce is hashed twice, once in front
    // and once as part of the body.
    message += digest_bytes(EVP_sha256(), nonce + r.body);
    const std::string key = base64_decoded(kKrakenDocSecret);
    const bool good = r.method == "POST" && body.starts_with("nonce=") &&
                      header_or_empty(r, "API-Key") == kKey &&
                      header_or_empty(r, "API-Sign") == base64(hmac_bytes(EVP_sha512(), key, message));
    // Neither reply sets a status, and the refusal still arrives as HTTP 200, so the client has to
    // recognise it from the "error" array.
    return answer(good, {.body = R"({"error":[],"result":{"txid":["OUF4EM-FRGI2-MQMWZD"]}})"},
                  {.body = R"({"error":["EAPI:Invalid key"]})"});
}

FakeResponse lbank_venue(const RecordedRequest& r) {
    // Everything before the last "&sign=" is the signed text, in the order sent. If the marker is
    // absent, `at` is npos and params is the whole body; the npos test below then keeps substr(at
    // + 6) from running.
    const std::size_t at = r.body.rfind("&sign=");
    const std::string params = r.body.substr(0, at);
    std::string digest = hex(digest_bytes(EVP_md5(), params));
    // The HMAC runs over the hex text, so letter case changes the signature. The inner cast keeps
    // the argument in the range toupper accepts.
    for (char& ch : digest) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // The last two conditions tie the echostr and timestamp headers to the signed parameters. The
    // "&" after echostr forces a match up to the end of the value: "abc" does not match
    // "echostr=abcd&".
    const bool good = r.method == "POST" && at != std::string::npos &&
                      r.body.substr(at + 6) == hex(hmac_bytes(EVP_sha256(), kSecret, digest)) &&
                      params.find("echostr=" + header_or_empty(r, "echostr") + "&") != std::string::npos &&
                      params.find("timestamp=" + header_or_empty(r, "timestamp")) != std::string::npos;
    return answer(good, {.body = R"({"result":"true","data":{"order_id":"24f7ce27"},"error_code":0})"},
                  {.body = R"({"result":"false","error_code":10004,"msg":"sign error"})"});
}

// The venue's "params" text: keys and values run together in key order, arrays element by element.
std::string cdc_params_text(const json::value& v) {
    if (v.is_object()) {
        std::vector<std::string> keys;
        for (const auto& m : v.get_object()) keys.emplace_back(m.key());
        // Boost.JSON keeps members in insertion order, so this sort is what yields key order;
        // nested objects get their own sort through the recursion. {"side":"BUY","price":"5"}
        // becomes "price5sideBUY".
        std::sort(keys.begin(), keys.end());
        std::string out;
        for (const auto& k : keys) out += k + cdc_params_text(v.get_object().at(k));
        return out;
    }
    if (v.is_array()) {
        std::string out;
        for (const auto& e : v.get_array()) out += cdc_params_text(e);
        return out;
    }
    return json_text(v);
}

FakeResponse cdc_venue(const RecordedRequest& r) {
    auto body = parse_json(r.body);
    bool good = false;
    if (body) {
        const json::value& b = *body;
        // The order is fixed: method, id, api_key, params, nonce. "sig" stays out because it is
        // the result. "params" is dereferenced directly, so the request must carry it even when
        // the call has no parameters.
        const std::string prehash = json_text(json_member(b, "method")) + json_text(json_member(b, "id")) +
                                    json_text(json_member(b, "api_key")) +
                                    cdc_params_text(*json_member(b, "params")) +
                                    json_text(json_member(b, "nonce"));
        // The target is the prefix plus the method name, which is why the CDC rows give a bare
        // "private/create-order" as their path.
        good = r.method == "POST" && r.target == "/exchange/v1/" + json_text(json_member(b, "method")) &&
               json_text(json_member(b, "api_key")) == kKey &&
               json_text(json_member(b, "sig")) == hex(hmac_bytes(EVP_sha256(), kSecret, prehash));
    }
    return answer(good, {.body = R"({"code":0,"id":1,"result":{"order_id":"1"}})"},
                  {.status = 401, .body = R"({"code":40101,"id":1,"message":"Authentication failure"})"});
}

struct RoundTrip {
    const char* venue_id;
    // Id of the venue whose signing the client must use. It can differ from venue_id:
    // bitfinex_spot signs as bitfinex_perp, cdc_spot as cdc_perp.
    const char* signing_key;
    Endpoint role;
    FakeVenue venue;
    const char* secret;  // the venue knows the right one
    const char* path;
    const char* query;
    const char* body;
    const char* expected;  // the value as JSON, or the error text
    bool accepted;
};

// Adds nothing to its base except a suite name of its own.
class BodySigningFakeVenueTest : public SigningFakeVenueTest {};

TEST_F(BodySigningFakeVenueTest, VenueRecomputesTheSignatureAndTheClientReadsItsAnswer) {
    const char* kWrong = "d3Jvbmcgc2VjcmV0";  // base64 too, so Kraken gets a key to try
    // Accepted rows expect the payload without the venue's envelope, such as the content of "data"
    // for LBank, while WhiteBit and Bitfinex replies come back whole. Refused rows expect the
    // venue's code and message followed by the HTTP status.
    const RoundTrip cases[] = {
        {"whitebit_spot", "whitebit_usdt", Endpoint::WhitebitRest, whitebit_venue, kSecret,
         "/api/v4/order/new", "", R"({"market":"BTC_USDT","side":"buy","amount":"0.01","price":"40000"})",
         R"({"market":"BTC_USDT","orderId":4180284841})", true},
        {"whitebit_usdt", "whitebit_usdt", Endpoint::WhitebitRest, whitebit_venue, kWrong,
         "/api/v4/order/new", "", "", "10: Invalid signature (HTTP 401 Unauthorized)", false},
        {"bitfinex_perp", "bitfinex_perp", Endpoint::BitfinexRest, bitfinex_venue, kSecret,
         "/v2/auth/w/order/submit", "",
         R"({"type":"LIMIT","symbol":"tBTCF0:USTF0","amount":"0.1","price":"40000"})",
         R"([1700000000123,"on-req",null,null,[[1]],null,"SUCCESS","Submitting 1 orders."])", true},
        {"bitfinex_spot", "bitfinex_perp", Endpoint::BitfinexRest, bitfinex_venue, kWrong,
         "/v2/auth/r/orders", "", "", "10100: apikey: invalid (HTTP 500 Internal Server Error)", false},
        {"kraken_spot", "kraken_spot", Endpoint::KrakenSpotRest, kraken_venue, kKrakenDocSecret,
         "/0/private/AddOrder", "pair=ignored",
         "ordertype=limit&pair=XBTUSD&price=37500&type=buy&volume=1.25",
         R"({"txid":["OUF4EM-FRGI2-MQMWZD"]})", true},
        {"kraken_spot", "kraken_spot", Endpoint::KrakenSpotRest, kraken_venue, kWrong, "/0/private/Balance",
         "", "", "EAPI:Invalid key (HTTP 200 OK)", false},
        {"lbank_spot", "lbank_spot", Endpoint::LbankRest, lbank_venue, kSecret,
         "/v2/supplement/create_order.do", "symbol=eth_btc&type=buy&price=0.1&amount=2", "",
         R"({"order_id":"24f7ce27"})", true},
        {"lbank_spot", "lbank_spot", Endpoint::LbankRest, lbank_venue, kWrong, "/v2/supplement/user_info.do",
         "", "", "10004: sign error (HTTP 200 OK)", false},
        {"cdc_perp", "cdc_perp", Endpoint::CdcRest, cdc_venue, kSecret, "private/create-order", "",
         R"({"instrument_name":"BTCUSD-PERP","side":"BUY","type":"LIMIT","price":"50000","quantity":"0.1"})",
         R"({"order_id":"1"})", true},
        {"cdc_spot", "cdc_perp", Endpoint::CdcRest, cdc_venue, kWrong, "private/user-balance", "", "",
         "40101: Authentication failure (HTTP 401 Unauthorized)", false},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(std::string(c.venue_id) + (c.accepted ? " accepted" : " refused"));
        // The endpoint and the handler are set before the client exists, so its request reaches
        // this row's venue function.
        point_at_fake({c.role});
        server_.set_handler(c.venue);
        auto client = client_of(c.venue_id, kKey, c.secret);
        EXPECT_EQ(stored_id(traits(client->venue()).signing_venue), c.signing_key);
        expect_reply(signed_request(*client, "POST", c.path, c.query, c.body), c.accepted, c.expected);
    }
    // Requests add up over all rows, so a retry after a refusal, or a call that failed before
    // sending, would break the equality.
    EXPECT_EQ(server_.requests().size(), std::size(cases));
}

}  // namespace
}  // namespace dudovevo
