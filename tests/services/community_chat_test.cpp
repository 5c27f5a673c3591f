/*
 * Checks how a server reply is merged into the shared chat state, and how the poll, send and loop
 * tasks carry that state to a fake server and back. The first tests call merge_community_reply
 * directly; the fixture's tests run whole tasks, which build a request from the state and merge
 * the answer into it. A test that changes the state while a task is running takes its mutex;
 * before a task starts or after it has been joined, plain access is enough.
 */
#include "services/community_chat.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <boost/json/parse.hpp>
#include <chrono>
#include <thread>

#include "core/json.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "support/fake_maker_server.hpp"
#include "support/test_ca.hpp"

namespace dudovevo {
namespace {

using namespace std::chrono_literals;
namespace json = boost::json;

// Keeps the order of the messages, so comparing the result checks the sorting as well as the
// content.
std::vector<std::int64_t> ids(const CommunityState& s) {
    std::vector<std::int64_t> out;
    for (const auto& m : s.messages) out.push_back(m.id);
    return out;
}

std::vector<std::string> room_ids(const CommunityState& s) {
    std::vector<std::string> out;
    for (const auto& r : s.rooms) out.push_back(r.id);
    return out;
}

// These rooms are there before any server has answered, with the first one selected, and they stay
// until a reply brings a room list that is not empty.
TEST(CommunityMerge, StartsWithTheBuiltInRooms) {
    const auto s = new_community_state();
    ASSERT_EQ(s->rooms.size(), 3u);
    EXPECT_EQ(s->rooms[0].id, "general");
    EXPECT_EQ(s->rooms[0].title, "Общий");
    EXPECT_EQ(s->rooms[1].id, "ideas");
    EXPECT_EQ(s->rooms[1].title, "Сделки и идеи");
    EXPECT_EQ(s->rooms[2].id, "help");
    EXPECT_EQ(s->rooms[2].title, "Вопросы");
    EXPECT_EQ(s->room, "general");
    EXPECT_TRUE(s->messages.empty() && s->input.empty() && s->error.empty());
    EXPECT_FALSE(s->sending || s->visible);
}

// Messages are matched by id: held 5 plus 9, 2 and 5 gives 2, 5, 9, with the second 5 dropped. A
// missing id counts as 0, so two messages without one collapse into one. Removals apply after
// additions, which is why an id that is in both lists of a reply ends up gone.
TEST(CommunityMerge, EdgeCasesOfAReply) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> held;
        const char* reply;
        std::vector<std::string> rooms;
        std::vector<std::int64_t> ids;
    };
    const std::vector<std::string> built_in = {"general", "ideas", "help"};
    const Case cases[] = {
        {"an empty room list keeps the rooms", {}, R"({"rooms":[]})", built_in, {}},
        {"a room list that is not an array keeps them", {}, R"({"rooms":{"id":"x"}})", built_in, {}},
        {"one room replaces all three", {}, R"({"rooms":[{"id":"only","title":"Один"}]})", {"only"}, {}},
        {"a room that is not an object has no id", {}, R"({"rooms":[5,{"id":"b"}]})", {"", "b"}, {}},
        {"removed deletes a held message", {1, 2, 3}, R"({"removed":[2]})", built_in, {1, 3}},
        {"a float in removed is ignored", {1, 2, 3}, R"({"removed":[2.0,"3"]})", built_in, {1, 2, 3}},
        {"new ones are sorted in", {5}, R"({"messages":[{"id":9},{"id":2},{"id":5}]})", built_in, {2, 5, 9}},
        {"missing ids: one message with id 0",
         {},
         R"({"messages":[{"text":"a"},{"text":"b"}]})",
         built_in,
         {0}},
        {"a missing id when 0 is held is skipped", {0}, R"({"messages":[{"nick":"n"}]})", built_in, {0}},
        {"added and removed in one reply",
         {},
         R"({"messages":[{"id":1},{"id":2}],"removed":[1]})",
         built_in,
         {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = new_community_state();
        for (auto id : c.held) s->messages.push_back({"n", "t", id, 0});
        merge_community_reply(*s, json::parse(c.reply));
        EXPECT_EQ(room_ids(*s), c.rooms);
        EXPECT_EQ(ids(*s), c.ids);
        EXPECT_EQ(s->room, "general");  // never changed by a reply
    }
}

// 399 held and 5 new make 404 messages. The cap of 400 cuts the four with the lowest ids, 1 to 4,
// so the list starts at 5.
TEST(CommunityMerge, KeepsTheNewestFourHundred) {
    const auto s = new_community_state();
    for (std::int64_t id = 1; id <= 399; ++id) s->messages.push_back({"n", "t", id, 0});
    json::array fresh;
    for (std::int64_t id = 400; id <= 404; ++id) fresh.push_back(json::object{{"id", id}});
    merge_community_reply(*s, json::object{{"messages", fresh}});
    ASSERT_EQ(s->messages.size(), 400u);
    EXPECT_EQ(s->messages.front().id, 5);
    EXPECT_EQ(s->messages.back().id, 404);
}

// In the second message nick, text and at have the wrong kind: a number, a null and a float. Each
// falls back to empty or 0 on its own, and the message itself is kept.
TEST(CommunityMerge, ReadsTheMembersOfAMessage) {
    const auto s = new_community_state();
    merge_community_reply(*s, json::parse(R"({"messages":[{"id":4,"nick":"abc","text":"hi","at":99},
                                                          {"id":5,"nick":1,"text":null,"at":1.5}]})"));
    ASSERT_EQ(s->messages.size(), 2u);
    EXPECT_EQ(s->messages[0].nick, "abc");
    EXPECT_EQ(s->messages[0].text, "hi");
    EXPECT_EQ(s->messages[0].at, 99);
    EXPECT_EQ(s->messages[1].nick, "");
    EXPECT_EQ(s->messages[1].text, "");
    EXPECT_EQ(s->messages[1].at, 0);
}

class CommunityServerTest : public ::testing::Test {
  protected:
    void poll(std::string token = "fake-session-token") {
        run_until_complete(runtime_, "poll", poll_community(state_, std::move(token)));
    }
    void send(std::string token = "fake-session-token") {
        run_until_complete(runtime_, "send", send_community_message(state_, std::move(token)));
    }
    // The poll loop every 10 ms, with a token source that gives `token` and counts how often it was asked.
    TaskHandle start_loop(std::string token) {
        // The token source captures this, and the loop does not end by itself, so a test must
        // abort and join the handle before the fixture is destroyed.
        return spawn(runtime_, "loop",
                     community_poll_loop(
                         state_,
                         [this, token] {
                             // Counting the calls lets a test wait until the loop has gone round
                             // several times, instead of sleeping for a guessed time. The counter
                             // is atomic because the loop runs on the runtime while the test
                             // thread reads it.
                             ++asked_;
                             return token;
                         },
                         10ms));
    }

