#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace dudovevo {

// A subscribe entry with this prefix is not sent: the rest is the URL of the book snapshot.
inline constexpr std::string_view kSnapshotEntryPrefix = "__snapshot__";

// Everything the generic feed needs to open and keep one venue's public stream.
struct MarketConnector {
    std::string url;
    std::vector<std::string> subscribe;  // sent in order, except the snapshot entries
    std::optional<std::string> ping;     // the keep-alive text, when the venue wants one
    std::uint64_t ping_every_secs = 0;   // meaningful only with a ping
};

// What three venues must be asked over REST before they can be subscribed.
struct ConnectorLookups {
    std::string kucoin_url;                    // endpoint, token and connect id
    std::uint64_t kucoin_ping_every_secs = 0;  // from the token reply
    std::uint64_t lighter_market_id = 0;
    std::string hl_spot_coin;
};

// The connector from the symbol, the clock and the lookups already made; no I/O. The symbol is
// escaped inside JSON texts and in the snapshot URLs.
Result<MarketConnector> build_market_connector(std::string_view venue_id, std::string_view symbol,
                                               std::int64_t now_ms, const ConnectorLookups& lookups);

// build_market_connector after the venue's lookup (KuCoin token, Lighter market id, HyperLiquid spot
// coin), made anew on every call. Unknown ids: "{}: no market-data connector".
boost::asio::awaitable<Result<MarketConnector>> market_connector(std::string venue_id, std::string symbol);

// The venue lookups on their own, for the connector and its tests.
boost::asio::awaitable<Result<ConnectorLookups>> kucoin_token_lookup(std::string venue_id);
boost::asio::awaitable<Result<std::uint64_t>> lighter_market_lookup(std::string symbol);
boost::asio::awaitable<Result<std::string>> hl_spot_coin_lookup(std::string symbol);

}  // namespace dudovevo
