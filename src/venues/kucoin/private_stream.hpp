#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "venues/private_stream_plan.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::kucoin {

inline constexpr std::string_view kBulletPrivatePath = "/api/v1/bullet-private";
// The stream named by the token reply's data. The endpoint must be wss:// on `domain` or one of its
// subdomains, else "endpoint not allowed"; token and connect id are percent-encoded.
Result<PrivateStreamPlan> private_stream_plan(const boost::json::value& data, std::int64_t local_ms,
                                              std::string_view domain);
std::string private_ping();
}  // namespace dudovevo::kucoin
