#pragma once

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <string>

#include "core/runtime.hpp"
#include "market/book_state.hpp"
#include "venues/binance/feed_config.hpp"

namespace dudovevo {

// The depth of a Binance-style venue: the diff stream, a 1000-level snapshot and the update-id chain
// between them, resynchronised from scratch 2 s after any failure. Starts the trade feed of the same
// book once and aborts it when it is itself aborted. `config` is one of binance_feed_configs().
boost::asio::awaitable<void> run_binance_depth_feed(Runtime& rt, std::string symbol,
                                                    const BinanceFeedConfig& config,
                                                    std::shared_ptr<SharedBook> book);

// Trades, mark price (futures) and latency of the same venue and symbol.
boost::asio::awaitable<void> run_binance_trade_feed(std::string symbol, const BinanceFeedConfig& config,
                                                    std::shared_ptr<SharedBook> book);

// run_binance_depth_feed on binance_usdm, for the book probe.
boost::asio::awaitable<void> start_binance_usdm_feed(Runtime& rt, std::string symbol,
                                                     std::shared_ptr<SharedBook> book);

}  // namespace dudovevo
