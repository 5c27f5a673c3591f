#pragma once

#include <boost/json/value.hpp>
#include <optional>

namespace dudovevo::weex {

// The first element of a batch answer whose "success" is the boolean false; none when every element
// succeeded or there is no list.
std::optional<boost::json::value> find_failed_element(const boost::json::value* list);

}  // namespace dudovevo::weex
