#pragma once

#include <boost/json/object.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "transport/websocket.hpp"

namespace dudovevo {

// Where and how one run of a venue's private stream connects: the address, the handshake headers
// beyond the user agent, the sign-in and subscription texts sent in order, and the keep-alive period.
struct PrivateStreamPlan {
    std::string url;
    WsHeaders extra_headers;
    std::vector<std::string> messages;
    std::optional<std::uint64_t> ping_period_s;
};

// The compact text of an object, members in ascending key order.
std::string private_stream_json(const boost::json::object& o);

// The path of a stream base: the base of the role as built in, the path appended.
std::string private_stream_url(std::string_view base, std::string_view path_and_query);

}  // namespace dudovevo
