/*
 * Drives venue_get_request and fetch_json against a fake HTTP server on the loopback address. A
 * test installs an answer with serve(), builds a request for a venue and passes it to fetch(),
 * which runs the coroutine on the fixture's runtime and hands back either a JSON value or an error
 * text. Where the expected text belongs to another layer, the tests get it from that layer,
 * through send_directly() or parse_json(), and don't spell it out. The proxy registry is shared by
 * the whole process, so the fixture empties it around each test.
 */
#include "venues/venue_request.hpp"

#include <gtest/gtest.h>

#include <boost/asio/awaitable.hpp>
#include <boost/json/serialize.hpp>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "core/text.hpp"
#include "support/fake_http_server.hpp"
#include "support/loopback_proxy_record.hpp"
#include "transport/http_client.hpp"
#include "transport/proxy_registry.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Doc = Result<json::value>;

std::string repeated(const std::string& unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += unit;
    return out;
}

HttpRequest plain_get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

class VenueRequestTest : public ::testing::Test {
  protected:
    // Clearing before the test as well as after it keeps a proxy left by another fixture from
    // redirecting these requests.
    void SetUp() override { install_proxy_registry({}); }
    void TearDown() override { install_proxy_registry({}); }

    std::string url(const std::string& target = "/list") const {
        return "http://127.0.0.1:" + std::to_string(server_.port()) + target;
    }

    void serve(FakeResponse response) {
        // The response is captured by copy because the handler is still called after serve() has
        // returned. It stays in place for later requests until the next serve().
        server_.set_handler([response](const RecordedRequest&) { return response; });
    }

    // The coroutine writes its result through a pointer to the local out, so this method must not
    // return before the coroutine has finished. An optional that is still empty becomes an error
    // and is not dereferenced.
    Doc fetch(VenueRequest request) {
        std::optional<Doc> out;
        run_until_complete(runtime_, "fetch-json", run_fetch(std::move(request), &out));
        return out ? std::move(*out) : Doc(Error{"the fetch did not finish"});
    }

    // The request is taken by value so that it lives in the coroutine frame across the suspension;
    // a reference could dangle.
    static asio::awaitable<void> run_fetch(VenueRequest request, std::optional<Doc>* out) {
        out->emplace(co_await fetch_json(std::move(request)));
    }

    // What the client itself says for the same request, to compare transport errors with.
    Result<HttpResponse> send_directly(HttpRequest request) {
        std::optional<Result<HttpResponse>> out;
        run_until_complete(runtime_, "send", run_send(std::move(request), &out));
        return out ? std::move(*out) : Result<HttpResponse>(Error{"the send did not finish"});
    }

    static asio::awaitable<void> run_send(HttpRequest request, std::optional<Result<HttpResponse>>* out) {
        // The client is a local of the coroutine and so stays alive until the awaited send is
        // over. It is built with no proxy.
        auto client = build_http_client(std::nullopt);
        out->emplace(co_await client->send(std::move(request)));
    }

    FakeHttpServer server_;
    Runtime runtime_{2};
};

TEST_F(VenueRequestTest, GetRequestIsThePlainUrlOnItsOwnClient) {
    const std::string target = url("/api/v5/public/instruments?instType=SWAP");
    VenueRequest r = venue_get_request(VenueId::OkxSwap, target);
    ASSERT_NE(r.client, nullptr);
    // A count of one means the request is the only owner of its client, so the client is not
    // shared with a cache or with another request.
    EXPECT_EQ(r.client.use_count(), 1);
    EXPECT_EQ(r.request.method, "GET");
    EXPECT_EQ(r.request.url, target);
    EXPECT_TRUE(r.request.headers.empty());
    EXPECT_EQ(r.request.body, "");
    EXPECT_FALSE(r.request.timeout.has_value());

    serve(FakeResponse{.body = "[]"});
    // The request is moved away here, so the checks on its fields have to come before this line.
    const auto doc = fetch(std::move(r));
    ASSERT_TRUE(doc) << doc.error().text;
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/api/v5/public/instruments?instType=SWAP");
    EXPECT_EQ(requests[0].body, "");
}

// A proxy that refuses connections shows whose client the request went out on.
TEST_F(VenueRequestTest, GetRequestUsesTheVenuesProxy) {
    serve(FakeResponse{.body = "{}"});
    struct Case {
        const char* dead_venue;
        VenueId venue;
        bool reaches_server;
    };
    // The dead proxy blocks only the venue it is stored under: GateSpot still gets through
    // although GateUsdt is blocked. In the last case the key differs in case, matches no venue,
    // and the request goes out directly.
    const Case cases[] = {
        {"gate_usdt", VenueId::GateUsdt, false},
        {"gate_usdt", VenueId::GateSpot, true},
        {"Gate_usdt", VenueId::GateUsdt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dead_venue) + " / " + std::string(stored_id(c.venue)));
        // Has to come before venue_get_request, since that call already returns a request with its
        // client made.
        install_proxy_registry({{c.dead_venue, loopback_proxy(ProxyKind::Http, closed_port())}});
        const auto doc = fetch(venue_get_request(c.venue, url()));
        EXPECT_EQ(doc.has_value(), c.reaches_server) << (doc ? "" : doc.error().text);
    }
}

