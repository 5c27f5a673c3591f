/*
 * Runs the account tasks for login, registration, profile and logout against a loopback TLS server
 * and compares three places afterwards: the request the server recorded, a snapshot of the shared
 * AccountState, and the token in the keychain. The base address reaches the tasks through an
 * environment variable, so it has to be set before a task starts, and a reply has to be in place
 * before the run that consumes it. The keychain item and the variable outlive a single test, so
 * the fixture removes both at its end. The last test needs no server and covers how a profile is
 * read from JSON.
 */
#include "services/account.hpp"

#include <gtest/gtest.h>

#include <boost/asio/awaitable.hpp>
#include <boost/json/parse.hpp>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/keychain.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "support/fake_http_server.hpp"
#include "support/fake_maker_server.hpp"
#include "support/temp_home.hpp"
#include "support/test_ca.hpp"

namespace dudovevo {
namespace {

using namespace std::chrono_literals;

// The account code takes its base address from this variable. point_at sets it and TearDown
// removes it, so no later test inherits the address of a server that has gone.
constexpr const char* kServerSetting = "DUDOVEVO_SERVER_URL";

// chat_banned is true here and false in the profile of signed_in_as, so an old or default profile
// cannot pass for the one from this reply.
const std::string kLoginReply =
    R"({"token":"tok-new","account":{"email":"trader@example.com","nick":"trader","chat_banned":true}})";

// The account tasks against a TLS fake of the maker's server and the real Secret Service of
// scripts/with-secret-service, under a keychain service of this test's own.
class AccountTasks : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DUDOVEVO_TEST_SECRET_SERVICE") == nullptr) {
            // The macro returns from SetUp before the address is set, and gtest then leaves out
            // the test body.
            GTEST_SKIP() << "runs only inside scripts/with-secret-service (make test does that)";
        }
        point_at("https://localhost:" + std::to_string(server_.port()));
    }
    void TearDown() override {
        // The item is stored outside this process, so without the delete the next test's
        // load_account_session would find this test's token.
        keychain_delete(kAccountSessionItem);
        ::unsetenv(kServerSetting);
    }

    // The last argument tells setenv to overwrite, which lets a test redirect the tasks after
    // SetUp has already pointed them at the live fake.
    void point_at(const std::string& base) { ::setenv(kServerSetting, base.c_str(), 1); }

    // Nothing listens there: the port of a server that has gone.
    static std::string dead_base() {
        // The port comes from a server that really ran, so no number has to be guessed that
        // another program may hold. It is read before stop(), while the server still owns it.
        FakeHttpServer gone;
        const std::string base = "https://localhost:" + std::to_string(gone.port());
        gone.stop();
        return base;
    }

    // Blocks until the task has ended, so the checks after it read a settled state and need no
    // waiting.
    void run(boost::asio::awaitable<void> task) { run_until_complete(rt_, "account-test", std::move(task)); }

    // A state holding `token` as the running terminal would after start-up, the item stored too.
    std::shared_ptr<AccountState> signed_in_as(const std::string& token) {
        // Stored before the load, so that load_account_session picks the token up from the
        // keychain; sign_in then adds the profile, which the keychain does not hold.
        EXPECT_TRUE(keychain_store(kAccountSessionItem, token));
        auto state = load_account_session();
        state->sign_in(token, AccountProfile{"old@example.com", "old", false});
        // Emptied last, so that a status found later was written by the task under test and not by
        // this preparation.
        state->set_status("");
        return state;
    }

    // Built in this order and destroyed in reverse: the test CA is set up before the server
    // starts, and the runtime goes first at the end, while the server still exists.
    TempHome home_;
    ScopedCaTrust trust_;
    FakeHttpServer server_{LoopbackOptions{.tls = true}};
    Runtime rt_{2};
};

// The stored token alone does not bring a profile: after loading, the session has a token while
// the profile stays empty until a profile request is answered.
TEST_F(AccountTasks, LoadReadsTheStoredTokenOrNone) {
    EXPECT_EQ(load_account_session()->token(), "");
    ASSERT_TRUE(keychain_store(kAccountSessionItem, "tok-saved"));
    const AccountSnapshot s = load_account_session()->copy();
    EXPECT_EQ(s.token, "tok-saved");
    EXPECT_EQ(s.status, "");
    EXPECT_FALSE(s.profile);
    EXPECT_FALSE(s.busy);
}

