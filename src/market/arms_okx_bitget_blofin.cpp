/*
 * Turns the book and trade messages of OKX, Bitget and Blofin into changes to a BookState. Each
 * venue function picks its path by channel name: book levels go to apply_book_levels with a flag
 * that marks a snapshot, and trades go through the shared take_trades. A message of another
 * channel leaves the book as it was, and the three functions return nullopt on every path.
 */
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/market_arms.hpp"
#include "market/message_reading.hpp"

// The three venues share OKX's frame: "arg" names the channel, "action" tells a snapshot from an update.
namespace dudovevo::market_arms {

namespace {

namespace json = boost::json;

std::string_view channel_of(const json::value& message) {
    return text_of(member(member(message, "arg"), "channel"));
}

bool is_snapshot(const json::value& message) { return text_is(member(message, "action"), "snapshot"); }

// Passes the list's objects to take_trade in list order, skipping other entries; `data` that is
// not an array adds no trades. The caller names the price and size members because OKX spells them
// differently from the other two.
void take_trades(BookState& book, const json::value& data, std::string_view price_member,
                 std::string_view size_member, std::int64_t now_ms) {
    const auto* list = data.if_array();
    if (list == nullptr) return;
    for (const auto& t : *list) {
        if (!t.is_object()) continue;
        take_trade(book, saturating_i64(json_number(member(t, "ts"))), now_ms,
                   json_number(member(t, price_member)), json_number(member(t, size_member)),
                   text_is(member(t, "side"), "buy"));
    }
}

}  // namespace

std::optional<std::string> okx(std::string_view, const json::value& message, BookState& book,
                               std::int64_t now_ms) {
    const auto channel = channel_of(message);
    if (channel == "books") {
        // Only the first entry of "data" is read, so levels in a second entry would not reach the
        // book.
        const auto& levels = element(member(message, "data"), 0);
        apply_book_levels(book, member(levels, "bids"), member(levels, "asks"), is_snapshot(message));
    } else if (channel == "trades") {
        take_trades(book, member(message, "data"), "px", "sz", now_ms);
    }
    return std::nullopt;
}

std::optional<std::string> bitget(std::string_view, const json::value& message, BookState& book,
                                  std::int64_t now_ms) {
    const auto channel = channel_of(message);
    if (channel == "books") {
        const auto& levels = element(member(message, "data"), 0);
        apply_book_levels(book, member(levels, "bids"), member(levels, "asks"), is_snapshot(message));
    } else if (channel == "trade") {
        // The channel is "trade" here but "trades" for OKX and Blofin, so the branches cannot be
        // merged as they stand.
        take_trades(book, member(message, "data"), "price", "size", now_ms);
    }
    return std::nullopt;
}

std::optional<std::string> blofin(std::string_view, const json::value& message, BookState& book,
                                  std::int64_t now_ms) {
    const auto channel = channel_of(message);
    if (channel == "books") {
        // Unlike OKX, Blofin's book "data" is the object itself, not a list of one.
        const auto& levels = member(message, "data");
        apply_book_levels(book, member(levels, "bids"), member(levels, "asks"), is_snapshot(message));
    } else if (channel == "trades") {
        // Trades still come as a list, though the book above does not.
        take_trades(book, member(message, "data"), "price", "size", now_ms);
    }
    return std::nullopt;
}

}  // namespace dudovevo::market_arms
