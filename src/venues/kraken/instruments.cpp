/*
 * Turns the venue's public futures and spot instrument lists into VenueInstrument rows. Each
 * loader gives fetch_instrument_list an endpoint, a path and the row function that fits that
 * reply, so fetching and reading stay apart. Both row functions drop markets that are not open for
 * trading and replace old coin codes, so that a coin has one name on both markets.
 */
#include "venues/kraken/instruments.hpp"

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::kraken {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

// Kraken still names bitcoin and dogecoin by their old codes.
std::string kraken_base(std::string base) {
    if (base == "XBT") return "BTC";
    if (base == "XDG") return "DOGE";
    return base;
}

}  // namespace

// Only the flexible perpetuals (PF_); the fixed-maturity contracts have other prefixes.
Rows futures_instrument_rows(const json::value& reply) {
    return rows_at(reply, {"instruments"}, [](const json::value& e) -> Row {
        const std::string symbol = key_text(e, "symbol");
        if (!symbol.starts_with("PF_") || !key_flag(e, "tradeable")) return std::nullopt;
        // PF_XBTUSD loses its prefix and then its quote, which leaves XBT and gives BTC; PF_ETHUSD
        // gives ETH. The row keeps the full symbol beside the base.
        const std::string base =
            replace_all(without_trailing(without_leading(symbol, "PF_"), "USD"), "XBT", "BTC");
        const double step = decimal_step(e, "contractValueTradePrecision");
        // The spot rows pass the lot step and then the minimum order in these two places. Here one
        // step serves as both, so the smallest order is one step.
        return instrument_row(symbol, base, key_number(e, "tickSize"), step, step, 1.0, 50);
    });
}

// The pairs are members of "result" keyed by Kraken's own pair names, which are not used.
Rows spot_instrument_rows(const json::value& reply) {
    Rows rows;
    for (const auto& [name, pair] : members_by_name(reply, "result")) {
        const std::string wsname = key_text(*pair, "wsname");
        const std::size_t slash = wsname.find('/');
        // Without a slash there is no base and quote to split, so the pair is left out.
        if (slash == std::string::npos) continue;
        const std::string quote = wsname.substr(slash + 1);
        if ((quote != "USDT" && quote != "USD") || !key_is(*pair, "status", "online")) continue;
        // XBT/USD becomes BTC/USD with the base BTC. The quote needs no translation, since only
        // USDT and USD get this far.
        std::string base = kraken_base(wsname.substr(0, slash));
        rows.push_back(instrument_row(base + "/" + quote, base, key_number(*pair, "tick_size"),
                                      decimal_step(*pair, "lot_decimals"), key_number(*pair, "ordermin"), 1.0,
                                      1));
    }
    return rows;
}

asio::awaitable<Result<Rows>> load_futures_instruments() {
    return fetch_instrument_list(
        VenueId::KrakenPerp, {.base = Endpoint::KrakenFuturesRest, .path = "/derivatives/api/v3/instruments"},
        futures_instrument_rows);
}

asio::awaitable<Result<Rows>> load_spot_instruments() {
    return fetch_instrument_list(VenueId::KrakenSpot,
                                 {.base = Endpoint::KrakenSpotRest, .path = "/0/public/AssetPairs"},
                                 spot_instrument_rows);
}

}  // namespace dudovevo::kraken
