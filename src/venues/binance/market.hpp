#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "market/book_state.hpp"
#include "venues/binance/feed_config.hpp"

namespace boost::json {
class value;
}

namespace dudovevo {

// Contracts to coins for binance_coinm: 100 for the BTCUSD contracts, 10 for every other.
double binance_contract_value(std::string_view symbol);

// The symbol is typed by the user: in the URLs below it is percent-encoded, so that no character of
// it can end the query value or add a stream. Plain symbols come out as they are.

// The combined diff-depth stream of the symbol (lower case).
std::string binance_depth_stream_url(const BinanceFeedConfig& config, std::string_view symbol);
// The combined aggregated-trade stream, with the 1 s mark price on the futures rows.
std::string binance_trade_stream_url(const BinanceFeedConfig& config, std::string_view symbol);
// The REST depth snapshot of 1000 levels (the symbol as given).
std::string binance_snapshot_url(const BinanceFeedConfig& config, std::string_view symbol);

// Where one depth session stands in the venue's update-id chain.
struct BinanceDepthChain {
    std::uint64_t snapshot_id = 0;  // "lastUpdateId" of the session's snapshot
    bool synced = false;            // an event has been accepted since the snapshot
    std::uint64_t last_final_id = 0;
};

// The steps below expect the caller to hold the book's mutex.

// Replaces both sides with the snapshot reply and marks the book live; the chain starts unsynced at
// its "lastUpdateId". Fails, leaving the book alone, when that is not a non-negative integer.
Result<BinanceDepthChain> apply_binance_snapshot(const boost::json::value& reply,
                                                 const BinanceFeedConfig& config, std::string_view symbol,
                                                 BookState& book);

// One message of the depth stream: applies a diff event that continues the chain, skips other events
// and those older than the snapshot, and fails when the chain is broken (the session must resync).
Result<void> apply_binance_depth_message(const boost::json::value& message, BinanceDepthChain& chain,
                                         const BinanceFeedConfig& config, std::string_view symbol,
                                         BookState& book);

// One message of the trade stream: an aggregated trade (and the latency of its event time, against
// `now` in ms) or the mark price; anything else changes nothing.
void apply_binance_trade_message(const boost::json::value& message, const BinanceFeedConfig& config,
                                 std::string_view symbol, BookState& book, std::int64_t now);

}  // namespace dudovevo
