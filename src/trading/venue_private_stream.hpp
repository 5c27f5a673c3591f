#pragma once

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "account/refresh_flag.hpp"
#include "core/log.hpp"
#include "core/result.hpp"
#include "core/venue_id.hpp"
#include "sessions/venue_client.hpp"
#include "trading/private_streams.hpp"
#include "transport/websocket.hpp"

namespace dudovevo {

// The waits of the generic venue stream; tests shorten them.
struct VenueStreamTimings {
    std::chrono::microseconds second{1'000'000};  // one second of the plan's keep-alive period
    std::chrono::milliseconds cdc_sign_in_delay{1000};
    std::chrono::milliseconds after_first_message{500};
    std::chrono::milliseconds between_runs{5000};
    // The idle rule of the socket is the run's read deadline: a half-open connection is noticed.
    WsTimeouts socket{};
};

// One received text: heartbeats answered (the reply is returned), the venue's refusals logged as
// "{}: поток событий: {}", and for an account event the status line (once per task) and a refresh.
std::optional<std::string> handle_private_message(VenueId venue, std::string_view text,
                                                  RefreshFlag& refresh_requested,
                                                  const std::shared_ptr<LogBuffer>& log, bool& status_logged);

// One connection of the venue's private stream, until it breaks: always an error ("stream ended",
// "closed by server", or the failing step's text, never with a listen key or token in it).
boost::asio::awaitable<Result<void>> run_venue_private_stream(std::shared_ptr<VenueClient> client,
                                                              PrivateStreamContext context,
                                                              bool& status_logged,
                                                              VenueStreamTimings timings);

// True for the venues whose generic client runs a private stream.
bool venue_runs_private_stream(VenueId venue);

// The supervisor: for a venue that runs a stream, runs it for ever, writing "{} private stream: {}"
// to standard error after each failed run and pausing between runs; for any other it ends at once.
boost::asio::awaitable<void> venue_private_stream_task(std::shared_ptr<VenueClient> client,
                                                       PrivateStreamContext context,
                                                       VenueStreamTimings timings = {});

}  // namespace dudovevo
