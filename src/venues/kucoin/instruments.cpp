/*
 * Turns KuCoin's public lists of futures contracts and spot symbols into VenueInstrument rows.
 * Each loader hands fetch_instrument_list a venue, an address and the matching reader, which walks
 * the "data" array and returns nullopt for an entry to leave out.
 */
#include "venues/kucoin/instruments.hpp"

#include <boost/json/value.hpp>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::kucoin {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

}  // namespace

Rows futures_instrument_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        if (!key_is(e, "quoteCurrency", "USDT") || !key_is(e, "status", "Open")) return std::nullopt;
        const double c = key_number(e, "multiplier");
        // The step is in base units, not contracts: a lot of 1 with a multiplier of 0.001 gives
        // 0.001. A lot size of zero or NaN counts as 1.
        const double step = std::fmax(key_number(e, "lotSize"), 1.0) * c;
        // Only the base name changes from XBT to BTC; the symbol keeps the venue's spelling. The
        // one step serves as both quantity step and smallest quantity.
        return instrument_row(key_text(e, "symbol"), replace_all(key_text(e, "baseCurrency"), "XBT", "BTC"),
                              key_number(e, "tickSize"), step, step, c,
                              leverage_limit(key_number(e, "maxLeverage")));
    });
}

Rows spot_instrument_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        if (!key_is(e, "quoteCurrency", "USDT") || !key_flag(e, "enableTrading")) return std::nullopt;
        // Spot sizes are already in base units, hence contract size 1 and leverage 1.
        return instrument_row(key_text(e, "symbol"), key_text(e, "baseCurrency"),
                              key_number(e, "priceIncrement"), key_number(e, "baseIncrement"),
                              key_number(e, "baseMinSize"), 1.0, 1);
    });
}

asio::awaitable<Result<Rows>> load_futures_instruments() {
    return fetch_instrument_list(VenueId::KucoinUsdt,
                                 {.base = Endpoint::KucoinFuturesRest, .path = "/api/v1/contracts/active"},
                                 futures_instrument_rows);
}

asio::awaitable<Result<Rows>> load_spot_instruments() {
    return fetch_instrument_list(VenueId::KucoinSpot,
                                 {.base = Endpoint::KucoinSpotRest, .path = "/api/v2/symbols"},
                                 spot_instrument_rows);
}

}  // namespace dudovevo::kucoin
