#pragma once

#include <boost/json/value.hpp>
#include <string>
#include <vector>

namespace dudovevo {

// The "symbol" of each element of an array reply, in order, as json_text gives it (a number as its
// digits); elements without a usable one are skipped. Anything but an array gives nothing.
std::vector<std::string> collect_symbol_fields(const boost::json::value& reply);

}  // namespace dudovevo
