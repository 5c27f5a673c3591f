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

namespace dudovevo::lighter {

// One public message applied to the book; the text to send back when it is a heartbeat.
std::optional<std::string> market_message(const boost::json::value& message, BookState& book,
                                          std::int64_t now_ms);
std::optional<std::string> market_message(const StreamValue& message, BookState& book, std::int64_t now_ms);

MarketConnector market_connector(const ConnectorInputs& in);

// The market id of the first perpetual of `symbol`; "unknown market" when there is none usable.
boost::asio::awaitable<Result<std::uint64_t>> market_id_lookup(std::string symbol);

// The lookups the connector needs.
boost::asio::awaitable<Result<ConnectorLookups>> connector_lookups(std::string symbol);

}  // namespace dudovevo::lighter
