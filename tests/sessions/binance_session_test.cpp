/*
 * Covers request signing, key trimming, clock offsets, error texts and listen keys for Binance and
 * a venue with the same interface. The plain tests compare exact results for fixed inputs. The
 * loopback tests point a client at a local fake venue, which records requests and answers from a
 * handler or from pushed replies, and then inspect the client's result, the recorded request or
 * both. The endpoint must be pointed at the fake before a client is made, which the fixture's own
 * helper sees to.
 */
#include "sessions/binance_session.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "crypto/base64.hpp"
#include "crypto/digest.hpp"
#include "crypto/hex.hpp"
#include "sessions/signing_fake_venue.hpp"
#include "sessions/venue_check_crypto.hpp"
#include "venues/binance/signing.hpp"
#include "venues/reply_text.hpp"
#include "venues/request_text.hpp"
#include "venues/server_clock.hpp"

namespace dudovevo {
namespace {

constexpr const char* kDocSecret = "NhqMdurVZNhDcYAxH3XZu3Mcz5G0HFvS2l1XCnSvHtJF41MWplbaD0D1H7pFTf7v";
constexpr const char* kDocParams = "symbol=LTCBTC&side=BUY&type=LIMIT&timeInForce=GTC&quantity=1&price=0.1";
constexpr std::int64_t kDocTimestamp = 1499827319559;

// recvWindow stands before timestamp here, while the client's own query puts it after. The digest
// depends on the order, so the signature in the next test differs although the inputs are the
// same.
TEST(BinanceSigning, MatchesTheVenuesPublishedExample) {
    const std::string query = std::string(kDocParams) + "&recvWindow=5000&timestamp=1499827319559";
    EXPECT_EQ(hmac_sha256_hex(kDocSecret, query),
              "c8db56825ae71d6d79447849e617115f4a920fa2acdcab2b053c4b2838bd6b71");
}

TEST(BinanceSigning, SignedUrlCarriesQueryAndSignature) {
    auto client = new_binance_client(*find_venue_id("binance_usdm"), "doc-key", kDocSecret,
                                     BinanceConfig{"https://fapi.example", {}, "Binance"});
    // Builds the request without sending it. The time is a parameter, which makes the whole
    // address, signature included, a fixed text.
    const HttpRequest request =
        binance_signed_http_request(*client, "POST", "/fapi/v1/order", kDocParams, kDocTimestamp);
    // python3 -c "import
    // hmac,hashlib;print(hmac.new(b'<secret>',b'<params>&timestamp=1499827319559&recvWindow=5000',hashlib.sha256).hexdigest())"
    EXPECT_EQ(request.url, "https://fapi.example/fapi/v1/order?" + std::string(kDocParams) +
                               "&timestamp=1499827319559&recvWindow=5000"
                               "&signature=a4812bee4b64a0bd9aeab0d03c2d0af51c1e9b9f628b17703c6eae9d1fc7e6e7");
    EXPECT_EQ(request.method, "POST");
    // Even for POST the parameters travel in the address, where the signature covers them.
    EXPECT_TRUE(request.body.empty());
    ASSERT_EQ(request.headers.size(), 1U);
    EXPECT_EQ(request.headers[0], (std::pair<std::string, std::string>{"X-MBX-APIKEY", "doc-key"}));
}

// Empty parameters must not leave a leading ampersand, or the signed text would start with an
// empty pair.
TEST(BinanceSigning, QueryText) {
    struct Case {
        const char* params;
        const char* expected;
    };
    const Case cases[] = {
        {"", "timestamp=1700000000123&recvWindow=5000"},
        {"symbol=BTCUSDT&side=BUY", "symbol=BTCUSDT&side=BUY&timestamp=1700000000123&recvWindow=5000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        EXPECT_EQ(binance::query_text(c.params, 1700000000123), c.expected);
    }
}

// The wide spaces take several bytes in UTF-8, so trimming has to work on whole characters: the
// last case ends with two of the three bytes of U+3000 and stays as it is. Space inside the text
// is kept.
TEST(KeyTextTrim, RemovesUnicodeWhiteSpaceAtBothEnds) {
    struct Case {
        const char* in;
        const char* expected;
    };
    const Case cases[] = {
        {" \t\r\n", ""},
        {"k\u00a0", "k"},
        {"\u2003k\u3000 ", "k"},
        {"a \u00a0b", "a \u00a0b"},
        {"\xffkey\xe3\x80", "\xffkey\xe3\x80"},  // broken sequences are kept, not read as space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(trim_key_text(c.in), c.expected);
    }
}

// The offset is the server's time minus (t0 + t1) / 2. In the first case the midpoint is
// 1699999999500, which gives 500. For t0 = -3 and t1 = 0 it is -1, not -2, so -10 becomes -9.
// Fractions, quoted numbers, values past the signed 64-bit range and bodies that are not an object
// give no offset.
TEST(ServerTimeOffset, FollowsTheMidpointOfTheTwoReadings) {
    struct Case {
        const char* body;
        std::int64_t t0;
        std::int64_t t1;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {R"({"serverTime":1700000000000})", 1699999999000, 1700000000000, 500},
        // The midpoint truncates toward zero.
        {R"({"serverTime":10})", 0, 3, 9},
        {R"({"serverTime":-10})", -3, 0, -9},
        {R"({"serverTime":1.7e12})", 0, 0, std::nullopt},
        {R"({"serverTime":"1700000000000"})", 0, 0, std::nullopt},
        {R"({"serverTime":18446744073709551615})", 0, 0, std::nullopt},
        {"<html><body>502 Bad Gateway</body></html>", 0, 0, std::nullopt},
        {"[1700000000000]", 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(server_time_offset_from(c.body, "serverTime", c.t0, c.t1), c.expected);
    }
}

TEST(HttpErrorText, CountsCharactersNotBytes) {
    const std::string body(1000, 'x');
    EXPECT_EQ(http_error_text(400, body, 300), "HTTP 400 Bad Request: " + std::string(300, 'x'));
    // Three of these letters fill six bytes; a cut after three bytes would split the second one.
    std::string wide;
    for (int i = 0; i < 10; ++i) wide += "\u0436";  // two bytes each
    EXPECT_EQ(http_error_text(502, wide, 3), "HTTP 502 Bad Gateway: \u0436\u0436\u0436");
    EXPECT_EQ(http_error_text(599, "x", 300), "HTTP 599 <unknown status code>: x");
}

class BinanceLoopbackTest : public SigningFakeVenueTest {
  protected:
    std::shared_ptr<BinanceClient> client(std::string_view venue_id, Endpoint rest, std::string secret) {
        // Has to run first: endpoint(rest) below reads the address set here.
        point_at_fake({rest});
        const auto venue = find_venue_id(venue_id);
        return new_binance_client(*venue, "loop-key", secret, BinanceConfig{endpoint(rest), {}, "Binance"});
    }

    // Accepts a request only when its signature is that of its query under kSecret.
    static FakeResponse check_signature(const RecordedRequest& r) {
        // Takes the target apart by position, so the signature must be the last parameter. In
        // /p?a=1&signature=ff the two marks are 2 and 6: the query is the 3 characters from
        // position 3, and the signature starts at 6 + 11, where 11 is the length of the marker.
        const auto question = r.target.find('?');
        const auto mark = r.target.find("&signature=");
        if (question == std::string::npos || mark == std::string::npos)
            return json_reply(400, R"({"code":-1})");
        const std::string query = r.target.substr(question + 1, mark - question - 1);
        const std::string signature = r.target.substr(mark + 11);
        // The expected digest comes from a separate test helper, so an error in the client's
        // signing is not repeated on this side.
        if (r.header("X-MBX-APIKEY") != "loop-key" ||
            signature != venue_check::hex(venue_check::hmac_bytes(EVP_sha256(), kSecret, query))) {
            return json_reply(401, R"({"code":-1022,"msg":"Signature for this request is not valid."})");
        }
        return json_reply(200, R"({"orderId":7})");
    }

    static constexpr const char* kSecret = "loop-secret";
};

TEST_F(BinanceLoopbackTest, SignedRequestIsCheckedByTheVenue) {
    server_.set_handler(check_signature);
    auto good = client("binance_usdm", Endpoint::BinanceUsdmRest, kSecret);
    const auto accepted = await(binance_signed_request(*good, "DELETE", "/fapi/v1/order", "symbol=BTCUSDT"));
    ASSERT_TRUE(accepted) << accepted.error().text;
    EXPECT_EQ(*accepted, R"({"orderId":7})");

    // The two clients differ in the secret alone, so the 401 comes from the signature and not from
    // the key header.
    auto bad = client("binance_usdm", Endpoint::BinanceUsdmRest, "other-secret");
    const auto refused = await(binance_signed_request(*bad, "GET", "/fapi/v2/balance", ""));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text,
              R"(HTTP 401 Unauthorized: {"code":-1022,"msg":"Signature for this request is not valid."})");

    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0].method, "DELETE");
    EXPECT_TRUE(requests[0].target.starts_with("/fapi/v1/order?symbol=BTCUSDT&timestamp="));
    EXPECT_TRUE(requests[0].body.empty());
    EXPECT_FALSE(requests[0].header("Content-Type"));
    EXPECT_TRUE(requests[1].target.starts_with("/fapi/v2/balance?timestamp="));
}

TEST_F(BinanceLoopbackTest, SignedRequestUsesTheOffset) {
    server_.set_handler([](const RecordedRequest&) { return json_reply(200, "{}"); });
    auto c = client("aster_usdm", Endpoint::AsterRest, kSecret);
    // One hour behind, far beyond the time the test takes, so a client that ignored the offset
    // would miss the range below.
    c->time_offset_ms = -3'600'000;
    const std::int64_t before = now_ms();
    ASSERT_TRUE(await(binance_signed_request(*c, "GET", "/fapi/v1/openOrders", "")));
    const std::string target = server_.requests().at(0).target;
    // 10 is the length of the searched text; the value ends at the next ampersand, since
    // recvWindow follows.
    const auto start = target.find("timestamp=") + 10;
    const std::int64_t sent = std::stoll(target.substr(start, target.find('&', start) - start));
    // The clock is read before the request and again after it, which brackets the moment of
    // signing without a tolerance.
    EXPECT_GE(sent, before - 3'600'000);
    EXPECT_LE(sent, now_ms() - 3'600'000);
}

TEST_F(BinanceLoopbackTest, LongErrorBodyIsCutAt300Characters) {
    server_.push_response(FakeResponse{.status = 400, .body = std::string(1000, 'e')});
    auto c = client("binance_usdm", Endpoint::BinanceUsdmRest, kSecret);
    const auto reply = await(binance_signed_request(*c, "POST", "/fapi/v1/order", "symbol=BTCUSDT&side=BUY"));
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().text, "HTTP 400 Bad Request: " + std::string(300, 'e'));
}