// One body serves both tasks, which differ in path and in the nick member. The space before the
// address and those around the password must reach the server unchanged. Bodies are compared as
// text, so the alphabetical key order and the added client member are fixed too.
TEST_F(AccountTasks, LoginAndRegistrationSendTheirBodiesAndStoreTheToken) {
    struct Case {
        bool register_account;
        std::string path;
        std::string body;
    };
    const Case cases[] = {
        {false, "/api/account/login", R"({"client":"dudovevo","email":" a@b.c","password":" pass word "})"},
        {true, "/api/account/register",
         R"({"client":"dudovevo","email":" a@b.c","nick":"trader","password":" pass word "})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The first case leaves tok-new in the keychain. Without the delete the second would load
        // it, and its checks for the stored token could pass with nothing stored.
        keychain_delete(kAccountSessionItem);
        // Recorded requests pile up over the cases, so the count is relative: the first case goes
        // from 0 to 1, the second from 1 to 2.
        const std::size_t before = server_.requests().size();
        server_.push_response(json_reply(200, kLoginReply));
        auto state = load_account_session();
        if (c.register_account) {
            run(register_account(state, " a@b.c", " pass word ", "trader"));
        } else {
            run(login_account(state, " a@b.c", " pass word "));
        }
        const auto requests = server_.requests();
        ASSERT_EQ(requests.size(), before + 1);
        const RecordedRequest& r = requests.back();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.target, c.path);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.header("Content-Type"), "application/json");
        EXPECT_EQ(r.header("Authorization"), std::nullopt);

        const AccountSnapshot s = state->copy();
        EXPECT_EQ(s.token, "tok-new");
        EXPECT_EQ(s.profile, (AccountProfile{"trader@example.com", "trader", true}));
        EXPECT_EQ(s.status, "вы вошли как trader");
        EXPECT_FALSE(s.busy);
        // Each case loads a new state, so the count is 1 both times and not 1, then 2.
        EXPECT_EQ(s.sign_ins, 1u);
        EXPECT_EQ(keychain_read(kAccountSessionItem), "tok-new");
    }
}

// None of these replies may touch the token, the profile or the keychain item; they change just
// the status. The server's own error text is shown where the reply has one, otherwise a general
// word for an error.
TEST_F(AccountTasks, RefusedOrTokenlessLoginKeepsTheOldSession) {
    struct Case {
        const char* what;
        FakeResponse reply;
        std::string status;
    };
    // The last four replies have status 200, so the code alone does not make a login: the body
    // must be JSON with a token that is text and not empty.
    const Case cases[] = {
        {"refused", json_reply(401, R"({"error":"неверный пароль"})"), "неверный пароль"},
        {"server error page", json_reply(500, "<html>oops</html>"), "ошибка"},
        {"2xx not JSON", json_reply(200, "<html>ok</html>"), "ошибка"},
        {"2xx without token", json_reply(200, R"({"account":{"nick":"x"}})"), "ошибка"},
        {"2xx empty token", json_reply(200, R"({"token":"","account":{"nick":"x"}})"), "ошибка"},
        {"2xx token not text", json_reply(200, R"({"token":7})"), "ошибка"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto state = signed_in_as("tok-old");
        server_.push_response(c.reply);
        run(login_account(state, "a@b.c", "secret-pw"));
        const AccountSnapshot s = state->copy();
        EXPECT_EQ(s.token, "tok-old");
        EXPECT_EQ(s.profile, (AccountProfile{"old@example.com", "old", false}));
        EXPECT_EQ(s.status, c.status);
        EXPECT_FALSE(s.busy);
        EXPECT_EQ(keychain_read(kAccountSessionItem), "tok-old");
    }
}

// The same dead address has two outcomes: the profile request stays silent, while a login reports
// that the server cannot be reached. Neither may take a missing answer for a refusal and drop the
// token.
TEST_F(AccountTasks, NoServerAnsweringKeepsTheToken) {
    auto state = signed_in_as("tok-old");
    // The state was loaded while the live address was set, so the tasks must read the setting when
    // they run, not when the session is loaded.
    point_at(dead_base());
    run(fetch_account_profile(state));
    EXPECT_EQ(state->token(), "tok-old");
    EXPECT_EQ(state->copy().status, "");  // the profile request stays silent
    EXPECT_EQ(keychain_read(kAccountSessionItem), "tok-old");

    run(login_account(state, "a@b.c", "pw"));
    EXPECT_EQ(state->copy().status, "сервер Kestrix недоступен");
    EXPECT_EQ(state->token(), "tok-old");
    EXPECT_EQ(keychain_read(kAccountSessionItem), "tok-old");
}

TEST_F(AccountTasks, ProfileRequestCarriesTheTokenAndFillsTheProfile) {
    ASSERT_TRUE(keychain_store(kAccountSessionItem, "tok-saved"));
    auto state = load_account_session();
    // The profile members stand at the top level here, not under "account" as in a login reply.
    // The extra id must be ignored.
    server_.push_response(json_reply(200, R"({"email":"e@x","nick":"nick","chat_banned":false,"id":5})"));
    run(fetch_account_profile(state));
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/api/account/me");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer tok-saved");
    EXPECT_EQ(requests[0].body, "");
    const AccountSnapshot s = state->copy();
    EXPECT_EQ(s.profile, (AccountProfile{"e@x", "nick", false}));
    EXPECT_EQ(s.token, "tok-saved");
    EXPECT_EQ(s.status, "");
}

