/*
 * Checks the client that talks to the maker's server: which base addresses it tries, in what
 * order, and how an answer becomes a value or an error text. The fixture points the first base at
 * a closed port and the second at a fake, so a request that uses these rows has to get past a
 * failed connection first. Its run method drives a request coroutine to the end and hands back the
 * result. The later tests call the functions that choose the bases directly, without sending
 * anything, to fix which settings are accepted.
 */
#include "services/own_server.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/endpoints.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "support/fake_maker_server.hpp"
#include "support/loopback_proxy_record.hpp"
#include "support/test_ca.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
namespace json = boost::json;

// Every case runs with the maker rows pointed at a closed port (main) and the fake (fallback).
class OwnServerClientTest : public ::testing::Test {
  protected:
    // The result travels through an optional, so T needs no default constructor. If it is still
    // empty after the run, the task ended without a value, and throwing fails the test instead of
    // reading nothing.
    template <class T>
    T run(asio::awaitable<T> body) {
        std::optional<T> out;
        run_until_complete(runtime_, "own server", store(std::move(body), &out));
        if (!out) throw std::runtime_error("the request task did not finish");
        return std::move(*out);
    }

    // A connection to this base fails, so the client gets no answer there and moves on to the next
    // one.
    static std::string closed_base() { return "https://127.0.0.1:" + std::to_string(closed_port()); }

    // The body is taken by value, so the coroutine frame owns it while it is suspended. The
    // pointer refers to a local variable of run, which is valid because run blocks until this has
    // finished.
    template <class T>
    static asio::awaitable<void> store(asio::awaitable<T> body, std::optional<T>* out) {
        out->emplace(co_await std::move(body));
    }

    ScopedCaTrust trust_;
    // Null stands for a variable that is not set. Any value, even an empty one, would take the
    // place of both rows and keep the fallback from being tried.
    ScopedServerUrl no_setting_{nullptr};
    FakeMakerServer fake_;
    // Declared after fake_ because it needs its address.
    ScopedMakerRows rows_{closed_base(), fake_.base()};
    Runtime runtime_{2};
};

// A success gives a marker text, so a comparison with an expected error fails with a readable
// message instead of asking a result for an error it does not hold.
std::string error_text(const Result<json::value>& r) { return r ? "(value)" : r.error().text; }

// An HTTP answer ends the search through the bases even when it is a 503; moving on is for bases
// that give no answer.
TEST_F(OwnServerClientTest, FirstAnswerOfAnyStatusEndsTheListAndIsReadByTheCommonRule) {
    struct Case {
        const char* name;
        FakeResponse response;
        std::optional<std::string> error;  // none: success with `value`
        json::value value;
    };
    // Statuses from 200 to 299 succeed, and a body that is empty, cut off or not JSON then gives
    // null rather than an error. For other statuses the "error" member is used if it is text, even
    // empty text: "x" stays "x", while the number 5 gives the general word.
    const Case cases[] = {
        {"503 with an error text", {.status = 503, .body = R"({"error":"x"})"}, "x", nullptr},
        {"500 with a number as error", {.status = 500, .body = R"({"error":5})"}, "ошибка", nullptr},
        {"500 with a page", {.status = 500, .body = "<html><body>oops</body></html>"}, "ошибка", nullptr},
        {"204 empty", {.status = 204}, std::nullopt, nullptr},
        {"400 with an empty error", {.status = 400, .body = R"({"error":""})"}, "", nullptr},
        {"200 half a body, then a close",
         {.status = 200,
          .body = R"({"messages":[{"id":1}]})",
          .fault = FakeResponse::Fault::HalfBodyThenClose},
         std::nullopt,
         nullptr},
        {"502 half a body, then a close",
         {.status = 502, .body = R"({"error":"cut"})", .fault = FakeResponse::Fault::HalfBodyThenClose},
         "ошибка",
         nullptr},
        {"200 not JSON", {.status = 200, .body = "ok"}, std::nullopt, nullptr},
        {"200 an object", {.status = 200, .body = R"({"a":[1]})"}, std::nullopt, json::parse(R"({"a":[1]})")},
        {"299 counts as success", {.status = 299, .body = "7"}, std::nullopt, 7},
        {"300 does not", {.status = 300, .body = R"({"error":"moved"})"}, "moved", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake keeps its requests over all cases, so the check at the end of the loop compares
        // with this count and not with 1.
        const std::size_t before = fake_.requests().size();
        const FakeResponse response = c.response;
        fake_.route("/api/chat/poll", [response](const RecordedRequest&) { return response; });
        const auto got = run(read_support_reply("/api/chat/poll", json::object{{"after", 0}}));
        if (c.error) {
            EXPECT_EQ(error_text(got), *c.error);
        } else {
            ASSERT_TRUE(got.has_value()) << got.error().text;
            EXPECT_EQ(*got, c.value);
        }
        // Not retried anywhere: one request reached the fake.
        EXPECT_EQ(fake_.requests().size(), before + 1);
    }
}

// Keys are sorted at each level: room, after, z arrives as after, room, z, and b, a inside z
// arrives as a, b. The accented letter is sent as it is, not as an escape.
TEST_F(OwnServerClientTest, BodyIsCompactWithSortedKeysAndTheTokenGoesAsBearer) {
    fake_.route("/api/community/poll",
                [](const RecordedRequest&) { return FakeResponse{.status = 200, .body = "{}"}; });
    const json::value body = json::parse(R"({"room":"general","after":12,"z":{"b":1,"a":"é"}})");
    const auto got = run(read_community_reply("/api/community/poll", body, "tok-1"));
    ASSERT_TRUE(got.has_value());
    const auto requests = fake_.requests_to("/api/community/poll");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, R"({"after":12,"room":"general","z":{"a":"é","b":1}})");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer tok-1");

    // The support reader sends no token.
    fake_.route("/api/chat/poll",
                [](const RecordedRequest&) { return FakeResponse{.status = 200, .body = "{}"}; });
    (void)run(read_support_reply("/api/chat/poll", json::object{}));
    const auto support = fake_.requests_to("/api/chat/poll");
    ASSERT_EQ(support.size(), 1u);
    EXPECT_FALSE(support[0].header("Authorization").has_value());
    EXPECT_EQ(support[0].body, "{}");
}

