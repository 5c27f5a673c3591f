/*
 * Checks how Bybit REST calls are signed, sent and decoded, first on the helpers alone and then
 * over a loopback HTTP server. The plain tests compare signed text, headers and decoded replies
 * with fixed strings. The fixture tests redirect the Bybit REST endpoint to a fake venue, then
 * build a client; in most of them the venue recomputes the HMAC from the request as it arrived and
 * refuses a mismatch. The last tests cover the clock offset a client adds to its timestamps, and
 * which time replies may change it.
 */
#include "sessions/bybit_session.hpp"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <string>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "sessions/signing_fake_venue.hpp"
#include "sessions/venue_check_crypto.hpp"
#include "venues/bybit/reply.hpp"
#include "venues/bybit/signing.hpp"

namespace dudovevo {
namespace {

namespace json = boost::json;

TEST(BybitSigning, SignedTextRunsTimestampKeyWindowAndPayloadTogether) {
    // The four parts are joined with no separator. The caller passes three of them; the window,
    // 5000, is put in by the signer between key and payload.
    EXPECT_EQ(bybit::sign_text("1658384314791", "XXXXXXXXXX", "category=linear&symbol=BTCUSDT"),
              "1658384314791XXXXXXXXXX5000category=linear&symbol=BTCUSDT");
    // With no payload the text simply ends after the window.
    EXPECT_EQ(bybit::sign_text("1658384314791", "XXXXXXXXXX", ""), "1658384314791XXXXXXXXXX5000");
}

TEST(BybitSigning, Requests) {
    // Signatures: python3 -c "import hmac,hashlib;print(hmac.new(b'secret',b'<signed
    // text>',hashlib.sha256).hexdigest())"
    struct Case {
        const char* name;
        const char* path;
        const char* payload;
        bool post;
        std::string url;
        const char* signature;
    };
    const std::string base = endpoint(Endpoint::BybitRest);
    // In the second row the question mark stays in the URL although the query is empty, while the
    // signed text holds neither the question mark nor the path.
    const Case cases[] = {
        {"get", "/v5/order/realtime", "category=linear&symbol=BTCUSDT", false,
         base + "/v5/order/realtime?category=linear&symbol=BTCUSDT",
         "17855f76e1c9a5cf9283f9c2e341f86c947d2ee29bf89b1a300637f76c372539"},
        {"empty get", "/v5/account/info", "", false, base + "/v5/account/info?",
         "559d1c5c428cea15d935eaaa8553e13bb4bacf52b5e2c774589b866a25298e6d"},
    };
    // The spaces around the key and the newline after the secret must be gone before signing: the
    // header below expects the bare key, and the signatures were computed with a secret that has
    // no newline.
    auto client = new_bybit_client(*find_venue_id("bybit_linear"), " XXXXXXXXXX ", "secret\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The timestamp is an argument rather than a clock reading, which is what lets the
        // signatures be literals.
        const HttpRequest r = bybit_signed_http_request(*client, c.path, c.payload, c.post, 1658384314791);
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.url, c.url);
        EXPECT_TRUE(r.body.empty());
        // Comparing the whole list pins the order of the headers and also proves that a GET
        // carries no Content-Type.
        const HttpHeaders expected = {{"X-BAPI-API-KEY", "XXXXXXXXXX"},
                                      {"X-BAPI-TIMESTAMP", "1658384314791"},
                                      {"X-BAPI-RECV-WINDOW", "5000"},
                                      {"X-BAPI-SIGN", c.signature}};
        EXPECT_EQ(r.headers, expected);
    }
}

TEST(BybitSigning, PostSendsTheBodyItSigned) {
    auto client = new_bybit_client(*find_venue_id("bybit_spot"), "key", "secret");
    // The space after the second comma matters: a signer that parsed and rewrote the JSON would
    // drop it, and both the body and the signature checks would fail.
    const std::string body = R"({"category":"spot","symbol":"BTCUSDT", "side":"Buy"})";
    const HttpRequest r = bybit_signed_http_request(*client, "/v5/order/create", body, true, -5);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.url, endpoint(Endpoint::BybitRest) + "/v5/order/create");
    EXPECT_EQ(r.body, body);
    // A POST has one header more than a GET, with Content-Type in front, so the timestamp moves to
    // index 2 and the signature to index 4. The fatal check keeps the indexing below within
    // bounds.
    ASSERT_EQ(r.headers.size(), 5U);
    EXPECT_EQ(r.headers[0], (std::pair<std::string, std::string>{"Content-Type", "application/json"}));
    EXPECT_EQ(r.headers[2].second, "-5");
    // Checked with OpenSSL itself, not with the signer's helpers.
    EXPECT_EQ(r.headers[4].second,
              venue_check::hex(venue_check::hmac_bytes(EVP_sha256(), "secret", "-5key5000" + body)));
}

