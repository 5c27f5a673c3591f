#pragma once

#include <boost/json/object.hpp>
#include <vector>

namespace dudovevo {

// The members of `o` in ascending byte order of their keys, for the writers that sort; the pointers
// live as long as `o` is not changed.
std::vector<const boost::json::key_value_pair*> sorted_members(const boost::json::object& o);

}  // namespace dudovevo
