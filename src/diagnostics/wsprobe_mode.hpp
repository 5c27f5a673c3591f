#pragma once

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <span>
#include <string>

#include "core/runtime.hpp"

namespace dudovevo {

// How long one probe may take.
struct WsProbeLimits {
    std::chrono::milliseconds overall{8'000};  // connect, send and collection together
    std::chrono::milliseconds window{4'000};   // collection, from the end of the send
    std::chrono::milliseconds wait{500};       // one wait for the next message
};

// One probe argument, "URL" or "URL SEND text": connects straight to the URL (no proxy), sends the
// text as one text frame, counts the messages of the collection window and returns the two lines
// to print: the argument, then "   -> " and the outcome
// (Ok(Ok((n, "preview"))), Ok(Err("error")) or Err(Elapsed(()))). Each message is appended as one
// line to the file that WSDUMP names, when it is set.
boost::asio::awaitable<std::string> probe_websocket(std::string argument, WsProbeLimits limits);

// `--wsprobe [URL[ SEND text]]...`: `args` are the mode's arguments, its option first. Probes each
// further argument in turn, printing its block to standard output as soon as it is done.
int run_wsprobe_mode(Runtime& rt, std::span<const std::string> args);

}  // namespace dudovevo
