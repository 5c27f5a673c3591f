/*
 * Renders message objects as key-sorted JSON text and builds stream addresses by plain
 * concatenation, so callers supply any slash or question mark.
 */
#include "venues/private_stream_plan.hpp"

#include <boost/json/value.hpp>

#include "core/json.hpp"

namespace dudovevo {

std::string private_stream_json(const boost::json::object& o) {
    return write_json_sorted(boost::json::value(o));
}

std::string private_stream_url(std::string_view base, std::string_view path_and_query) {
    std::string out(base);
    out += path_and_query;
    return out;
}

}  // namespace dudovevo
