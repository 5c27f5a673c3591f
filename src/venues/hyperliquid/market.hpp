#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "market/book_state.hpp"
#include "market/stream_value.hpp"
#include "venues/market_connector.hpp"

namespace dudovevo::hyperliquid {

// One public message applied to the book; the text to send back when it is a heartbeat.
std::optional<std::string> market_message(const boost::json::value& message, BookState& book,
                                          std::int64_t now_ms);
std::optional<std::string> market_message(const StreamValue& message, BookState& book, std::int64_t now_ms);

// The perpetuals are named by the symbol, the spot pairs by the coin id the lookup found.
MarketConnector market_connector(std::string_view coin);

// The coin id of the spot pair shown as `symbol`; "unknown pair" when the venue lists none.
boost::asio::awaitable<Result<std::string>> spot_coin_lookup(std::string symbol);

// The lookups the spot connector needs.
boost::asio::awaitable<Result<ConnectorLookups>> spot_connector_lookups(std::string symbol);

}  // namespace dudovevo::hyperliquid
