#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dudovevo {

struct CommunityRoom {
    std::string id;
    std::string title;
};

struct CommunityMessage {
    std::string nick;
    std::string text;
    std::int64_t id = 0;
    std::int64_t at = 0;  // epoch ms, UTC
};

// The rooms and the selected room's messages, shared by the panel, the frame and the chat tasks.
// Lock `mutex` only to copy in or out, to merge or while drawing; never across a request.
struct CommunityState {
    std::mutex mutex;
    std::vector<CommunityRoom> rooms;
    std::string room;                        // the selected room's id
    std::vector<CommunityMessage> messages;  // of that room, ascending by id, at most kCommunityKeep
    std::string input;                       // the panel's text box
    std::string error;                       // of the last failed poll or send
    bool sending = false;
    bool visible = false;  // the panel is shown; written by the frame
};

inline constexpr std::size_t kCommunityKeep = 400;
inline constexpr std::chrono::milliseconds kCommunityPollTick{3'000};

// The account's session token as it is now; empty when signed out. Called without any lock of ours
// held; it takes the account's own lock to copy the token.
using SessionTokenSource = std::function<std::string()>;

// The built-in rooms ("general" selected), everything else empty.
std::shared_ptr<CommunityState> new_community_state();

// The caller holds the state's lock.
void merge_community_reply(CommunityState& state, const boost::json::value& reply);

// One poll of the selected room; an answer for a room no longer selected is dropped. Without a token
// nothing is sent.
boost::asio::awaitable<void> poll_community(std::shared_ptr<CommunityState> state, std::string token);

// While the panel is visible and a token is held, polls every tick, the first at once. Runs until
// aborted.
boost::asio::awaitable<void> community_poll_loop(std::shared_ptr<CommunityState> state,
                                                 SessionTokenSource token,
                                                 std::chrono::milliseconds tick = kCommunityPollTick);

// Sends the trimmed input to the selected room; does nothing when it is blank, a send is in flight or
// there is no token.
boost::asio::awaitable<void> send_community_message(std::shared_ptr<CommunityState> state, std::string token);

}  // namespace dudovevo
