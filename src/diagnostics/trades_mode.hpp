#pragma once

#include <boost/asio/awaitable.hpp>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "core/runtime.hpp"
#include "pnl/closed_trade.hpp"
#include "sessions/vornex_web_session.hpp"

namespace dudovevo {

// One closed trade as the probe prints it, its close in UTC+3 whatever the local-time setting says.
std::string closed_trade_line(const ClosedTrade& trade);

// The fills of the last 14 days folded into closed trades: the counts line and the 15 newest trades,
// handed to `print` together. A failed or unreadable fill reply counts as no fills; a failed
// instrument list leaves every contract size at 1. No error text is printed.
boost::asio::awaitable<void> run_trades(std::shared_ptr<VornexWebClient> client,
                                        std::function<void(std::string)> print);

// `--trades` on the process's web session, to standard output; the exit status is 0.
int run_trades_mode(Runtime& rt, std::span<const std::string> args);

}  // namespace dudovevo