// The order carries the test: a 500 first shows that the session survives, then a 401 on the same
// state ends it. Token, profile and stored item go together, so the next start does not load an
// expired token.
TEST_F(AccountTasks, UnauthorisedProfileEndsTheSessionOtherErrorsDoNot) {
    auto state = signed_in_as("tok-old");
    server_.push_response(json_reply(500, R"({"error":"later"})"));
    run(fetch_account_profile(state));
    EXPECT_EQ(state->token(), "tok-old");
    EXPECT_EQ(keychain_read(kAccountSessionItem), "tok-old");

    server_.push_response(json_reply(401, R"({"error":"expired"})"));
    run(fetch_account_profile(state));
    const AccountSnapshot s = state->copy();
    EXPECT_EQ(s.token, "");
    EXPECT_FALSE(s.profile);
    EXPECT_EQ(s.status, "сессия закончилась — войди снова");
    EXPECT_EQ(keychain_read(kAccountSessionItem), std::nullopt);
}

TEST_F(AccountTasks, WithoutTokenProfileAndLogoutSendNothing) {
    // Loaded while the keychain is empty, so this state keeps an empty token even after the stale
    // item is stored below. Memory and keychain then disagree on purpose.
    auto state = load_account_session();
    run(fetch_account_profile(state));
    EXPECT_EQ(state->copy().status, "");
    // A stale item goes at logout even without a session in memory.
    ASSERT_TRUE(keychain_store(kAccountSessionItem, "stale"));
    run(logout_account(state));
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_EQ(state->copy().status, "вы вышли из аккаунта");
    EXPECT_EQ(keychain_read(kAccountSessionItem), std::nullopt);
}

// Logging out takes effect locally even if the server fails: a 500 clears the token, the profile
// and the item just as a 200 does.
TEST_F(AccountTasks, LogoutSendsTheTokenAndEndsTheSessionWhateverTheAnswer) {
    for (int status : {200, 500}) {
        SCOPED_TRACE(status);
        auto state = signed_in_as("tok-old");
        server_.push_response(json_reply(status, "{}"));
        run(logout_account(state));
        // The second round sees the first one's request as well, so the last entry is the one to
        // check.
        const RecordedRequest r = server_.requests().back();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.target, "/api/account/logout");
        EXPECT_EQ(r.header("Authorization"), "Bearer tok-old");
        const AccountSnapshot s = state->copy();
        EXPECT_EQ(s.token, "");
        EXPECT_FALSE(s.profile);
        EXPECT_EQ(s.status, "вы вышли из аккаунта");
        EXPECT_EQ(keychain_read(kAccountSessionItem), std::nullopt);
    }
}

// A slow start-up profile request must not undo a login that finished meanwhile, whether it ends
// in 401 or brings the old account's profile.
TEST_F(AccountTasks, SlowStartUpProfileAnswerLeavesAFreshLoginAlone) {
    struct Case {
        const char* what;
        FakeResponse me;
    };
    const Case cases[] = {
        {"401", json_reply(401, "{}")},
        {"old profile", json_reply(200, R"({"email":"old@example.com","nick":"old"})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(keychain_store(kAccountSessionItem, "tok-start"));
        auto state = load_account_session();
        FakeResponse me = c.me;
        // Holds back just the profile answer. The login reply has no delay, so the login ends
        // while the older request is still waiting.
        me.delay = 600ms;
        // A handler picks the reply by target because the two requests overlap; replies queued in
        // order could reach the wrong one.
        server_.set_handler([me](const RecordedRequest& r) {
            return r.target == "/api/account/me" ? me : json_reply(200, kLoginReply);
        });
        const std::size_t before = server_.requests().size();
        // spawn does not wait for the task. The wait for the recorded request makes sure that it
        // left with tok-start; if the login came first, the fetch would carry tok-new and no
        // outdated answer would be tested.
        TaskHandle start_up = spawn(rt_, "profile", fetch_account_profile(state));
        ASSERT_TRUE(server_.wait_for_requests(before + 1, 5s));
        run(login_account(state, "trader@example.com", "pw"));
        // The late answer must have been handled before the checks, or they would pass simply
        // because it had not arrived yet.
        start_up.join();

        const AccountSnapshot s = state->copy();
        EXPECT_EQ(s.token, "tok-new");
        EXPECT_EQ(s.profile, (AccountProfile{"trader@example.com", "trader", true}));
        EXPECT_EQ(s.status, "вы вошли как trader");
        EXPECT_EQ(keychain_read(kAccountSessionItem), "tok-new");
    }
}

// Values are not converted: the text "true" does not set chat_banned, and the number 1 does not
// become an address. A root that is an array or null gives the empty profile instead of an
// exception.
TEST(AccountProfileReading, TakesOnlyMembersOfTheirKind) {
    struct Case {
        const char* json;
        AccountProfile expected;
    };
    const Case cases[] = {
        {R"({"email":"e","nick":"n","chat_banned":true})", {"e", "n", true}},
        {R"({"email":1,"nick":null,"chat_banned":"true"})", {"", "", false}},
        {R"({})", {"", "", false}},
        {R"([1,2])", {"", "", false}},
        {R"(null)", {"", "", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(parse_account_profile(boost::json::parse(std::string_view(c.json))), c.expected);
    }
}

}  // namespace
}  // namespace dudovevo
