/*
 * Translates the spot pair name a user sees into the coin id that the market stream subscribes by,
 * and wraps that id for the connector. Errors from loading or matching pass through both
 * coroutines unchanged.
 */
#include <algorithm>
#include <string>
#include <utility>

#include "venues/hyperliquid/market.hpp"
#include "venues/hyperliquid/spot_meta.hpp"

namespace dudovevo::hyperliquid {

namespace json = boost::json;

boost::asio::awaitable<Result<std::string>> spot_coin_lookup(std::string symbol) {
    auto pairs = co_await hyperliquid::load_spot_meta();
    if (!pairs) co_return pairs.error();
    // The match is exact, including case, and the first pair with that display name wins. The end
    // check below must come before the iterator is read.
    const auto it = std::find_if(pairs->begin(), pairs->end(),
                                 [&symbol](const hyperliquid::SpotPair& p) { return p.display == symbol; });
    if (it == pairs->end()) co_return Error{"unknown pair"};
    co_return it->coin;
}

boost::asio::awaitable<Result<ConnectorLookups>> spot_connector_lookups(std::string symbol) {
    auto coin = co_await spot_coin_lookup(std::move(symbol));
    if (!coin) co_return coin.error();
    ConnectorLookups lookups;
    lookups.hl_spot_coin = std::move(*coin);
    co_return lookups;
}

}  // namespace dudovevo::hyperliquid
