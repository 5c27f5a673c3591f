#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "core/runtime.hpp"
#include "sessions/vornex_cookie.hpp"
#include "sessions/vornex_web_session.hpp"

namespace dudovevo {

// The session's secret values: every c_token of the full cookie and the session's own, the device,
// and every value of the full cookie long enough to be a secret.
std::vector<std::string> vornex_session_secrets(const VornexSession& session);

// The text with every secret replaced by "***", longest first, so that no part of one stays behind.
std::string hide_secrets(std::string_view text, std::span<const std::string> secrets);

// "token #{i} {variant}: " with "OK " and the body's first 60 characters, or the error's first 120.
std::string check_token_line(std::size_t index, bool minimal_cookie, const Result<VornexReply>& reply,
                             std::span<const std::string> secrets);
// "{name}: OK {ms} ms {body}" with the whole body, or "{name}: ERROR " and the error's first 400
// characters.
std::string check_endpoint_line(std::string_view name, const Result<VornexReply>& reply,
                                std::span<const std::string> secrets);

// Tries each c_token of the saved full cookie with the full and with a minimal cookie on the open
// orders, puts the saved session back, then asks five endpoints; each group of lines goes to `print`
// once it is complete. No printed line holds a token, cookie or device value.
boost::asio::awaitable<void> run_check(std::shared_ptr<VornexWebClient> client,
                                       std::function<void(std::string)> print);

// `--check` on the process's web session, to standard output; the exit status is 0.
int run_check_mode(Runtime& rt, std::span<const std::string> args);

}  // namespace dudovevo