    // The order matters: setting_ needs the address of fake_, and runtime_ comes last so that it
    // is destroyed first, while the state and the counter its tasks use still exist.
    ScopedCaTrust trust_;
    FakeMakerServer fake_;
    ScopedServerUrl setting_{fake_.base()};
    std::shared_ptr<CommunityState> state_ = new_community_state();
    std::atomic<int> asked_{0};
    Runtime runtime_{2};
};

// "after" tells the server what is already held: 0 for the empty state, then the id of the first
// message. The message in "help" must not arrive, since the request names "general". The server's
// two rooms replace the three built-in ones.
TEST_F(CommunityServerTest, PollBringsTheRoomAndSendsAfterAndRoom) {
    fake_.set_rooms({{"general", "Общий"}, {"off", "Флуд"}});
    const auto first = fake_.add_community_message("general", "abc", "привет");
    fake_.add_community_message("help", "x", "не сюда");
    poll();
    EXPECT_EQ(ids(*state_), std::vector<std::int64_t>{first});
    EXPECT_EQ(room_ids(*state_), (std::vector<std::string>{"general", "off"}));
    poll();
    const auto polls = fake_.requests_to("/api/community/poll");
    ASSERT_EQ(polls.size(), 2u);
    EXPECT_EQ(polls[0].body, R"({"after":0,"room":"general"})");
    EXPECT_EQ(polls[1].body, R"({"after":)" + std::to_string(first) + R"(,"room":"general"})");
    EXPECT_EQ(polls[0].header("Authorization"), "Bearer fake-session-token");
}

TEST_F(CommunityServerTest, NoTokenNoRequest) {
    // Input and visibility are set so that the token is the one thing missing; otherwise the
    // requests could be absent for another reason.
    state_->input = "text";
    state_->visible = true;
    poll("");
    send("");
    TaskHandle loop = start_loop("");
    while (asked_ < 5) std::this_thread::sleep_for(5ms);
    // The join has to come before the checks below, which read the state without its mutex.
    loop.abort();
    loop.join();
    EXPECT_TRUE(fake_.requests().empty());
    EXPECT_EQ(state_->input, "text");
}

// The loop asks for the token even while hidden, so five calls stand for rounds in which a request
// could have gone out.
TEST_F(CommunityServerTest, LoopPollsOnlyWhileVisibleWithAToken) {
    TaskHandle loop = start_loop("fake-session-token");
    while (asked_ < 5) std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(fake_.requests().empty());  // hidden
    {
        // The loop reads this flag on another thread, so the change needs the mutex.
        std::lock_guard lock(state_->mutex);
        state_->visible = true;
    }
    // Two requests and not one, to show that the loop keeps polling after its first answer.
    EXPECT_TRUE(fake_.http().wait_for_requests(2, 5s));
    loop.abort();
    loop.join();
}

TEST_F(CommunityServerTest, AnAnswerForTheFormerRoomIsDropped) {
    fake_.add_community_message("general", "abc", "старое");
    // Leaves 300 ms in which the room can be changed while the answer is under way.
    fake_.set_room_delay("general", 300ms);
    TaskHandle task = spawn(runtime_, "poll", poll_community(state_, "fake-session-token"));
    // The request for "general" must have left before the room changes. Otherwise the task could
    // read "help" from the state, and there would be no outdated answer to drop.
    ASSERT_TRUE(fake_.http().wait_for_requests(1, 5s));
    {
        std::lock_guard lock(state_->mutex);
        state_->room = "help";
        state_->messages.clear();
    }
    task.join();
    // The outdated answer is dropped silently: nothing is merged and no error is set.
    EXPECT_TRUE(state_->messages.empty());
    EXPECT_EQ(state_->error, "");
}

// The text is trimmed for sending, and the request carries "after" and "room" like a poll, so its
// reply is merged the same way. Success clears the input and the old error.
TEST_F(CommunityServerTest, SendMergesAndClearsOrKeepsTheInput) {
    state_->input = " всем привет ";
    state_->error = "старая ошибка";
    send();
    const auto sends = fake_.requests_to("/api/community/send");
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].body, R"({"after":0,"room":"general","text":"всем привет"})");
    EXPECT_EQ(state_->input, "");
    EXPECT_EQ(state_->error, "");
    ASSERT_EQ(state_->messages.size(), 1u);
    EXPECT_EQ(state_->messages[0].text, "всем привет");

    // After a refusal the text stays in the input, so the user can send it again, and sending is
    // reset so that the state does not look busy for good.
    state_->input = "ещё";
    send("wrong-token");
    EXPECT_EQ(state_->error, "войдите в аккаунт");
    EXPECT_EQ(state_->input, "ещё");
    EXPECT_FALSE(state_->sending);
}

// Unlike a successful send, a good poll leaves the error in place, so a message about a failure is
// not wiped by the next poll in the background.
TEST_F(CommunityServerTest, AFailedPollSetsTheErrorAndAGoodPollKeepsIt) {
    poll("wrong-token");
    EXPECT_EQ(state_->error, "войдите в аккаунт");
    poll();
    EXPECT_EQ(state_->error, "войдите в аккаунт");
    // This value leaves no base to ask, so the poll fails without a connection and the new text
    // replaces the old error.
    ScopedServerUrl nowhere("/");
    poll();
    EXPECT_EQ(state_->error, "нет связи с сервером");
}

}  // namespace
}  // namespace dudovevo
