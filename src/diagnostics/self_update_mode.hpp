#pragma once

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <span>
#include <string>

#include "core/runtime.hpp"
#include "services/update_install.hpp"
#include "services/update_state.hpp"

namespace dudovevo {

// The check, then the install when it found a newer release; it never relaunches.
boost::asio::awaitable<void> run_self_update_mode(std::shared_ptr<UpdateState> state, InstallSetup setup);

// "version 0.4.2 | {status} | installed into {None or Some(\"path\")}\n".
std::string self_update_line(const UpdateFields& fields);

// `--self-update`: a fresh state, the mode's task with the built-in key and the running bundle, then
// the line on standard output. The exit status is always 0.
int self_update_mode(Runtime& rt, std::span<const std::string> args);

}  // namespace dudovevo
