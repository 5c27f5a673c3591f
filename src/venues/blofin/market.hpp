#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "market/book_state.hpp"
#include "market/stream_value.hpp"
#include "venues/market_connector.hpp"

namespace dudovevo::blofin {

// One public message applied to the book; the text to send back when it is a heartbeat.
std::optional<std::string> market_message(const boost::json::value& message, BookState& book,
                                          std::int64_t now_ms);
std::optional<std::string> market_message(const StreamValue& message, BookState& book, std::int64_t now_ms);

MarketConnector market_connector(const ConnectorInputs& in);

}  // namespace dudovevo::blofin
