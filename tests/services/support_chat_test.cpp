/*
 * Tests the support chat from plain functions up to real requests. Replies are merged into a
 * SupportChatState directly, the secret is loaded from and saved to a file in a temporary home,
 * and polls and sends then run on a Runtime against a FakeMakerServer that records what arrives.
 * The server tests share one fixture whose state is filled by the tasks and checked by the test.
 * While a task is running, the test touches that state under its mutex; once the task has been
 * joined, it reads the state without it.
 */
#include "services/support_chat.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/file_io.hpp"
#include "core/json.hpp"
#include "core/machine_id.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "support/fake_maker_server.hpp"
#include "support/temp_home.hpp"
#include "support/test_ca.hpp"

namespace dudovevo {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace json = boost::json;

// Keeps the stored order, so comparing the result also checks that messages are sorted by id.
std::vector<std::int64_t> ids(const SupportChatState& s) {
    std::vector<std::int64_t> out;
    for (const auto& m : s.messages) out.push_back(m.id);
    return out;
}

TEST(SupportChatMerge, EdgeCasesOfAReply) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> held;
        bool loaded;
        bool open;
        const char* reply;
        std::vector<std::int64_t> ids;
        std::uint64_t unread;
    };
    // Ids that are missing, not integers or too large become 0 and then count as duplicates of
    // each other: 1.5, "9" and 9223372036854775808, which is 2^63, leave one message with id 0. In
    // the counting case the held id 1 stays, ids 2 to 4 are added, and only id 2 raises unread,
    // since id 3 has admin false and id 4 has the number 1 instead of true.
    const Case cases[] = {
        {"out of order ids are sorted",
         {},
         true,
         true,
         R"({"messages":[{"id":3},{"id":7},{"id":5}]})",
         {3, 5, 7},
         0},
        {"two without id: only the first, as 0",
         {},
         true,
         true,
         R"({"messages":[{"text":"a"},{"text":"b"}]})",
         {0},
         0},
        {"a held id is skipped", {4}, true, true, R"({"messages":[{"id":4},{"id":2}]})", {2, 4}, 0},
        {"floats, texts and too large ids read as 0",
         {},
         true,
         true,
         R"({"messages":[{"id":1.5},{"id":"9"},{"id":9223372036854775808}]})",
         {0},
         0},
        {"the first merge never counts",
         {},
         false,
         false,
         R"({"messages":[{"id":1,"admin":true},{"id":2,"admin":true}]})",
         {1, 2},
         0},
        {"a later one counts team replies while closed",
         {1},
         true,
         false,
         R"({"messages":[{"id":2,"admin":true},{"id":3,"admin":false},{"id":4,"admin":1}]})",
         {1, 2, 3, 4},
         1},
        {"not while open", {1}, true, true, R"({"messages":[{"id":2,"admin":true}]})", {1, 2}, 0},
        {"no list", {1}, true, false, R"({"messages":{"id":2}})", {1}, 0},
        {"not an object", {}, false, false, "[1,2]", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SupportChatState s;
        for (auto id : c.held) s.messages.push_back({"", id, 0, false});
        s.loaded = c.loaded;
        s.open = c.open;
        merge_support_messages(s, json::parse(c.reply));
        EXPECT_EQ(ids(s), c.ids);
        EXPECT_EQ(s.unread, c.unread);
        // Even a reply without a usable list marks the state as loaded, so the next merge can
        // already count unread messages.
        EXPECT_TRUE(s.loaded);
    }
}

TEST(SupportChatMerge, ReadsTheMembersOfAMessage) {
    SupportChatState s;
    merge_support_messages(
        s, json::parse(
               R"({"messages":[{"id":9,"admin":true,"text":"привет","at":-5},{"id":8,"text":7,"at":"1"}]})"));
    ASSERT_EQ(s.messages.size(), 2u);
    // The reply lists 9 before 8, so the checks see them swapped. A member of the wrong type falls
    // back to its default (text 7 to an empty text, at "1" to 0), while a negative at is kept.
    EXPECT_EQ(s.messages[0].id, 8);
    EXPECT_EQ(s.messages[0].text, "");
    EXPECT_EQ(s.messages[0].at, 0);
    EXPECT_FALSE(s.messages[0].admin);
    EXPECT_EQ(s.messages[1].text, "привет");
    EXPECT_EQ(s.messages[1].at, -5);
    EXPECT_TRUE(s.messages[1].admin);
}

// The fake server tests build their expected bodies with the same two functions, so this literal
// text is what pins the format.
TEST(SupportChatBody, CarriesTheDeviceAndSortsItsKeys) {
    EXPECT_EQ(write_json_sorted(support_chat_body("s3", 7)),
              R"({"after":7,"device":")" + machine_id() + R"(","secret":"s3"})");
}

