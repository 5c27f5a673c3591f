#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <string>
#include <vector>

#include "core/result.hpp"

namespace dudovevo::hyperliquid {

// One HyperLiquid spot pair quoted in USDC. The venue names a pair on the wire by its own coin id
// ("@107", "PURR/USDC"); the terminal keys it by the base token's name.
struct SpotPair {
    std::string display;  // "{base_name}/USDC"
    std::string coin;
    std::string base_name;
    double tick = 0.0;
    double step = 0.0;
};

// The USDC pairs of a spotMetaAndAssetCtxs reply, [meta, contexts], in the universe's order. A reply
// of another shape gives fewer pairs or none, never an error.
std::vector<SpotPair> parse_spot_meta(const boost::json::value& reply);

// One POST of {"type":"spotMetaAndAssetCtxs"} to the info endpoint through the client of the HyperLiquid spot
// venue. A transport failure or a body that is not JSON gives fetch_json's text unchanged.
boost::asio::awaitable<Result<std::vector<SpotPair>>> load_spot_meta();

}  // namespace dudovevo::hyperliquid
