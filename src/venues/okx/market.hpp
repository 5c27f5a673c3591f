#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/endpoints.hpp"
#include "market/book_state.hpp"
#include "market/stream_value.hpp"
#include "venues/market_connector.hpp"

// OKX's frame, which Bitget and Blofin share: "arg" names the channel, "action" tells a snapshot from
// an update.
namespace dudovevo::okx {

std::string_view channel_of(const boost::json::value& message);
std::string_view channel_of(const StreamValue& message);
bool is_snapshot(const boost::json::value& message);
bool is_snapshot(const StreamValue& message);
// Every trade of a "data" list, its price and size under the venue's member names.
void take_trades(BookState& book, const boost::json::value& data, std::string_view price_member,
                 std::string_view size_member, std::int64_t now_ms);
void take_trades(BookState& book, const StreamValue& data, std::string_view price_member,
                 std::string_view size_member, std::int64_t now_ms);

// One public message applied to the book; no venue of this frame wants a reply.
std::optional<std::string> market_message(const boost::json::value& message, BookState& book,
                                          std::int64_t now_ms);
std::optional<std::string> market_message(const StreamValue& message, BookState& book, std::int64_t now_ms);

// OKX and Blofin share the channel names and the "ping" keep-alive.
MarketConnector books_and_trades(const ConnectorInputs& in, Endpoint base, std::string_view path);

MarketConnector market_connector(const ConnectorInputs& in);

}  // namespace dudovevo::okx
