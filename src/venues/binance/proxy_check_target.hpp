#pragma once

#include <string>

#include "core/endpoints.hpp"

namespace dudovevo {

// The stream base whose host the proxy check tunnels to, the way a market stream would go.
inline std::string proxy_check_stream_base() { return endpoint(Endpoint::BinanceSpotStream); }

}  // namespace dudovevo
