/*
 * Keeps the community chat in step with the server by polling the selected room and sending the
 * typed message. Both requests copy what they need under the state's lock, release it for the
 * exchange, then lock again to store an error or merge the reply. The merge keeps messages unique,
 * sorted by id and bounded in number, and the next request takes its "after" value from the last
 * of them. Since the user may switch rooms during an exchange, a reply is merged only if its room
 * is still selected.
 */
#include "services/community_chat.hpp"

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json/object.hpp>
#include <unordered_set>
#include <utility>

#include "core/json.hpp"
#include "core/json_int64.hpp"
#include "core/text.hpp"
#include "services/own_server.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
namespace json = boost::json;

std::string text_member(const json::value& v, std::string_view key) {
    const auto* m = json_member(v, key);
    return m != nullptr && m->is_string() ? std::string(m->get_string()) : std::string();
}

// Relies on the ascending order left by the merge: the last message has the highest id. An empty
// list gives 0.
std::int64_t last_id(const CommunityState& state) {
    return state.messages.empty() ? 0 : state.messages.back().id;
}

}  // namespace

std::shared_ptr<CommunityState> new_community_state() {
    auto state = std::make_shared<CommunityState>();
    state->rooms = {{"general", "Общий"}, {"ideas", "Сделки и идеи"}, {"help", "Вопросы"}};
    state->room = "general";
    return state;
}

void merge_community_reply(CommunityState& state, const boost::json::value& reply) {
    if (const auto* rooms = json_member(reply, "rooms"); rooms != nullptr && rooms->is_array()) {
        // An empty room list is ignored, so the rooms already shown stay.
        if (!rooms->get_array().empty()) {
            std::vector<CommunityRoom> list;
            for (const auto& element : rooms->get_array()) {
                list.push_back({text_member(element, "id"), text_member(element, "title")});
            }
            state.rooms = std::move(list);
        }
    }
    if (const auto* messages = json_member(reply, "messages"); messages != nullptr && messages->is_array()) {
        std::unordered_set<std::int64_t> held;
        for (const auto& m : state.messages) held.insert(m.id);
        for (const auto& element : messages->get_array()) {
            const std::int64_t id = json_int64(json_member(element, "id")).value_or(0);
            // Skips ids already held as well as repeats within this reply; the copy that came
            // first stays unchanged. Entries without a readable id count as 0, so at most one of
            // them is held.
            if (!held.insert(id).second) continue;
            state.messages.push_back({text_member(element, "nick"), text_member(element, "text"), id,
                                      json_int64(json_member(element, "at")).value_or(0)});
        }
    }
    // Runs after the additions, so a message that is both listed and removed in one reply does not
    // remain.
    if (const auto* removed = json_member(reply, "removed"); removed != nullptr && removed->is_array()) {
        std::unordered_set<std::int64_t> gone;
        for (const auto& element : removed->get_array()) {
            if (const auto id = json_int64(&element)) gone.insert(*id);
        }
        if (!gone.empty()) {
            std::erase_if(state.messages, [&gone](const CommunityMessage& m) { return gone.contains(m.id); });
        }
    }
    if (state.messages.size() >= 2) {
        // Has to come before the trimming below, which takes the front of the list to be the
        // oldest ids.
        std::stable_sort(state.messages.begin(), state.messages.end(),
                         [](const CommunityMessage& a, const CommunityMessage& b) { return a.id < b.id; });
    }
    if (state.messages.size() > kCommunityKeep) {
        // With 405 messages and a limit of 400 the five lowest ids are dropped.
        const auto excess = static_cast<std::ptrdiff_t>(state.messages.size() - kCommunityKeep);
        state.messages.erase(state.messages.begin(), state.messages.begin() + excess);
    }
}

boost::asio::awaitable<void> poll_community(std::shared_ptr<CommunityState> state, std::string token) {
    if (token.empty()) co_return;
    std::string room;
    json::object body;
    {
        std::lock_guard lock(state->mutex);
        room = state->room;
        // Room and last id are read under one lock, so they belong together.
        body = json::object{{"after", last_id(*state)}, {"room", room}};
    }
    auto reply = co_await read_community_reply("/api/community/poll", std::move(body), std::move(token));
    std::lock_guard lock(state->mutex);
    if (!reply) {
        state->error = reply.error().text;
        co_return;
    }
    // After a room change the held messages are another room's, and merging would mix the two.
    if (state->room == room) merge_community_reply(*state, *reply);
}

boost::asio::awaitable<void> community_poll_loop(std::shared_ptr<CommunityState> state,
                                                 SessionTokenSource token, std::chrono::milliseconds tick) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    for (;;) {
        bool visible = false;
        {
            std::lock_guard lock(state->mutex);
            visible = state->visible;
        }
        // Taken after the community lock is let go: the two locks are never held together.
        std::string current = token ? token() : std::string();
        if (visible && !current.empty()) co_await poll_community(state, std::move(current));
        // Set only after the poll has finished, so polls of one loop do not overlap and a slow
        // reply pushes the next one back.
        timer.expires_after(tick);
        auto [ec] = co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
        if (ec) co_return;  // aborted
    }
}

boost::asio::awaitable<void> send_community_message(std::shared_ptr<CommunityState> state,
                                                    std::string token) {
    if (token.empty()) co_return;
    std::string text;
    std::string room;
    json::object body;
    {
        std::lock_guard lock(state->mutex);
        text = std::string(trim_white_space(state->input));
        if (text.empty() || state->sending) co_return;
        // Set under the same lock as the check above, so two quick sends cannot both pass it.
        state->sending = true;
        room = state->room;
        body = json::object{{"after", last_id(*state)}, {"room", room}, {"text", text}};
    }
    auto reply = co_await read_community_reply("/api/community/send", std::move(body), std::move(token));
    std::lock_guard lock(state->mutex);
    // Cleared before the reply is examined, so a failed send can be tried again.
    state->sending = false;
    if (!reply) {
        state->error = reply.error().text;
        co_return;
    }
    // Clears the box only if it still holds what was sent. After sending "hi", a box with "hi " is
    // emptied, while "hi all" typed meanwhile is kept.
    if (trim_white_space(state->input) == text) state->input.clear();
    state->error.clear();
    if (state->room == room) merge_community_reply(*state, *reply);
}

}  // namespace dudovevo
