#pragma once

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/runtime.hpp"
#include "services/support_chat.hpp"

namespace dudovevo {

// Polls the support chat, sends `message` when one is given (a blank one sends nothing), then
// prints the conversation ("support:" or "me:     " before each text) and the error line, if any.
boost::asio::awaitable<void> run_chat_mode(std::shared_ptr<SupportChatState> state,
                                           std::optional<std::string> message);

// `--chat [MESSAGE]`: args[0] is the option itself; later arguments are ignored. The exit status
// is always 0.
int chat_mode(Runtime& rt, std::span<const std::string> args);

}  // namespace dudovevo
