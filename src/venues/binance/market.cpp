/*
 * Builds the stream and snapshot URLs and applies parsed depth and trade messages to a BookState.
 * A depth session starts with apply_binance_snapshot, which fills both sides and returns a chain;
 * that chain then goes by reference into apply_binance_depth_message, where accept_event compares
 * ids to drop a diff, let it through or end the session with an error. Trade messages bypass the
 * chain. On coin-margined rows both paths turn contracts into coins before a size reaches the
 * book.
 */
#include "venues/binance/market.hpp"

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "transport/url_escape.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

// A stream name in lower case: '/' separates the streams and '@' the parts of one.
std::string stream_name(std::string_view symbol) {
    std::string lower(symbol);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // Escaping covers the symbol alone; callers append '@' and '/' afterwards, so those stay
    // literal separators.
    return escape_url_value(lower);
}

// Boost.JSON parses an integer that fits as int64 and uses uint64 only above that range, so both
// kinds are checked. Negatives, doubles and texts give nullopt.
std::optional<std::uint64_t> non_negative_integer(const json::value& v) {
    if (v.is_uint64()) return v.get_uint64();
    if (v.is_int64() && v.get_int64() >= 0) return static_cast<std::uint64_t>(v.get_int64());
    return std::nullopt;
}

// A missing or malformed id reads as 0, and accept_event compares that 0 like a real id.
std::uint64_t update_id(const json::value& event, std::string_view key) {
    return non_negative_integer(member(event, key)).value_or(0);
}

// The levels of one side, in coins on a coin-margined row (contracts × contract value at the price).
std::vector<BookLevel> side_levels(const json::value& list, const BinanceFeedConfig& config,
                                   std::string_view symbol) {
    std::vector<BookLevel> levels = read_level_pairs(list);
    if (!config.is_coin_margined) return levels;
    const double contract_value = binance_contract_value(symbol);
    for (BookLevel& level : levels) {
        // The key is the price times 1e8, hence the factor: 50 contracts of 100 at price 50000
        // (key 5e12) give 50 * 100 * 1e8 / 5e12 = 0.1 coins. A size of 0 stays 0, and a key of 0
        // or less never becomes a divisor.
        level.size = level.key > 0 ? level.size * contract_value * 1e8 / static_cast<double>(level.key) : 0.0;
    }
    return levels;
}

// Whether the event continues the chain; an error when the session has to start over.
Result<bool> accept_event(const json::value& event, const BinanceDepthChain& chain, bool is_spot) {
    const std::uint64_t first = update_id(event, "U");
    const std::uint64_t final_id = update_id(event, "u");
    if (final_id < chain.snapshot_id) return false;
    if (!chain.synced) {
        // With snapshot 100, a first id of 101 or lower is accepted, overlap included, while 102
        // is a gap. Testing the order first keeps the unsigned subtraction from wrapping.
        if (first > chain.snapshot_id && first - chain.snapshot_id > 1) {
            return Error{"depth gap after snapshot, resync"};
        }
        return true;
    }
    // After a final id of 105, spot needs "U" 106 and the other rows need "pu" 105. The test for 0
    // stops first - 1 from wrapping to the largest id.
    const bool continues = is_spot ? first != 0 && first - 1 == chain.last_final_id
                                   : update_id(event, "pu") == chain.last_final_id;
    if (!continues) return Error{"depth sequence broken, resync"};
    return true;
}

void apply_agg_trade(const json::value& event, const BinanceFeedConfig& config, std::string_view symbol,
                     BookState& book, std::int64_t now) {
    // Latency is updated before the trade's own fields are checked, so an event with an unreadable
    // price still counts for it.
    if (const auto sent = json_i64(member(event, "E"))) book.latency_ms = latency_between(now, *sent);
    const auto price = decimal_text(member(event, "p"));
    const auto quantity = decimal_text(member(event, "q"));
    const auto time = json_i64(member(event, "T"));
    if (!price || !quantity || !time) return;
    double size = *quantity;
    if (config.is_coin_margined && *price > 0.0) size = size * binance_contract_value(symbol) / *price;
    // "m": the buyer was the maker, so the taker sold.
    record_trade(book, *time, *price, size, !is_true(member(event, "m")));
}

}  // namespace

// The prefix match is case-sensitive, so the symbol must be passed in upper case here, unlike in
// stream names.
double binance_contract_value(std::string_view symbol) { return symbol.starts_with("BTCUSD") ? 100.0 : 10.0; }

std::string binance_depth_stream_url(const BinanceFeedConfig& config, std::string_view symbol) {
    return config.depth_ws_base() + stream_name(symbol) + "@depth@100ms";
}

std::string binance_trade_stream_url(const BinanceFeedConfig& config, std::string_view symbol) {
    const std::string name = stream_name(symbol);
    if (config.is_spot) return config.trade_ws_base() + name + "@aggTrade";
    return config.trade_ws_base() + name + "@aggTrade/" + name + "@markPrice@1s";
}

std::string binance_snapshot_url(const BinanceFeedConfig& config, std::string_view symbol) {
    return config.rest_base() + std::string(config.depth_path) + "?symbol=" + escape_url_value(symbol) +
           "&limit=1000";
}

Result<BinanceDepthChain> apply_binance_snapshot(const json::value& reply, const BinanceFeedConfig& config,
                                                 std::string_view symbol, BookState& book) {
    const auto snapshot_id = non_negative_integer(member(reply, "lastUpdateId"));
    if (!snapshot_id) return Error{"depth snapshot without lastUpdateId"};
    book.bids.assign_sorted(sorted_last_wins(side_levels(member(reply, "bids"), config, symbol)));
    book.asks.assign_sorted(sorted_last_wins(side_levels(member(reply, "asks"), config, symbol)));
    book.live = true;
    // While synced is false, accept_event measures against snapshot_id, so the 0 in last_final_id
    // is not consulted.
    return BinanceDepthChain{*snapshot_id, false, 0};
}

Result<void> apply_binance_depth_message(const json::value& message, BinanceDepthChain& chain,
                                         const BinanceFeedConfig& config, std::string_view symbol,
                                         BookState& book) {
    const json::value& event = member(message, "data");
    if (!text_is(member(event, "e"), "depthUpdate")) return {};
    const auto accepted = accept_event(event, chain, config.is_spot);
    if (!accepted) return accepted.error();
    if (!*accepted) return {};
    // Nothing after this point returns an error, so the chain advances together with the levels it
    // describes.
    chain.synced = true;
    chain.last_final_id = update_id(event, "u");
    // Sorted with the last change of a price winning: the same as applying them one by one.
    const std::vector<BookLevel> bids = sorted_last_wins(side_levels(member(event, "b"), config, symbol));
    book.bids.apply_sorted(bids);
    const std::vector<BookLevel> asks = sorted_last_wins(side_levels(member(event, "a"), config, symbol));
    book.asks.apply_sorted(asks);
    return {};
}

void apply_binance_trade_message(const json::value& message, const BinanceFeedConfig& config,
                                 std::string_view symbol, BookState& book, std::int64_t now) {
    const json::value& event = member(message, "data");
    const json::value& type = member(event, "e");
    // Both event kinds carry "p", so the type decides whether it is a mark or a trade price. An
    // unreadable mark keeps the previous one.
    if (text_is(type, "markPriceUpdate")) {
        if (const auto mark = decimal_text(member(event, "p"))) book.mark_price = *mark;
    } else if (text_is(type, "aggTrade")) {
        apply_agg_trade(event, config, symbol, book, now);
    }
}

}  // namespace dudovevo