// This reader also hands out the status, which lets its caller tell an expired session, 401, from
// other failures. No body at all differs from an empty object: here there is neither a body nor a
// Content-Type, while an empty object is sent as "{}".
TEST_F(OwnServerClientTest, AccountReaderGivesTheStatusAndGetSendsNoBody) {
    fake_.route("/api/account/me", [](const RecordedRequest&) {
        return FakeResponse{.status = 401, .body = R"({"error":"сессия истекла"})"};
    });
    const auto got = run(read_account_reply(OwnServerMethod::Get, "/api/account/me", std::nullopt, "t"));
    EXPECT_EQ(got.status, 401);
    EXPECT_EQ(error_text(got.value), "сессия истекла");
    const auto requests = fake_.requests_to("/api/account/me");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_TRUE(requests[0].body.empty());
    EXPECT_FALSE(requests[0].header("Content-Type").has_value());
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer t");
}

TEST_F(OwnServerClientTest, NoBaseAnsweringGivesEachReadersOwnText) {
    // Replaces the fixture's rows, whose fallback would otherwise answer.
    ScopedMakerRows nowhere{closed_base(), closed_base()};
    EXPECT_EQ(error_text(run(read_support_reply("/api/chat/poll", json::object{}))),
              "нет связи с поддержкой");
    EXPECT_EQ(error_text(run(read_community_reply("/api/community/poll", json::object{}, "t"))),
              "нет связи с сервером");
    const auto account =
        run(read_account_reply(OwnServerMethod::Post, "/api/account/login", json::object{}, {}));
    // 0 is not an HTTP status, so it can stand for "no server answered".
    EXPECT_EQ(account.status, 0);
    EXPECT_EQ(error_text(account.value), "сервер Kestrix недоступен");
}

// The certificate comes from a CA the client does not accept, so the TLS handshake fails before a
// request is sent, and the user sees the same text as for a server that is down.
TEST_F(OwnServerClientTest, AServerSignedByAnotherCaIsNoAnswer) {
    const TestCa stranger = TestCa::make_untrusted();
    // Takes a pointer to the CA, which is declared first and so outlives the server.
    FakeMakerServer impostor(&stranger);
    // The impostor is the one base in use; with the rows in place, the fixture's fake would answer
    // instead.
    ScopedServerUrl setting(impostor.base());
    EXPECT_EQ(error_text(run(read_support_reply("/api/chat/poll", json::object{}))),
              "нет связи с поддержкой");
    EXPECT_TRUE(impostor.requests().empty());
}

