/*
 * Checks how a raw HTTP reply is judged by the rule of its venue, giving either the useful part of
 * the JSON or an error text. Tables grouped by the venues' way of signing feed one runner, which
 * builds the response, calls the check and compares the value or the error. Error texts end with
 * the HTTP status, and most have the form code, colon, message before it. Two further tests cover
 * venues with no signing scheme and the helper that decides whether an error code counts as
 * absent.
 */
#include "venues/dispatch/check_reply.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json.hpp"
#include "core/venue_id.hpp"
#include "venues/reply_rules.hpp"

namespace dudovevo {
namespace {

// The signing_key field is looked up as a venue id, so it must be one that find_venue_id knows. An
// expected value is written with sorted keys and no spaces, because it is compared with the sorted
// JSON text.
struct ReplyCase {
    const char* name;
    const char* signing_key;
    int status;
    std::string body;
    bool ok;
    // The returned value as compact sorted JSON on success, else the error text.
    std::string expected;
};

// Sets only status and body; the other response fields keep their defaults.
HttpResponse reply_of(int status, std::string body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

void run_cases(const std::vector<ReplyCase>& cases) {
    for (const auto& c : cases) {
        // Names such as "accepted" recur across venues, so the venue id is put in front to tell
        // the cases apart.
        SCOPED_TRACE(std::string(c.signing_key) + ": " + c.name);
        const auto venue = find_venue_id(c.signing_key);
        // An ASSERT here leaves the runner, so after an unknown venue or a wrong verdict the
        // remaining rows of that table are not run.
        ASSERT_TRUE(venue);
        const auto result = check_reply(*venue, reply_of(c.status, c.body));
        // The verdict is settled before the text, because reading the value of a failed result, or
        // the error of a good one, is not allowed. The message prints whichever of the two is
        // there.
        ASSERT_EQ(result.has_value(), c.ok) << (result ? write_json_sorted(*result) : result.error().text);
        if (c.ok) {
            EXPECT_EQ(write_json_sorted(*result), c.expected);
        } else {
            EXPECT_EQ(result.error().text, c.expected);
        }
    }
}

// Covers venues that differ in where the code sits and in what success returns: okx_swap,
// bitget_usdt, blofin_usdt, kucoin_usdt and phemex_usdt unwrap data, while weex_usdt and gate_usdt
// return the whole body. A success without data yields null, not an error. When code and message
// are both missing, the error text is a colon and two spaces before the status.
TEST(VenueReplyCheck, HeaderSignedVenues) {
    // For okx_swap the code must be the text "0", so a numeric 0 is refused, and a refused item
    // outranks the top level: 51008 is reported, not the outer 1. A numeric sCode is not taken as
    // a refusal. blofin_usdt works the other way round: items are read once the top code is "0",
    // and otherwise the outer 152 wins over the inner 1. phemex_usdt accepts a missing code, but
    // not a null body. weex_usdt and gate_usdt have no success code to look for, so an unparsable
    // or empty body must fail even under status 200.
    run_cases({
        {"accepted", "okx_swap", 200, R"({"code":"0","data":[{"ordId":"1","sCode":"0"}]})", true,
         R"([{"ordId":"1","sCode":"0"}])"},
        {"item refused", "okx_swap", 200, R"({"code":"0","data":[{"sCode":"7","sMsg":"x"}]})", false,
         "7: x (HTTP 200 OK)"},
        {"empty data", "okx_swap", 200, R"({"code":"0","data":[]})", true, "[]"},
        {"numeric code", "okx_swap", 200, R"({"code":0,"data":[]})", false, "0:  (HTTP 200 OK)"},
        {"batch refused", "okx_swap", 200,
         R"({"code":"1","msg":"All failed","data":[{"sCode":"51008","sMsg":"low"}]})", false,
         "51008: low (HTTP 200 OK)"},
        {"top-level error", "okx_swap", 401, R"({"code":"50113","msg":"Invalid Sign"})", false,
         "50113: Invalid Sign (HTTP 401 Unauthorized)"},
        {"numeric sCode", "okx_swap", 200, R"({"code":"0","data":[{"sCode":7}]})", true, R"([{"sCode":7}])"},

        {"with data", "bitget_usdt", 200, R"({"code":"00000","data":{"orderId":"9"}})", true,
         R"({"orderId":"9"})"},
        {"without data", "bitget_usdt", 200, R"({"code":"00000"})", true, "null"},
        {"refused", "bitget_usdt", 400, R"({"code":"40034","msg":"param error"})", false,
         "40034: param error (HTTP 400 Bad Request)"},

        {"accepted", "blofin_usdt", 200, R"({"code":"0","data":[{"code":"0","orderId":"3"}]})", true,
         R"([{"code":"0","orderId":"3"}])"},
        {"item refused", "blofin_usdt", 200, R"({"code":"0","data":[{"code":"102","msg":"bad"}]})", false,
         "102: bad (HTTP 200 OK)"},
        {"top refused", "blofin_usdt", 200, R"({"code":"152","msg":"no","data":[{"code":"1","msg":"i"}]})",
         false, "152: no (HTTP 200 OK)"},

        {"accepted", "kucoin_usdt", 200, R"({"code":"200000","data":{"orderId":"k"}})", true,
         R"({"orderId":"k"})"},
        {"refused", "kucoin_usdt", 200, R"({"code":"400100","msg":"bad"})", false,
         "400100: bad (HTTP 200 OK)"},

        {"accepted", "weex_usdt", 200, R"({"orderId":"w"})", true, R"({"orderId":"w"})"},
        {"success false", "weex_usdt", 200, R"({"success":false,"errorCode":"E1","errorMessage":"m"})", false,
         "E1: m (HTTP 200 OK)"},
        {"error status", "weex_usdt", 400, R"({"code":"40001","msg":"bad"})", false,
         "40001: bad (HTTP 400 Bad Request)"},
        {"html under 200", "weex_usdt", 200, "<html></html>", false, ":  (HTTP 200 OK)"},

        {"without code", "phemex_usdt", 200, R"({"data":{"x":1}})", true, R"({"x":1})"},
        {"without code or data", "phemex_usdt", 200, R"({})", true, "null"},
        {"code zero", "phemex_usdt", 200, R"({"code":0,"msg":"","data":[1]})", true, "[1]"},
        {"refused", "phemex_usdt", 200, R"({"code":10001,"msg":"dup"})", false, "10001: dup (HTTP 200 OK)"},
        {"null body", "phemex_usdt", 200, "null", false, ":  (HTTP 200 OK)"},
        {"not json", "phemex_usdt", 502, "<html>bad gateway</html>", false, ":  (HTTP 502 Bad Gateway)"},

        {"accepted", "gate_usdt", 201, R"({"id":5})", true, R"({"id":5})"},
        {"refused", "gate_usdt", 400, R"({"label":"INVALID_PARAM","message":"bad"})", false,
         "INVALID_PARAM: bad (HTTP 400 Bad Request)"},
        {"empty body under 200", "gate_usdt", 200, "", false, ":  (HTTP 200 OK)"},
    });
}

// Covers venues whose error parts go by different names: message, msg, error.msg or the first
// entry of ma. kraken_perp has no code at all, so its error is the text alone, and an unreadable
// body leaves just a space before the status.
TEST(VenueReplyCheck, CanonicalParameterVenues) {
    // mexc_usdt needs the boolean true, so the text "true" is refused although its code is 0. For
    // xt_usdt a null error.msg falls back to msgInfo, which turns "E: m" into "E: i". For xt_spot
    // an empty ma list leaves the message empty instead of failing the reading. On success
    // kraken_perp returns its whole body, and the others here return data or result.
    run_cases({
        {"accepted", "mexc_usdt", 200, R"({"success":true,"code":0,"data":"id1"})", true, R"("id1")"},
        {"refused", "mexc_usdt", 200, R"({"success":false,"code":602,"message":"sign"})", false,
         "602: sign (HTTP 200 OK)"},
        {"success as text", "mexc_usdt", 200, R"({"success":"true","code":0})", false, "0:  (HTTP 200 OK)"},

        {"accepted", "bitunix_usdt", 200, R"({"code":0,"data":{"orderId":"b"}})", true, R"({"orderId":"b"})"},
        {"refused", "bitunix_usdt", 200, R"({"code":"10007","msg":"sig"})", false,
         "10007: sig (HTTP 200 OK)"},

        {"accepted", "xt_usdt", 200, R"({"returnCode":0,"result":"7"})", true, R"("7")"},
        {"refused with msg", "xt_usdt", 200,
         R"({"returnCode":1,"error":{"code":"E","msg":"m"},"msgInfo":"i"})", false, "E: m (HTTP 200 OK)"},
        {"refused with msgInfo", "xt_usdt", 200,
         R"({"returnCode":1,"error":{"code":"E","msg":null},"msgInfo":"i"})", false, "E: i (HTTP 200 OK)"},

        {"accepted", "xt_spot", 200, R"({"rc":0,"mc":"SUCCESS","result":{"id":1}})", true, R"({"id":1})"},
        {"refused", "xt_spot", 200, R"({"rc":1,"mc":"AUTH_001","ma":["bad key"]})", false,
         "AUTH_001: bad key (HTTP 200 OK)"},
        {"refused without ma", "xt_spot", 200, R"({"rc":"1","mc":"X","ma":[]})", false, "X:  (HTTP 200 OK)"},

        {"accepted", "kraken_perp", 200, R"({"result":"success","sendStatus":{}})", true,
         R"({"result":"success","sendStatus":{}})"},
        {"refused", "kraken_perp", 200, R"({"result":"error","error":"apiLimitExceeded"})", false,
         "apiLimitExceeded (HTTP 200 OK)"},
        {"not json", "kraken_perp", 503, "down", false, " (HTTP 503 Service Unavailable)"},
    });
}

// Covers one venue judged by a zero code, one that returns its whole body when the request
// succeeds, and one with two spellings for its error fields.
TEST(VenueReplyCheck, QuerySignedVenues) {
    // htx_linear accepts either status "ok" or an integer code of 200. The float 200.0 does not
    // match, and since the reply has no err_code or err-code, nothing stands before the colon.
    // With both spellings present the underscore one wins, giving 1032: limit; if it is null, the
    // dashed one is used, giving x: y. For binance_coinm a page that is not JSON fails even under
    // 200, because there is no success marker whose absence would show it.
    run_cases({
        {"accepted", "bingx_swap", 200, R"({"code":0,"data":{"order":{}}})", true, R"({"order":{}})"},
        {"refused", "bingx_swap", 200, R"({"code":100001,"msg":"signature"})", false,
         "100001: signature (HTTP 200 OK)"},

        {"accepted", "binance_coinm", 200, R"({"orderId":1})", true, R"({"orderId":1})"},
        {"refused", "binance_coinm", 400, R"({"code":-1121,"msg":"Invalid symbol."})", false,
         "-1121: Invalid symbol. (HTTP 400 Bad Request)"},
        {"html under 200", "binance_coinm", 200, "<html>captive portal</html>", false, ":  (HTTP 200 OK)"},

        {"status ok", "htx_linear", 200, R"({"status":"ok","data":[1]})", true, "[1]"},
        {"dash names", "htx_linear", 200, R"({"status":"error","err-code":"x","err-msg":"y"})", false,
         "x: y (HTTP 200 OK)"},
        {"underscore wins", "htx_linear", 200,
         R"({"status":"error","err_code":1032,"err-code":"x","err_msg":"limit","err-msg":"y"})", false,
         "1032: limit (HTTP 200 OK)"},
        {"null underscore", "htx_linear", 200,
         R"({"status":"error","err_code":null,"err-code":"x","err-msg":"y"})", false, "x: y (HTTP 200 OK)"},
        {"integer code 200", "htx_linear", 200, R"({"code":200,"data":5})", true, "5"},
        {"float code 200", "htx_linear", 200, R"({"code":200.0,"data":5})", false, ":  (HTTP 200 OK)"},
    });
}

// Covers venues where the status alone cannot be relied on: refusals under HTTP 200 appear for
// whitebit_usdt, bitfinex_perp, kraken_spot and lbank_spot. Raw body text is quoted only in the
// kraken_spot HTML case.
TEST(VenueReplyCheck, BodySignedVenues) {
    // whitebit_usdt takes a missing code or "0" as success and "abc" as an error. Without a
    // message it prints the errors member as JSON, which becomes null for an unreadable body.
    // bitfinex_perp refuses an array that begins with "error" and reads code and message from the
    // next two places, left empty if the array is shorter. kraken_spot joins its errors with
    // commas; its HTML page is cut to 200 characters, 6 for the tag and 194 of the 300 x's.
    // cdc_perp wants an integer 0, so 0.0 is refused although it prints as 0.
    run_cases({
        {"accepted", "whitebit_usdt", 200, R"({"orderId":4})", true, R"({"orderId":4})"},
        {"code zero text", "whitebit_usdt", 200, R"({"code":"0","orderId":4})", true,
         R"({"code":"0","orderId":4})"},
        {"refused with message", "whitebit_usdt", 422, R"({"code":30,"message":"Validation failed"})", false,
         "30: Validation failed (HTTP 422 Unprocessable Entity)"},
        {"refused with errors", "whitebit_usdt", 422, R"({"code":30,"errors":{"amount":["too small"]}})",
         false, R"(30: {"amount":["too small"]} (HTTP 422 Unprocessable Entity))"},
        {"not json", "whitebit_usdt", 500, "oops", false, ": null (HTTP 500 Internal Server Error)"},
        {"text code", "whitebit_usdt", 200, R"({"code":"abc","message":"no such market"})", false,
         "abc: no such market (HTTP 200 OK)"},

        {"accepted", "bitfinex_perp", 200, R"([1,"on-req",null])", true, R"([1,"on-req",null])"},
        {"object", "bitfinex_perp", 200, R"({"a":1})", true, R"({"a":1})"},
        {"error 500", "bitfinex_perp", 500, R"(["error",10001,"x"])", false,
         "10001: x (HTTP 500 Internal Server Error)"},
        {"error 200", "bitfinex_perp", 200, R"(["error",10001,"x"])", false, "10001: x (HTTP 200 OK)"},
        {"short error", "bitfinex_perp", 400, R"(["error"])", false, ":  (HTTP 400 Bad Request)"},

        {"accepted", "kraken_spot", 200, R"({"error":[],"result":{"txid":["T"]}})", true,
         R"({"txid":["T"]})"},
        {"errors", "kraken_spot", 200, R"({"error":["E1","E2"]})", false, "E1, E2 (HTTP 200 OK)"},
        {"html", "kraken_spot", 520, "<html>" + std::string(300, 'x') + "</html>", false,
         "<html>" + std::string(194, 'x') + " (HTTP 520 <unknown status code>)"},

        {"accepted", "lbank_spot", 200, R"({"result":true,"data":{"order_id":"l"}})", true,
         R"({"order_id":"l"})"},
        {"accepted as text", "lbank_spot", 200, R"({"result":"true","data":1})", true, "1"},
        {"refused", "lbank_spot", 200, R"({"result":false,"error_code":10022,"msg":"sign"})", false,
         "10022: sign (HTTP 200 OK)"},

        {"accepted", "cdc_perp", 200, R"({"id":1,"code":0,"result":{"order_id":"c"}})", true,
         R"({"order_id":"c"})"},
        {"refused", "cdc_perp", 400, R"({"code":40101,"message":"UNAUTHORIZED"})", false,
         "40101: UNAUTHORIZED (HTTP 400 Bad Request)"},
        {"float zero", "cdc_perp", 200, R"({"code":0.0,"result":1})", false, "0:  (HTTP 200 OK)"},
    });
}

// Covers replies whose success shows in the shape of the body: no error member for upbit_krw, and
// a result for grvt_perp and orangex_usdt.
TEST(VenueReplyCheck, TokenAndSessionVenues) {
    // upbit_krw may answer with a bare array, which has no error member to look up and must still
    // pass whole; an empty body is refused all the same. grvt_perp needs a result that is not
    // null, so a null one fails under status 200, and its error text comes from message or,
    // without that, from error. orangex_usdt keeps both code and message inside its error object.
    run_cases({
        {"accepted", "upbit_krw", 201, R"({"uuid":"u"})", true, R"({"uuid":"u"})"},
        {"null error", "upbit_krw", 200, R"([{"market":"KRW-BTC"}])", true, R"([{"market":"KRW-BTC"}])"},
        {"refused", "upbit_krw", 401, R"({"error":{"name":"invalid_query_payload","message":"bad jwt"}})",
         false, "invalid_query_payload: bad jwt (HTTP 401 Unauthorized)"},
        {"empty body", "upbit_krw", 200, "", false, ":  (HTTP 200 OK)"},

        {"accepted", "grvt_perp", 200, R"({"result":{"order_id":"0x1"}})", true, R"({"order_id":"0x1"})"},
        {"refused with message", "grvt_perp", 400, R"({"code":2000,"message":"bad order","status":400})",
         false, "2000: bad order (HTTP 400 Bad Request)"},
        {"refused with error", "grvt_perp", 401, R"({"code":1000,"error":"unauthenticated"})", false,
         "1000: unauthenticated (HTTP 401 Unauthorized)"},
        {"null result", "grvt_perp", 200, R"({"result":null})", false, ":  (HTTP 200 OK)"},

        {"accepted", "orangex_usdt", 200, R"({"jsonrpc":"2.0","result":{"order":{}}})", true,
         R"({"order":{}})"},
        {"refused", "orangex_usdt", 200, R"({"error":{"code":13009,"message":"invalid token"}})", false,
         "13009: invalid token (HTTP 200 OK)"},
    });
}

// These venues have no rule for judging a signed reply, so the check must fail and not let the
// body through.
TEST(VenueReplyCheck, KeyWithoutSchemeIsRefused) {
    // Named by the venue whose rule they would be judged by.
    const std::pair<const char*, const char*> venues[] = {
        {"hyperliquid", "hyperliquid"},
        {"hl_spot", "hyperliquid"},
        {"binance_usdm", "binance_usdm"},
        {"vornex", "vornex"},
    };
    // The two names differ only for hl_spot, whose error is reported under hyperliquid.
    for (const auto& [venue_id, key] : venues) {
        SCOPED_TRACE(venue_id);
        // The body would pass as a success under the kucoin_usdt rule, so the refusal comes from
        // the venue and not from the reply.
        const auto result =
            check_reply(*find_venue_id(venue_id), reply_of(200, R"({"code":"200000","data":1})"));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().text, std::string(key) + ": no signing scheme");
    }
}

// Pins the test for an error code that means no error. Null, booleans, arrays and objects count as
// missing whatever they hold, even true; only numbers and text are looked at for their value.
TEST(IsMissingOrZero, EachKind) {
    struct Case {
        const char* json;  // nullptr: the member is absent
        bool expected;
    };
    // Text is read as a number, so "0.00", "00000" and "-0" are zero and "1e5" is not. Empty text
    // counts as missing, but a single blank does not.
    const Case cases[] = {
        {nullptr, true},
        {"null", true},
        {"true", true},
        {"false", true},
        {"[]", true},
        {"{}", true},
        {"0", true},
        {"0.0", true},
        {"\"0\"", true},
        {"\"x\"", false},
        {"\"\"", true},
        {"\"0.00\"", true},
        {"1", false},
        {"-2.5", false},
        {"\"7\"", false},
        {"\"0.1\"", false},
        // A text code that is no number is an error code; zero spelled as text stays zero.
        {"\"abc\"", false},
        {"\"nan\"", false},
        {"\" \"", false},
        {"\"00000\"", true},
        {"\"-0\"", true},
        {"\"+0\"", true},
        {"\"1e5\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json ? c.json : "(absent)");
        // An absent member is a null pointer, which differs from a JSON null value; both must
        // count as missing.
        if (c.json == nullptr) {
            EXPECT_EQ(is_missing_or_zero(nullptr), c.expected);
        } else {
            // The parsed value is kept in a local because the function takes a pointer to it.
            const auto v = boost::json::parse(c.json);
            EXPECT_EQ(is_missing_or_zero(&v), c.expected);
        }
    }
}

}  // namespace
}  // namespace dudovevo