// The status is never looked at; the body decides.
TEST_F(VenueRequestTest, ReadsAnyJsonBodyAsItsValue) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string value;  // serialised
    };
    const Case cases[] = {
        {"object", 200, R"({"data":[1,2]})", R"({"data":[1,2]})"},
        {"error status", 500, R"({"code":500,"msg":"busy"})", R"({"code":500,"msg":"busy"})"},
        {"not found", 404, R"("gone")", R"("gone")"},
        {"scalar", 200, " 42 ", "42"},
        {"cyrillic", 200, "[\"Биткоин\"]", "[\"Биткоин\"]"},
        // A lone continuation byte and a truncated sequence each become one U+FFFD.
        {"broken bytes", 200, "[\"a\x80z\",\"\xD0\"]", "[\"a\xEF\xBF\xBDz\",\"\xEF\xBF\xBD\"]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve(FakeResponse{.status = c.status, .body = c.body});
        const auto doc = fetch(venue_get_request(VenueId::MexcUsdt, url()));
        ASSERT_TRUE(doc) << doc.error().text;
        // Compares the value written back as text, so blanks around the body don't count: " 42 "
        // gives "42".
        EXPECT_EQ(json::serialize(*doc), c.value);
    }
}

TEST_F(VenueRequestTest, BodyThatIsNotJsonGivesTheParserTextAndAnExcerpt) {
    // The page is 339 ASCII characters long, well over the 120 that the excerpt keeps, so this
    // case does get cut.
    const std::string page = "<html><head><title>502 Bad Gateway</title></head><body>" +
                             repeated("<p>upstream unavailable</p>", 10) + "</body></html>";
    const std::string cyrillic = repeated("ошибка", 25);  // 150 characters of two bytes each
    struct Case {
        const char* name;
        std::string body;
        std::string excerpt;
    };
    // The excerpt holds at most 120 characters, counted after broken bytes are replaced. The
    // Cyrillic body of 150 characters is cut to 20 repeats of six letters, which is 240 bytes; a
    // cut by bytes would leave only 60 letters. The byte 0xFF becomes one replacement character
    // and uses up one place, leaving room for 119 of the 130 x's.
    const Case cases[] = {
        {"html page", page, page.substr(0, 120)},
        {"short text", "Bad Gateway", "Bad Gateway"},
        {"empty", "", ""},
        {"cut counts characters", cyrillic, repeated("ошибка", 20)},
        {"broken bytes are characters", "\xFF" + repeated("x", 130), "\xEF\xBF\xBD" + repeated("x", 119)},
        {"json then garbage", R"({"a":1} trailing)", R"({"a":1} trailing)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve(FakeResponse{.status = 502, .body = c.body});
        const auto doc = fetch(venue_get_request(VenueId::BitgetUsdt, url()));
        ASSERT_FALSE(doc);
        // The parser's own words come first, whatever they are.
        const auto parsed = parse_json(utf8_lossy(c.body));
        ASSERT_FALSE(parsed);
        // The separator is written even when the body is empty, so that error ends in ": " with
        // nothing after it.
        EXPECT_EQ(doc.error().text, parsed.error().text + ": " + c.excerpt);
    }
}

TEST_F(VenueRequestTest, TransportFailureIsTheClientsTextUnchanged) {
    struct Case {
        const char* name;
        FakeResponse::Fault fault;
    };
    const Case cases[] = {
        {"closed without answer", FakeResponse::Fault::CloseWithoutAnswer},
        {"body cut short", FakeResponse::Fault::HalfBodyThenClose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve(FakeResponse{.body = R"({"data":[]})", .fault = c.fault});
        // The direct send and the fetch meet the same handler and therefore the same fault. The
        // expected text comes from the client itself, so a change in its wording doesn't break
        // this test.
        const auto direct = send_directly(plain_get(url()));
        ASSERT_FALSE(direct);
        const auto doc = fetch(venue_get_request(VenueId::MexcUsdt, url()));
        ASSERT_FALSE(doc);
        EXPECT_EQ(doc.error().text, direct.error().text);
    }

    // One URL is stored and used for both sends, so that a port number appearing in the error text
    // would be the same in both.
    const std::string nobody = "http://127.0.0.1:" + std::to_string(closed_port()) + "/list";
    const auto direct = send_directly(plain_get(nobody));
    ASSERT_FALSE(direct);
    const auto doc = fetch(venue_get_request(VenueId::MexcUsdt, nobody));
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error().text, direct.error().text);
}

}  // namespace
}  // namespace dudovevo
