/*
 * Small builders shared by the venues' connectors: message texts, URLs, snapshot entries and the
 * connector with or without a keep-alive. They do no I/O; their results are carried out later by
 * the feed.
 */
#include "venues/market_connector.hpp"

#include <utility>

#include "core/json.hpp"
#include "transport/url_escape.hpp"

namespace dudovevo {

std::string connector_text(const boost::json::value& v) { return write_json_sorted(v); }

std::string connector_url(Endpoint base, std::string_view path) { return endpoint(base) + std::string(path); }

MarketConnector with_ping(std::string stream, ConnectorTexts subscribe, std::string ping,
                          std::uint64_t every_secs) {
    return MarketConnector{std::move(stream), std::move(subscribe), std::move(ping), every_secs};
}

MarketConnector without_ping(std::string stream, ConnectorTexts subscribe) {
    return MarketConnector{std::move(stream), std::move(subscribe), std::nullopt, 0};
}

std::string path_segment(std::string_view value) {
    // Only a value that is exactly one of these two is handled here; "a.b" goes through the
    // general escape.
    if (value == "." || value == "..") return value == "." ? "%2E" : "%2E%2E";
    return escape_url_value(value);
}

std::string snapshot_entry(const std::string& rest_url) {
    return std::string(kSnapshotEntryPrefix) + rest_url;
}

std::optional<std::uint64_t> non_negative_json_integer(const boost::json::value* v) {
    if (v == nullptr) return std::nullopt;
    if (v->is_uint64()) return v->get_uint64();
    // Boost.JSON parses an integer that fits into int64 as int64 and uses uint64 only above that,
    // so a plain 7 arrives here and both kinds must be tested.
    if (v->is_int64() && v->get_int64() >= 0) return static_cast<std::uint64_t>(v->get_int64());
    return std::nullopt;
}

}  // namespace dudovevo