TEST_F(BinanceLoopbackTest, TransportFailureGivesTheHttpClientsText) {
    auto c = client("binance_usdm", Endpoint::BinanceUsdmRest, kSecret);
    server_.stop();
    const auto reply = await(binance_signed_request(*c, "GET", "/fapi/v2/balance", ""));
    ASSERT_FALSE(reply);
    EXPECT_FALSE(reply.error().text.empty());
    // The secret is an input to signing and must not leak into the error text.
    EXPECT_EQ(reply.error().text.find(kSecret), std::string::npos);
}

TEST_F(BinanceLoopbackTest, ServerTimeSyncPerVenue) {
    struct Case {
        const char* venue_id;
        Endpoint rest;
        const char* path;
    };
    const Case cases[] = {
        {"binance_usdm", Endpoint::BinanceUsdmRest, "/fapi/v1/time"},
        {"aster_usdm", Endpoint::AsterRest, "/fapi/v1/time"},
        {"binance_spot", Endpoint::BinanceSpotRest, "/api/v3/time"},
    };
    // 250 seconds is far more than the tolerance of one second, so an offset left at zero fails.
    // Being constexpr, it is usable in the handler without a capture.
    constexpr std::int64_t kAhead = 250'000;
    server_.set_handler([](const RecordedRequest& r) {
        if (!r.target.ends_with("/time")) return json_reply(404, "{}");
        return json_reply(200, R"({"serverTime":)" + std::to_string(now_ms() + kAhead) + "}");
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.venue_id);
        auto bc = client(c.venue_id, c.rest, kSecret);
        // The request log runs on across rounds, so the count before the call is the index of this
        // round's request.
        const std::size_t before = server_.requests().size();
        const auto synced = await(sync_binance_server_time(*bc));
        ASSERT_TRUE(synced) << synced.error().text;
        // The fake read its clock between t0 and t1, so the midpoint lies within their distance.
        EXPECT_NEAR(static_cast<double>(bc->time_offset_ms.load()), static_cast<double>(kAhead), 1000.0);
        const auto sent = server_.requests().at(before);
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.target, c.path);
        // The time request is public: neither key nor signature goes with it.
        EXPECT_FALSE(sent.header("X-MBX-APIKEY"));
    }
}

