/*
 * Holds one exchange with the support chat and prints the conversation. Everything passes through
 * the shared SupportChatState: polling and sending work on it, and the final messages and error
 * are copied out of it.
 */
#include "diagnostics/chat_mode.hpp"

#include <mutex>
#include <utility>
#include <vector>

#include "core/task.hpp"
#include "diagnostics/console_out.hpp"

namespace dudovevo {

namespace {

namespace asio = boost::asio;

}  // namespace

asio::awaitable<void> run_chat_mode(std::shared_ptr<SupportChatState> state,
                                    std::optional<std::string> message) {
    co_await poll_support_chat(state);
    if (message) {
        {
            // The text is handed over through the state's input field. The inner scope releases
            // the mutex before the co_await, as a lock must not be held across a suspension.
            std::lock_guard lock(state->mutex);
            state->input = std::move(*message);
        }
        co_await send_support_message(state);
    }
    std::vector<SupportMessage> messages;
    std::string error;
    {
        std::lock_guard lock(state->mutex);
        messages = state->messages;
        error = state->error;
    }
    // Both labels are nine characters wide, so the texts line up.
    for (const SupportMessage& m : messages) print_line((m.admin ? "support: " : "me:      ") + m.text);
    if (!error.empty()) print_line("error: " + error);
}

int chat_mode(Runtime& rt, std::span<const std::string> args) {
    std::optional<std::string> message;
    if (args.size() > 1) message = args[1];
    run_until_complete(rt, "chat", run_chat_mode(load_support_chat(), std::move(message)));
    return 0;
}

}  // namespace dudovevo
