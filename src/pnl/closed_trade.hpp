#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dudovevo {

// One completed round trip of one symbol on one connection, rebuilt from the account's own fills.
struct ClosedTrade {
    std::string symbol;
    double qty = 0.0;         // opened quantity
    double volume_usd = 0.0;  // entry notional in the quote coin
    double entry_price = 0.0;
    double exit_price = 0.0;
    double percent = 0.0;  // sign reversed for a short trip
    double net_pnl = 0.0;  // gross result of the closing portions minus fee
    double fee = 0.0;
    std::uint64_t fills = 0;
    std::int64_t open_ms = 0;
    std::int64_t close_ms = 0;
    std::uint32_t connection_id = 0;
    bool is_long = false;

    bool operator==(const ClosedTrade&) const = default;
};

// What the trades window keeps of the closed trades, one record per frame.
struct TradeFilter {
    std::optional<std::uint32_t> connection;
    std::int64_t reset_ms = 0;
    std::string symbol_text;  // trimmed and upper-cased by the window; empty keeps every symbol
    std::uint8_t side = 0;    // 0 all, 1 long only, 2 short only
    std::optional<std::int64_t> from_ms;
    std::optional<std::int64_t> to_ms;  // exclusive
};

}  // namespace dudovevo
