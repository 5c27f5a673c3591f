#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>

#include "market/position_row.hpp"

namespace dudovevo::bybit {

// One element of a position list as a row; none for a flat position (size "0") or one without a
// readable size.
std::optional<PositionRow> read_bybit_position(const boost::json::value& item, std::uint32_t connection_id);

}  // namespace dudovevo::bybit