// True for an empty string too, so the caller has to check the length as well.
bool is_lower_hex(const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

class SupportChatFileTest : public TempHomeTest {};

TEST_F(SupportChatFileTest, KeepsALongEnoughSecretAndReplacesAnythingElse) {
    // The é takes two bytes in UTF-8: 2 + 10 digits + 19 letters + 1 mark = 32. The secret has
    // only 31 characters, so keeping it shows that the limit counts bytes.
    const std::string kept32 = "é0123456789abcdefghijklmnopqrs!";  // 32 bytes, not all hex
    ASSERT_EQ(kept32.size(), 32u);
    struct Case {
        const char* name;
        std::optional<std::string> file;
        std::optional<std::string> kept;  // the secret read back, else a new one
    };
    const Case cases[] = {
        {"31 bytes", R"({"secret":"0123456789012345678901234567890"})", std::nullopt},
        {"32 bytes of any kind", R"({"secret":")" + kept32 + R"(","other":1})", kept32},
        {"not a text", R"({"secret":12345678901234567890123456789012345})", std::nullopt},
        {"not JSON", "secret=abc", std::nullopt},
        {"no file", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = temp_home().home() / "chat.json";
        // Each case starts without a file, or the secret saved by the previous one would be read
        // back.
        fs::remove(file);
        if (c.file) {
            ASSERT_TRUE(write_file_atomic(file, *c.file).has_value());
        }
        const auto state = load_support_chat_from(file, "/dev/urandom");
        if (c.kept) {
            EXPECT_EQ(state->secret, *c.kept);
            EXPECT_EQ(read_file(file), c.file);  // left alone
            continue;
        }
        EXPECT_EQ(state->secret.size(), 48u);
        EXPECT_TRUE(is_lower_hex(state->secret)) << state->secret;
        EXPECT_EQ(read_file(file), R"({"secret":")" + state->secret + R"("})");
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(state->messages.empty());
        EXPECT_FALSE(state->loaded || state->open || state->sending);
    }
}

TEST_F(SupportChatFileTest, NewIdentitiesDifferAndTheDataFolderIsUsed) {
    const auto first = load_support_chat();
    ASSERT_EQ(support_chat_path(), temp_home().data_folder() / "chat.json");
    EXPECT_EQ(load_support_chat()->secret, first->secret);  // read back from chat.json
    fs::remove(*support_chat_path());
    // Nothing but the file carries the secret from one call to the next, so removing it forces a
    // new one.
    EXPECT_NE(load_support_chat()->secret, first->secret);
}

TEST_F(SupportChatFileTest, WithoutARandomSourceNoIdentityIsMadeAndNothingIsSent) {
    const fs::path file = temp_home().home() / "chat.json";
    const auto state = load_support_chat_from(file, temp_home().home() / "no-such-random-source");
    EXPECT_TRUE(state->secret.empty());
    EXPECT_FALSE(fs::exists(file));

    // The server is up and configured, so an empty request list shows that the missing secret
    // stopped both calls, not a failed connection.
    ScopedCaTrust trust;
    FakeMakerServer fake;
    ScopedServerUrl setting(fake.base());
    Runtime runtime(1);
    state->input = "hello";
    run_until_complete(runtime, "poll", poll_support_chat(state));
    run_until_complete(runtime, "send", send_support_message(state));
    EXPECT_TRUE(fake.requests().empty());
    EXPECT_EQ(state->input, "hello");
    EXPECT_EQ(state->error, "нет связи с поддержкой");
    EXPECT_FALSE(state->sending);
}

// Poll and send against the fake through the one-base setting.
class SupportChatServerTest : public TempHomeTest {
  protected:
    SupportChatServerTest() { state_->secret = std::string(48, 'a'); }

    void poll() { run_until_complete(runtime_, "poll", poll_support_chat(state_)); }
    void send() { run_until_complete(runtime_, "send", send_support_message(state_)); }

    // Declaration order matters: setting_ needs the address of a fake_ that already exists, and
    // destruction runs in reverse, so runtime_ goes first while the state, the setting and the
    // server are still there.
    ScopedCaTrust trust_;
    FakeMakerServer fake_;
    ScopedServerUrl setting_{fake_.base()};
    std::shared_ptr<SupportChatState> state_ = std::make_shared<SupportChatState>();
    Runtime runtime_{2};
};

TEST_F(SupportChatServerTest, PollBringsRepliesAndCountsThoseAfterTheFirstWhileClosed) {
    fake_.add_support_reply("добрый день");
    poll();
    EXPECT_TRUE(state_->loaded);
    ASSERT_EQ(state_->messages.size(), 1u);
    EXPECT_TRUE(state_->messages[0].admin);
    EXPECT_EQ(state_->unread, 0u);

    const auto second = fake_.add_support_reply("ещё");
    poll();
    ASSERT_EQ(state_->messages.size(), 2u);
    EXPECT_EQ(state_->unread, 1u);

    const auto polls = fake_.requests_to("/api/chat/poll");
    ASSERT_EQ(polls.size(), 2u);
    EXPECT_EQ(polls[0].body, write_json_sorted(support_chat_body(state_->secret, 0)));
    // The second poll asks for what follows the newest message held; the fake numbers its replies
    // one by one, so second - 1 is the id of the first.
    EXPECT_EQ(polls[1].body, write_json_sorted(support_chat_body(state_->secret, second - 1)));
    EXPECT_FALSE(polls[0].header("Authorization").has_value());
}

TEST_F(SupportChatServerTest, SendPostsTheTrimmedTextAndMergesTheAnswer) {
    state_->input = "  вопрос\n";
    send();
    const auto sends = fake_.requests_to("/api/chat/send");
    ASSERT_EQ(sends.size(), 1u);
    auto body = support_chat_body(state_->secret, 0);
    body["text"] = "вопрос";
    EXPECT_EQ(sends[0].body, write_json_sorted(body));
    EXPECT_EQ(state_->input, "");
    EXPECT_FALSE(state_->sending);
    ASSERT_EQ(state_->messages.size(), 1u);
    EXPECT_EQ(state_->messages[0].text, "вопрос");
    EXPECT_FALSE(state_->messages[0].admin);
}

TEST_F(SupportChatServerTest, BlankInputOrASendInFlightSendsNothing) {
    state_->input = " \n\t ";
    send();
    EXPECT_EQ(state_->input, " \n\t ");
    state_->input = "x";
    state_->sending = true;
    send();
    EXPECT_EQ(state_->input, "x");
    EXPECT_TRUE(fake_.requests().empty());
}

TEST_F(SupportChatServerTest, TextTypedDuringASendSurvivesIt) {
    fake_.set_support_send_delay(300ms);
    state_->input = "первое";
    TaskHandle task = spawn(runtime_, "send", send_support_message(state_));
    // The request has arrived but its answer is held back for 300 ms, so the edit below falls
    // inside the send.
    ASSERT_TRUE(fake_.http().wait_for_requests(1, 5s));
    {
        std::lock_guard lock(state_->mutex);
        EXPECT_TRUE(state_->sending);
        state_->input = "первое и второе";
    }
    task.join();
    // The input no longer equals the text that was sent, so it is not cleared, even though the
    // message itself went through.
    EXPECT_EQ(state_->input, "первое и второе");
    EXPECT_FALSE(state_->sending);
    EXPECT_EQ(state_->messages.size(), 1u);
}

TEST_F(SupportChatServerTest, AFailedSendKeepsTheTextAndTheNextGoodOneClearsTheError) {
    fake_.route("/api/chat/send", [](const RecordedRequest&) {
        return FakeResponse{.status = 429, .body = R"({"error":"слишком часто"})"};
    });
    state_->input = "раз";
    send();
    EXPECT_EQ(state_->error, "слишком часто");
    EXPECT_EQ(state_->input, "раз");
    EXPECT_FALSE(state_->sending);

    // Routing the same path again replaces the handler; the input kept from the failed send is
    // what goes out this time.
    fake_.route("/api/chat/send", [](const RecordedRequest&) {
        return FakeResponse{.status = 200, .body = R"({"messages":[{"id":1,"text":"раз"}]})"};
    });
    send();
    EXPECT_EQ(state_->error, "");
    EXPECT_EQ(state_->input, "");
}

// Unlike a failed send, a failed poll shows no error. loaded stays false, so the next good reply
// still counts as the first and raises no unread.
TEST_F(SupportChatServerTest, PollFailuresLeaveTheStateAlone) {
    fake_.route("/api/chat/poll", [](const RecordedRequest&) {
        return FakeResponse{.status = 500, .body = R"({"error":"x"})"};
    });
    poll();
    EXPECT_FALSE(state_->loaded);
    EXPECT_EQ(state_->error, "");
}

TEST_F(SupportChatServerTest, LoopPollsEveryTickWhileOpenAndEveryEighthWhileClosed) {
    constexpr auto tick = 100ms;
    TaskHandle loop = spawn(runtime_, "loop", support_chat_poll_loop(state_, tick));
    // Closed: the first poll at once, the next only eight ticks later.
    ASSERT_TRUE(fake_.http().wait_for_requests(2, 5s));
    auto polls = fake_.requests();
    // With a tick of 100 ms this is a gap of at least 800 ms.
    EXPECT_GE(polls[1].arrived - polls[0].arrived, 8 * tick);
    {
        std::lock_guard lock(state_->mutex);
        state_->open = true;
    }
    // Six more polls within 4 s: about 0.6 s while open, at least 4.8 s had it stayed closed.
    EXPECT_TRUE(fake_.http().wait_for_requests(8, 4s));
    // The loop is stopped from outside; join then waits until it has ended, so loaded can be read
    // below without the mutex.
    loop.abort();
    loop.join();
    EXPECT_TRUE(loop.finished());
    EXPECT_TRUE(state_->loaded);
}

}  // namespace
}  // namespace dudovevo
