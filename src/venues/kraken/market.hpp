/*
 * Declares how the spot and futures market streams are joined and read. A connector holds the
 * address and the subscription texts, and the message function of the same market writes what then
 * arrives into the caller's BookState, so the two must be paired by market.
 */
#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "market/book_state.hpp"
#include "market/stream_value.hpp"
#include "venues/market_connector.hpp"

namespace dudovevo::kraken {

// Spot speaks the v2 stream, the futures their own feed protocol.
std::optional<std::string> spot_market_message(const boost::json::value& message, BookState& book,
                                               std::int64_t now_ms);
// Follows the same rules as the overload above, for a message held as a StreamValue.
std::optional<std::string> spot_market_message(const StreamValue& message, BookState& book,
                                               std::int64_t now_ms);
std::optional<std::string> perp_market_message(const boost::json::value& message, BookState& book,
                                               std::int64_t now_ms);
std::optional<std::string> perp_market_message(const StreamValue& message, BookState& book,
                                               std::int64_t now_ms);

MarketConnector spot_market_connector(const ConnectorInputs& in);
MarketConnector perp_market_connector(const ConnectorInputs& in);

}  // namespace dudovevo::kraken
