/*
 * Turns the venue's market lists into instrument rows with price and size steps. Perpetuals go
 * through fetch_instrument_list, which is given futures_instrument_rows as its reader; spot pairs
 * come from load_spot_meta and are mapped and sorted here. The row builders do no I/O, so they can
 * be run on a stored reply or list of pairs.
 */
#include "venues/hyperliquid/instruments.hpp"

#include <boost/json/array.hpp>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::hyperliquid {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Rows = std::vector<VenueInstrument>;

}  // namespace

// [meta, contexts]: the contexts stand at the same positions as the universe's coins.
Rows futures_instrument_rows(const json::value& reply) {
    Rows rows;
    if (!reply.is_array()) return rows;
    const json::array& parts = reply.get_array();
    // The emptiness check must precede parts[0]. Without a universe the result is an empty list,
    // not an error, while missing contexts only cost the prices.
    const json::array* universe = parts.empty() ? nullptr : array_at(parts[0], {"universe"});
    if (!universe) return rows;
    const json::array* contexts = parts.size() > 1 ? array_at(parts[1], {}) : nullptr;
    for (std::size_t i = 0; i < universe->size(); ++i) {
        const json::value& e = (*universe)[i];
        // Skipping by continue still advances i, so the coins after a delisted one keep their own
        // context.
        if (key_flag(e, "isDelisted")) continue;
        const std::int64_t decimals = truncated_count(key_number(e, "szDecimals"));
        const double price = contexts && i < contexts->size() ? key_number((*contexts)[i], "markPx") : 0.0;
        // Without a mark price above 0 there are no figures to count, and the step falls back to
        // 1.
        const double figures = price > 0.0 ? five_figure_step(price) : 1.0;
        // Prices carry at most six decimals less the size decimals.
        const std::int64_t floor_exponent =
            decimals < std::numeric_limits<std::int64_t>::min() + 6 ? decimals : decimals - 6;
        const double size_step = pow10_negated(decimals);
        const std::string name = key_text(e, "name");
        // The coarser of the two steps wins, because a price has to satisfy both the five-figure
        // rule and the decimals rule.
        rows.push_back(instrument_row(name, name, std::fmax(figures, pow10_of(floor_exponent)), size_step,
                                      size_step, 1.0, leverage_limit(key_number(e, "maxLeverage"))));
    }
    return rows;
}

Rows spot_instrument_rows(const std::vector<SpotPair>& pairs) {
    Rows rows;
    rows.reserve(pairs.size());
    for (const SpotPair& pair : pairs) {
        // Spot rows take their steps ready-made from the pair, and carry 1 where a futures row has
        // its leverage limit.
        rows.push_back(instrument_row(pair.display, pair.base_name, pair.tick, pair.step, pair.step, 1.0, 1));
    }
    return rows;
}

asio::awaitable<Result<Rows>> load_futures_instruments() {
    return fetch_instrument_list(
        VenueId::Hyperliquid,
        {.base = Endpoint::HyperliquidApi, .path = "/info", .post_body = R"({"type":"metaAndAssetCtxs"})"},
        futures_instrument_rows);
}

asio::awaitable<Result<Rows>> load_spot_instruments() {
    auto pairs = co_await load_spot_meta();
    if (!pairs) co_return pairs.error();
    co_return sorted_by_symbol(spot_instrument_rows(*pairs));
}

}  // namespace dudovevo::hyperliquid
