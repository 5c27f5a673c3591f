#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/endpoints.hpp"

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

// What every venue's connector is built from; no I/O.
struct ConnectorInputs {
    std::string_view symbol;
    std::int64_t now_ms = 0;
    const ConnectorLookups& lookups;

    std::int64_t secs() const { return now_ms / 1000; }
    // The symbol inside a longer value ("market.{symbol}.trade.detail"); the writer escapes it whole.
    std::string around(std::string_view before, std::string_view after = {}) const {
        return std::string(before) + std::string(symbol) + std::string(after);
    }
};

using ConnectorTexts = std::vector<std::string>;

// The JSON text of a subscribe or ping message, members sorted.
std::string connector_text(const boost::json::value& v);

// An endpoint's base with a path after it.
std::string connector_url(Endpoint base, std::string_view path);

MarketConnector with_ping(std::string stream, ConnectorTexts subscribe, std::string ping,
                          std::uint64_t every_secs);
MarketConnector without_ping(std::string stream, ConnectorTexts subscribe);

// One path segment; "." and ".." would be read as steps up or sideways, so their dots go escaped too.
std::string path_segment(std::string_view value);

// A subscribe entry that asks the feed for the REST book snapshot at `rest_url`.
std::string snapshot_entry(const std::string& rest_url);

// Only JSON integers count: 6500.0 and "6500" do not.
std::optional<std::uint64_t> non_negative_json_integer(const boost::json::value* v);

}  // namespace dudovevo