TEST(BybitReply, Rules) {
    // For an accepted reply the expected text is the result serialized as JSON; for a refused one
    // it is the error text.
    struct Case {
        int status;
        std::string body;
        bool ok;
        std::string expected;
    };
    // Success needs an integer retCode of 0, and a missing result then reads as null. A nonzero
    // integer code gives "code: message" whatever the HTTP status, with the message left empty if
    // absent. A code of 1.0 or no code at all falls back to the HTTP status and the body, cut to
    // 200 characters: 6 for the html tag plus 194 of the 300 that follow.
    const Case cases[] = {
        {200, R"({"retCode":0,"retMsg":"OK","result":{"list":[]}})", true, R"({"list":[]})"},
        {200, R"({"retCode":0,"retMsg":"OK"})", true, "null"},
        {200, R"({"retCode":10001,"retMsg":"params error"})", false, "10001: params error"},
        {400, R"({"retCode":10001,"retMsg":"params error"})", false, "10001: params error"},
        {200, R"({"retCode":10003})", false, "10003: "},
        {200, R"({"retCode":1.0,"retMsg":"x"})", false, R"(HTTP 200 OK: {"retCode":1.0,"retMsg":"x"})"},
        {200, R"({"retMsg":"x"})", false, R"(HTTP 200 OK: {"retMsg":"x"})"},
        {502, "<html>" + std::string(300, 'h'), false,
         "HTTP 502 Bad Gateway: <html>" + std::string(194, 'h')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        expect_reply(bybit::reply_result(c.status, c.body), c.ok, c.expected);
    }
}

class BybitLoopbackTest : public SigningFakeVenueTest {
  protected:
    // Redirects the endpoint first, so that the client is built with the fake already in place.
    // The secret is a parameter so that a test can also sign with one the venue does not share.
    std::shared_ptr<BybitClient> client(std::string secret) {
        point_at_fake({Endpoint::BybitRest});
        return new_bybit_client(*find_venue_id("bybit_linear"), "loop-key", secret);
    }

    // Recomputes the signature from what arrived: the query for a GET, the body for a POST.
    static FakeResponse check_signature(const RecordedRequest& r) {
        // The question mark is not part of the signed text, so the payload starts one character
        // after it; a target without one counts as an empty payload.
        const auto question = r.target.find('?');
        const std::string payload =
            r.method == "POST" ? r.body
                               : (question == std::string::npos ? "" : r.target.substr(question + 1));
        // A missing header becomes an empty string, which leads to a mismatch and a 401 instead of
        // a crash in the handler.
        const std::string signed_text = r.header("X-BAPI-TIMESTAMP").value_or("") +
                                        r.header("X-BAPI-API-KEY").value_or("") +
                                        r.header("X-BAPI-RECV-WINDOW").value_or("") + payload;
        if (r.header("X-BAPI-SIGN") !=
            venue_check::hex(venue_check::hmac_bytes(EVP_sha256(), kSecret, signed_text))) {
            return json_reply(401, R"({"retCode":10004,"retMsg":"error sign!"})");
        }
        // The target is pasted into the JSON unescaped, so this echo suits targets without quotes
        // or backslashes, as used here.
        return json_reply(200, R"({"retCode":0,"retMsg":"OK","result":{"path":")" + r.target + R"("}})");
    }

    static constexpr const char* kSecret = "loop-secret";
};

TEST_F(BybitLoopbackTest, VenueRecomputesTheSignature) {
    server_.set_handler(check_signature);
    struct Case {
        const char* path;
        const char* payload;
        bool post;
        const char* target;
    };
    const Case cases[] = {
        {"/v5/order/realtime", "category=linear&symbol=BTCUSDT", false,
         "/v5/order/realtime?category=linear&symbol=BTCUSDT"},
        {"/v5/order/create", R"({"category":"linear","symbol":"BTCUSDT","qty":"0.001"})", true,
         "/v5/order/create"},
    };
    // Both clients talk to the same fake and differ in their secret alone, so a refusal can come
    // from nothing but the signature.
    auto good = client(kSecret);
    auto bad = client("other");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto accepted = await(bybit_signed_request(*good, c.path, c.payload, c.post));
        ASSERT_TRUE(accepted) << accepted.error().text;
        EXPECT_EQ(json::serialize(*accepted), std::string(R"({"path":")") + c.target + R"("})");
        const auto refused = await(bybit_signed_request(*bad, c.path, c.payload, c.post));
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().text, "10004: error sign!");
    }
}

