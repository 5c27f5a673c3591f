/*
 * Builds the Binance stream and snapshot URLs from a venue's configured base addresses and a
 * symbol, and gives the contract value of a symbol.
 */
#include "feeds/binance_feeds.hpp"

#include <string>

#include "transport/url_escape.hpp"

namespace dudovevo {

namespace {

// A stream name in lower case: '/' separates the streams and '@' the parts of one.
std::string stream_name(std::string_view symbol) {
    std::string lower(symbol);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // Escaped before the callers add '@' and '/', so these stay separators.
    return escape_url_value(lower);
}

}  // namespace

// BTCUSD_PERP gives 100, ETHUSD_PERP gives 10.
double binance_contract_value(std::string_view symbol) { return symbol.starts_with("BTCUSD") ? 100.0 : 10.0; }

std::string binance_depth_stream_url(const BinanceFeedConfig& config, std::string_view symbol) {
    return config.depth_ws_base() + stream_name(symbol) + "@depth@100ms";
}

std::string binance_trade_stream_url(const BinanceFeedConfig& config, std::string_view symbol) {
    const std::string name = stream_name(symbol);
    if (config.is_spot) return config.trade_ws_base() + name + "@aggTrade";
    // Two streams on one connection: BTCUSDT ends in "btcusdt@aggTrade/btcusdt@markPrice@1s". Spot
    // asks for the trades alone.
    return config.trade_ws_base() + name + "@aggTrade/" + name + "@markPrice@1s";
}

std::string binance_snapshot_url(const BinanceFeedConfig& config, std::string_view symbol) {
    // The symbol keeps its case here, unlike in the stream names.
    return config.rest_base() + std::string(config.depth_path) + "?symbol=" + escape_url_value(symbol) +
           "&limit=1000";
}

}  // namespace dudovevo
