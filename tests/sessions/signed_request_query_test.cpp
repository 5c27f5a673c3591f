/*
 * Checks venues that take the signature as a query parameter. The verifiers split the recorded
 * target: BingX and Binance sign the query text in front of the signature, while HTX signs the
 * sorted pieces together with method, host and path. Each table row goes through the fixture
 * twice, with the right secret and with a wrong one. A last test reads the raw query to see how
 * text typed by a user is escaped.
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

// BingX and Binance sign the query as it arrives, up to the trailing signature.
bool query_hmac_accepts(const RecordedRequest& r, const VenueKeys& k, const char* key_header, bool window) {
    const auto [path, query] = split_target(r.target);
    const auto cut = cut_last(query, "signature");
    // A request without a signature gets the refusing reply instead of ending the test here.
    if (!cut) return false;
    const auto& [signed_text, signature] = *cut;
    // Both parameters are looked up in the signed part, so one placed after the signature would
    // not count.
    const auto ts = parameter(signed_text, "timestamp");
    const bool window_ok = !window || parameter(signed_text, "recvWindow") == "5000";
    // The text is signed with its escapes in place: "my order+1" enters the HMAC as
    // my%20order%2B1.
    return window_ok && header(r, key_header) == k.key && ts && fresh_ms(integer_of(*ts)) &&
           signature == hex(hmac_bytes(EVP_sha256(), k.secret, signed_text));
}

bool bingx_accepts(const RecordedRequest& r, const VenueKeys& k) {
    return query_hmac_accepts(r, k, "X-BX-APIKEY", false);
}

// Binance must also send recvWindow=5000 inside the signed text, which BingX is not asked for.
bool binance_coinm_accepts(const RecordedRequest& r, const VenueKeys& k) {
    return query_hmac_accepts(r, k, "X-MBX-APIKEY", true);
}

// HTX rebuilds the sorted query without the signature and signs it with its own host name.
bool htx_accepts(const RecordedRequest& r, const VenueKeys& k, const std::string& host) {
    const auto [path, query] = split_target(r.target);
    std::vector<std::string> pieces;
    std::optional<std::string> signature;
    for (const auto& piece : pieces_of(query, false)) {
        // The equals sign matters: SignatureMethod and SignatureVersion begin with the same word
        // but belong to the signed pieces. The 10 below is the length of this prefix.
        if (piece.starts_with("Signature=")) {
            // Base64 can hold plus, slash and equals signs, which are escaped in a query, so the
            // value is decoded before it is compared.
            signature = percent_decode(piece.substr(10));
        } else {
            pieces.push_back(piece);
        }
    }
    // The order is by byte, with capitals first, so AccessKeyId comes before account-id in the
    // spot row.
    std::sort(pieces.begin(), pieces.end());
    // The body is not part of the signed text; the fixture compares it separately.
    const std::string prehash = r.method + "\n" + host + "\n" + path + "\n" + joined(pieces);
    return signature && parameter(query, "AccessKeyId") == k.key &&
           parameter(query, "SignatureMethod") == "HmacSHA256" &&
           parameter(query, "SignatureVersion") == "2" &&
           *signature == base64(hmac_bytes(EVP_sha256(), k.secret, prehash));
}

// The request arrives at the loopback address, yet the signature must name the venue's public
// host. Futures and spot have different hosts, so mixing them up breaks the accepted half of a
// row.
bool htx_futures_accepts(const RecordedRequest& r, const VenueKeys& k) {
    return htx_accepts(r, k, "api.hbdm.com");
}
bool htx_spot_accepts(const RecordedRequest& r, const VenueKeys& k) {
    return htx_accepts(r, k, "api.huobi.pro");
}

// Holds no secrets, unlike the table for header signatures, because one pair of secrets in the
// test fits all these venues.
struct VenueCase {
    const char* name;
    const char* venue_id;
    Endpoint base;
    bool (*accepts)(const RecordedRequest&, const VenueKeys&);
    std::string method;
    std::string path;
    // Written as a caller passes it, unescaped and without the parameters that the client adds.
    std::string query;
    std::string body;
    FakeResponse accepted;
    FakeResponse refused;
    std::string value;  // what the caller gets for the accepted reply, compact JSON
    std::string error;  // what it gets for the refused one
};

// The BingX spot row has no query, so only the client's own parameters are signed. HTX names its
// error fields err_code for futures and err-code for spot, and both must end up in the same form
// of error text.
std::vector<VenueCase> venue_cases() {
    return {
        {"bingx swap order", "bingx_swap", Endpoint::BingxRest, bingx_accepts, "POST",
         "/openApi/swap/v2/trade/order", "symbol=BTC-USDT&side=BUY&positionSide=LONG&type=MARKET&quantity=1",
         "", json_reply(200, R"({"code":0,"msg":"","data":{"order":{"orderId":1735950529123455}}})"),
         json_reply(200, R"({"code":100001,"msg":"Signature verification failed"})"),
         R"({"order":{"orderId":1735950529123455}})", "100001: Signature verification failed (HTTP 200 OK)"},
        {"bingx spot without a query", "bingx_spot", Endpoint::BingxRest, bingx_accepts, "GET",
         "/openApi/spot/v1/account/balance", "", "",
         json_reply(200, R"({"code":0,"msg":"","data":{"balances":[]}})"),
         json_reply(200, R"({"code":100001,"msg":"Signature verification failed"})"), R"({"balances":[]})",
         "100001: Signature verification failed (HTTP 200 OK)"},
        {"binance coin-m order with a user text", "binance_coinm", Endpoint::BinanceCoinmRest,
         binance_coinm_accepts, "POST", "/dapi/v1/order",
         "symbol=BTCUSD_PERP&side=BUY&type=MARKET&quantity=1&newClientOrderId=my order+1", "",
         json_reply(200, R"({"orderId":22542179,"symbol":"BTCUSD_PERP"})"),
         json_reply(400, R"({"code":-1022,"msg":"Signature for this request is not valid."})"),
         R"({"orderId":22542179,"symbol":"BTCUSD_PERP"})",
         "-1022: Signature for this request is not valid. (HTTP 400 Bad Request)"},
        {"htx futures order", "htx_linear", Endpoint::HtxFuturesRest, htx_futures_accepts, "POST",
         "/linear-swap-api/v1/swap_cross_order", "", R"({"contract_code":"BTC-USDT","volume":1})",
         json_reply(200, R"({"status":"ok","data":{"order_id":784017187857760256},"ts":1})"),
         json_reply(200,
                    R"({"status":"error","err_code":1003,"err_msg":"Signature verification failed","ts":1})"),
         R"({"order_id":784017187857760256})", "1003: Signature verification failed (HTTP 200 OK)"},
        {"htx spot query", "htx_spot", Endpoint::HtxSpotRest, htx_spot_accepts, "GET", "/v1/order/openOrders",
         "account-id=1&symbol=btcusdt", "", json_reply(200, R"({"status":"ok","data":[]})"),
         json_reply(
             200,
             R"({"status":"error","err-code":"api-signature-not-valid","err-msg":"Signature not valid: Verification failure","data":null})"),
         "[]", "api-signature-not-valid: Signature not valid: Verification failure (HTTP 200 OK)"},
    };
}

TEST_F(SigningFakeVenueTest, QuerySignedVenuesAcceptTheSignatureAndRefuseAWrongKey) {
    for (const VenueCase& c : venue_cases()) {
        SCOPED_TRACE(c.name);
        // No verifier here reads a passphrase, so it stays empty.
        expect_accepted_then_refused(
            c, VenueKeys{"api-key-1", "venue-secret", ""}, {"api-key-1", "venue-secret", ""},
            {"api-key-1", "wrong", ""},
            c.body.empty() ? std::nullopt : std::optional<std::string>("application/json"));
        if (HasFatalFailure()) return;
    }
}

TEST_F(SigningFakeVenueTest, BinanceCoinmCarriesAUserTextEscapedAndIntact) {
    server_.push_response(json_reply(200, R"({"orderId":1})"));
    point_at_fake({Endpoint::BinanceCoinmRest});
    auto client = new_venue_client(*find_venue_id("binance_coinm"), {"k", "s", ""});
    ASSERT_TRUE(client);
    ASSERT_TRUE(
        signed_request(*client, "POST", "/dapi/v1/order", "symbol=BTCUSD_PERP&newClientOrderId=a b+c#1", ""));
    const auto [path, query] = split_target(server_.requests().at(0).target);
    // A bare plus could be read as a space and a bare # would start a fragment, so both are
    // escaped, while the & and = between parameters stay. The stamp follows the caller's
    // parameters directly.
    EXPECT_TRUE(query.starts_with("symbol=BTCUSD_PERP&newClientOrderId=a%20b%2Bc%231&timestamp=")) << query;
    // Decoding once must give back the typed text; escaping twice would leave %20 in it.
    EXPECT_EQ(parameter(query, "newClientOrderId"), "a b+c#1");
}

}  // namespace
}  // namespace dudovevo