// A setting that is refused does not bring the rows back. The fake is still the fallback row here,
// yet its request count must not move, so the request fails instead of going to a server the
// setting did not name.
TEST_F(OwnServerClientTest, TheSettingReplacesTheRowsByOneBase) {
    struct Case {
        const char* name;
        std::string setting;
        bool reaches_fake;  // else no request is sent at all
    };
    // An empty value counts as a setting and is refused, unlike a variable that is not set at all.
    const Case cases[] = {
        {"trailing slashes", fake_.base() + "///", true},
        {"host name of the certificate", "https://localhost:" + std::to_string(fake_.port()), true},
        {"one slash", "/", false},
        {"empty", "", false},
        {"plain http elsewhere", "http://example.test", false},
        {"no scheme", "127.0.0.1:" + std::to_string(fake_.port()), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake_.route("/api/chat/poll",
                    [](const RecordedRequest&) { return FakeResponse{.status = 200, .body = "1"}; });
        const std::size_t before = fake_.requests().size();
        ScopedServerUrl setting(c.setting);
        const auto got = run(read_support_reply("/api/chat/poll", json::object{}));
        if (c.reaches_fake) {
            ASSERT_TRUE(got.has_value()) << got.error().text;
            ASSERT_EQ(fake_.requests().size(), before + 1);
            EXPECT_EQ(fake_.requests().back().target, "/api/chat/poll");
        } else {
            EXPECT_EQ(error_text(got), "нет связи с поддержкой");
            EXPECT_EQ(fake_.requests().size(), before);
        }
    }
}

// The bytes ff and fe never occur in UTF-8. Such a value is treated as no setting, not as a
// refused one: both rows stay in use and the request reaches the fake through the fallback.
TEST_F(OwnServerClientTest, ASettingThatIsNotUtf8IsIgnored) {
    ScopedServerUrl setting("https://\xff\xfe.example");
    EXPECT_EQ(own_server_bases(), (std::vector<std::string>{endpoint(Endpoint::KestrixMain),
                                                            endpoint(Endpoint::KestrixFallback)}));
    fake_.route("/api/chat/poll",
                [](const RecordedRequest&) { return FakeResponse{.status = 200, .body = "1"}; });
    const auto got = run(read_support_reply("/api/chat/poll", json::object{}));
    EXPECT_TRUE(got.has_value());
    EXPECT_EQ(fake_.requests_to("/api/chat/poll").size(), 1u);
}

TEST(OwnServerBases, WhichSettingsGiveWhichBases) {
    struct Case {
        const char* setting;
        std::vector<std::string> bases;
        bool refused;
    };
    const Case cases[] = {
        {"https://api.kestrix.test", {"https://api.kestrix.test"}, false},
        {"https://api.kestrix.test/prefix//", {"https://api.kestrix.test/prefix"}, false},
        {"HTTPS://Api.Kestrix.test", {"HTTPS://Api.Kestrix.test"}, false},
        {"http://127.0.0.1:8080", {"http://127.0.0.1:8080"}, false},
        {"http://127.8.9.10", {"http://127.8.9.10"}, false},
        {"http://localhost:1/", {"http://localhost:1"}, false},
        {"http://[::1]:9", {"http://[::1]:9"}, false},
        {"http://example.test", {}, true},
        {"http://128.0.0.1", {}, true},
        {"http://localhost.example.test", {}, true},
        {"wss://api.kestrix.test", {}, true},
        {"ftp://api.kestrix.test", {}, true},
        {"https://user@api.kestrix.test", {}, true},
        {"https://api.kestrix.test?x=1", {}, true},
        {"https://", {}, true},
        {"/", {}, true},
        {"", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        const auto got = own_server_bases_for(c.setting);
        EXPECT_EQ(got.bases, c.bases);
        EXPECT_EQ(got.refused, c.refused);
    }
    // Null is the unset variable. It gives the two built-in rows, main before fallback, and is not
    // a refusal, whereas the empty text in the table is one.
    const auto unset = own_server_bases_for(nullptr);
    EXPECT_FALSE(unset.refused);
    EXPECT_EQ(unset.bases,
              (std::vector<std::string>{std::string(endpoint_row(Endpoint::KestrixMain).base),
                                        std::string(endpoint_row(Endpoint::KestrixFallback).base)}));
}

// The notice on stderr names the variable and leaves out the value, whose host or path may be
// private.
TEST(OwnServerBases, ARefusedSettingIsNamedOnceWithoutItsValue) {
    ScopedServerUrl setting("http://secret-path.example.test/k9");
    ::testing::internal::CaptureStderr();
    // Asked twice, because the notice must not be repeated each time the bases are looked up.
    EXPECT_TRUE(own_server_bases().empty());
    EXPECT_TRUE(own_server_bases().empty());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("DUDOVEVO_SERVER_URL"), std::string::npos);
    EXPECT_EQ(said.find("secret-path"), std::string::npos);
    // The first newline is also the last character, which proves that exactly one line was
    // written.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

// An override file cannot get round the rule for the setting: plain http to another host is
// refused, while loopback http and any https host are accepted.
TEST(OwnServerBases, EndpointFileOverridesOfTheMakerRowsFollowTheSameRule) {
    const std::string main(endpoint_row(Endpoint::KestrixMain).base);
    EXPECT_FALSE(set_endpoint_overrides({{main, "http://example.test"}}).has_value());
    EXPECT_TRUE(set_endpoint_overrides({{main, "http://127.0.0.1:9"}}).has_value());
    EXPECT_TRUE(set_endpoint_overrides({{main, "https://mirror.kestrix.test"}}).has_value());
    // Overrides stay in force after the call that sets them, so they are cleared to keep them out
    // of later tests.
    clear_endpoint_overrides();
}

}  // namespace
}  // namespace dudovevo
