#pragma once

#include <boost/json/value.hpp>
#include <optional>
#include <string>

namespace dudovevo::binance {

// The order id of an order still resting ("status" NEW or PARTIALLY_FILLED); none otherwise.
std::optional<std::string> keep_open_order_id(std::optional<std::string> id,
                                              const boost::json::value& answer);

// A position's "positionAmt" as a number: a number as it is, a decimal text parsed (0 when it does
// not parse), anything else or no position 0.
double read_position_amt(const boost::json::value* position);

}  // namespace dudovevo::binance