TEST_F(BinanceLoopbackTest, ServerTimeRefusalsKeepTheOffset) {
    struct Case {
        int status;
        const char* body;
    };
    const Case cases[] = {
        {200, R"({"serverTime":1.7e12})"},
        {502, "<html>Bad Gateway</html>"},
        {200, R"({"time":1700000000000})"},
    };
    auto c = client("binance_usdm", Endpoint::BinanceUsdmRest, kSecret);
    // A recognisable start value: a failed sync must leave it as it is, not reset it to zero.
    c->time_offset_ms = 42;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.body);
        server_.push_response(FakeResponse{.status = tc.status, .body = tc.body});
        const auto synced = await(sync_binance_server_time(*c));
        ASSERT_FALSE(synced);
        // The 502 page gives the same text as a malformed 200, because the status is not looked
        // at.
        EXPECT_EQ(synced.error().text, "no serverTime");
        EXPECT_EQ(c->time_offset_ms.load(), 42);
    }
    // A time reply under an error status still counts: only the body is judged.
    server_.push_response(json_reply(503, R"({"serverTime":)" + std::to_string(now_ms()) + "}"));
    EXPECT_TRUE(await(sync_binance_server_time(*c)));
    EXPECT_NEAR(static_cast<double>(c->time_offset_ms.load()), 0.0, 1000.0);
}

