#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dudovevo::binance {

// One order of an ORDER_TRADE_UPDATE, as the user-data stream tells it.
struct UserOrderUpdate {
    std::string symbol;
    std::string order_id;  // "0" when the stream sent no usable id
    std::string side;      // copied unchanged
    std::string status;
    std::string type;
    double price = 0.0;
    double quantity = 0.0;
    double filled = 0.0;
};

// One position entry of an ACCOUNT_UPDATE; the amount is signed, positive for long.
struct UserPositionEntry {
    std::string symbol;
    double amount = 0.0;
    double entry_price = 0.0;
};

// What one text frame of the user-data stream asks for.
struct UserStreamEvent {
    enum class Kind { Ignored, ListenKeyExpired, Order, Account };

    Kind kind = Kind::Ignored;
    // The event's own time ("E"), 0 when missing: what tells a late duplicate from the news.
    std::int64_t event_ms = 0;
    UserOrderUpdate order;                   // Kind::Order
    std::vector<UserPositionEntry> entries;  // Kind::Account, in the stream's order
};

// Text that is not JSON, and every other event type, read as Ignored; missing or malformed fields
// read as empty text, 0 or "0".
UserStreamEvent read_user_stream_event(std::string_view text);

// A resting limit order that is new or partly filled stays listed; every other update removes it.
bool stays_listed(const UserOrderUpdate& order);

}  // namespace dudovevo::binance
