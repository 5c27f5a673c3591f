#pragma once

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/runtime.hpp"
#include "services/account_state.hpp"

namespace dudovevo {

// None, or Some(Profile { email: "…", nick: "…", chat_banned: false }).
std::string account_profile_debug(const std::optional<AccountProfile>& profile);

// `--account EMAIL PASSWORD [NICK]` holds a password on the command line: once it has been read,
// its bytes in argv are overwritten, so the process list stops showing it. Any other command line
// is left alone.
void hide_account_password(int argc, char** argv);

// Logs in with two arguments, registers with three, else refreshes the profile; then, with a
// session held, prints the "general" room of the community chat, and last the profile line. The
// password's copies are wiped once the request has been sent.
boost::asio::awaitable<void> run_account_mode(std::shared_ptr<AccountState> state,
                                              std::vector<std::string> args);

// `--account [...]`: args[0] is the option itself. The exit status is always 0.
int account_mode(Runtime& rt, std::span<const std::string> args);

}  // namespace dudovevo