TEST_F(BybitLoopbackTest, PositionList) {
    server_.set_handler(check_signature);
    auto c = client(kSecret);
    const auto reply = await(bybit_position_list(*c));
    ASSERT_TRUE(reply) << reply.error().text;
    const auto sent = server_.requests().at(0);
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.target, "/v5/position/list?category=linear&settleCoin=USDT&limit=200");
    EXPECT_FALSE(sent.header("Content-Type"));
}

TEST_F(BybitLoopbackTest, TimestampCarriesTheOffset) {
    server_.set_handler(check_signature);
    auto c = client(kSecret);
    c->time_offset_ms = 90'000;
    const std::int64_t before = now_ms();
    ASSERT_TRUE(await(bybit_signed_request(*c, "/v5/account/info", "", false)));
    // A missing header reads as 0, which fails the lower bound below instead of throwing in the
    // number parser.
    const std::int64_t sent = std::stoll(server_.requests().at(0).header("X-BAPI-TIMESTAMP").value_or("0"));
    // The send time lies between two clock readings, so the timestamp must lie between the same
    // two readings shifted by 90 seconds.
    EXPECT_GE(sent, before + 90'000);
    EXPECT_LE(sent, now_ms() + 90'000);
    EXPECT_EQ(server_.requests().at(0).target, "/v5/account/info?");
}

TEST_F(BybitLoopbackTest, ServerTimeSync) {
    constexpr std::int64_t kBehind = -45'000;
    auto c = client(kSecret);
    server_.set_handler([](const RecordedRequest&) {
        // The local clock minus 45 seconds goes in the outer time field, while timeSecond holds 1.
        // Reading the inner field would give an offset of decades, so the check below shows which
        // one is used.
        return json_reply(200, R"({"retCode":0,"retMsg":"OK","result":{"timeSecond":"1"},"time":)" +
                                   std::to_string(now_ms() + kBehind) + "}");
    });
    const auto synced = await(sync_bybit_server_time(*c));
    ASSERT_TRUE(synced) << synced.error().text;
    // The offset is venue time minus local time, hence negative for a venue that is behind. The
    // tolerance of one second leaves room for the round trip.
    EXPECT_NEAR(static_cast<double>(c->time_offset_ms.load()), static_cast<double>(kBehind), 1000.0);
    const auto sent = server_.requests().at(0);
    EXPECT_EQ(sent.target, "/v5/market/time");
    EXPECT_FALSE(sent.header("X-BAPI-SIGN"));
    EXPECT_FALSE(sent.header("X-BAPI-API-KEY"));
}

TEST_F(BybitLoopbackTest, ServerTimeRefusalsKeepTheOffset) {
    // None of these has a numeric outer time: the first lacks the field, the second holds it as a
    // string, and the third is not JSON.
    const char* bodies[] = {
        R"({"retCode":0,"result":{"timeNano":"1"}})",
        R"({"time":"1700000000000"})",
        "<html>oops</html>",
    };
    auto c = client(kSecret);
    // A nonzero start tells an offset that was kept from one that was reset to zero.
    c->time_offset_ms = 13;
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        server_.push_response(json_reply(200, body));
        const auto synced = await(sync_bybit_server_time(*c));
        ASSERT_FALSE(synced);
        EXPECT_EQ(synced.error().text, "no server time");
        EXPECT_EQ(c->time_offset_ms.load(), 13);
    }
}

}  // namespace
}  // namespace dudovevo
