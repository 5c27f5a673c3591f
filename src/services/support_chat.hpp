#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dudovevo {

struct SupportMessage {
    std::string text;
    std::int64_t id = 0;
    std::int64_t at = 0;  // epoch ms, UTC
    bool admin = false;   // written by the support team
};

// The conversation with the support team, shared by the window, the frame and the chat tasks. Lock
// `mutex` only to copy in or out, to merge or while drawing; never across a request.
struct SupportChatState {
    std::mutex mutex;
    std::string secret;                    // empty: no identity could be made, nothing is sent
    std::vector<SupportMessage> messages;  // ascending by id, each id once
    std::string input;                     // the window's text box
    std::string error;                     // of the last failed send
    std::uint64_t unread = 0;              // team replies merged while the window was closed
    bool sending = false;
    bool open = false;    // the window is shown; written by the frame
    bool loaded = false;  // a reply has been merged
};

inline constexpr std::chrono::milliseconds kSupportPollTick{4'000};
// While the window is closed only every this many ticks polls.
inline constexpr std::uint32_t kSupportClosedEvery = 8;

// data_dir()/chat.json; none without a data folder.
std::optional<std::filesystem::path> support_chat_path();

// The identity from chat.json, or a new one from the system's random source (and chat.json written).
std::shared_ptr<SupportChatState> load_support_chat();

// The same with the file and the random source given. A secret of at least 32 bytes in the file is
// kept as it is; otherwise 24 random bytes in lower-case hex make a new one, written owner-only. When
// the random source cannot be read no identity is made: the secret stays empty and the file alone.
std::shared_ptr<SupportChatState> load_support_chat_from(const std::optional<std::filesystem::path>& file,
                                                         const std::filesystem::path& random_source);

// {"after", "device", "secret"}; a send adds "text".
boost::json::object support_chat_body(std::string_view secret, std::int64_t after);

// The caller holds the state's lock.
void merge_support_messages(SupportChatState& state, const boost::json::value& reply);

// One poll; failures leave the state as it was.
boost::asio::awaitable<void> poll_support_chat(std::shared_ptr<SupportChatState> state);

// Polls every tick while the window is open, every eighth tick while it is closed, the first at once.
// Runs until aborted.
boost::asio::awaitable<void> support_chat_poll_loop(std::shared_ptr<SupportChatState> state,
                                                    std::chrono::milliseconds tick = kSupportPollTick);

// Sends the trimmed input; does nothing when it is blank or a send is in flight.
boost::asio::awaitable<void> send_support_message(std::shared_ptr<SupportChatState> state);

}  // namespace dudovevo