// expected holds the key when ok is true and the error text otherwise. A number in place of the
// key text is refused like a missing field, and a 500 body is cut at 200 characters, not at the
// 300 of signed requests.
TEST_F(BinanceLoopbackTest, ListenKey) {
    struct Case {
        const char* venue_id;
        Endpoint rest;
        const char* method;
        int status;
        std::string body;
        bool ok;
        std::string expected;
        const char* path;
    };
    const Case cases[] = {
        {"binance_usdm", Endpoint::BinanceUsdmRest, "POST", 200,
         R"({"listenKey":"pqia91ma19a5s61cv6a81va65sdf19v8a65a1"})", true,
         "pqia91ma19a5s61cv6a81va65sdf19v8a65a1", "/fapi/v1/listenKey"},
        {"aster_usdm", Endpoint::AsterRest, "PUT", 200, R"({"listenKey":"k2"})", true, "k2",
         "/fapi/v1/listenKey"},
        {"binance_spot", Endpoint::BinanceSpotRest, "POST", 200, R"({"listenKey":"k3"})", true, "k3",
         "/api/v3/userDataStream"},
        {"binance_usdm", Endpoint::BinanceUsdmRest, "POST", 200, "{}", false, "no listenKey",
         "/fapi/v1/listenKey"},
        {"binance_usdm", Endpoint::BinanceUsdmRest, "POST", 200, R"({"listenKey":5})", false, "no listenKey",
         "/fapi/v1/listenKey"},
        {"binance_usdm", Endpoint::BinanceUsdmRest, "POST", 500, std::string(400, 'z'), false,
         "HTTP 500 Internal Server Error: " + std::string(200, 'z'), "/fapi/v1/listenKey"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto bc = client(c.venue_id, c.rest, kSecret);
        server_.push_response(json_reply(c.status, c.body));
        const std::size_t before = server_.requests().size();
        const auto key = await(binance_create_listen_key(*bc, c.method));
        if (c.ok) {
            ASSERT_TRUE(key) << key.error().text;
            EXPECT_EQ(*key, c.expected);
        } else {
            ASSERT_FALSE(key);
            EXPECT_EQ(key.error().text, c.expected);
        }
        const auto sent = server_.requests().at(before);
        EXPECT_EQ(sent.method, c.method);
        // Exact equality also shows that no query was added: the request carries its key in a
        // header and is not signed.
        EXPECT_EQ(sent.target, c.path);
        EXPECT_EQ(sent.header("X-MBX-APIKEY"), "loop-key");
        EXPECT_TRUE(sent.body.empty());
    }
}

}  // namespace
}  // namespace dudovevo
