/*
 * Loads the Blofin swap list with one public GET and keeps the live USDT-quoted instruments. The
 * fetch helper receives instrument_rows as its parser, so the filtering and unit conversion happen
 * there.
 */
#include "venues/blofin/instruments.hpp"

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::blofin {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

}  // namespace

Rows instrument_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        // Both conditions must hold; a suspended contract or one quoted in another currency gives
        // no row.
        if (!key_is(e, "state", "live") || !key_is(e, "quoteCurrency", "USDT")) return std::nullopt;
        // Lot and minimum size are quoted in contracts, and multiplying by c turns them into
        // coins: lotSize 0.1 with contractValue 0.001 becomes 0.0001. The tick size is a price and
        // stays unscaled.
        const double c = key_number(e, "contractValue");
        return instrument_row(key_text(e, "instId"), key_text(e, "baseCurrency"), key_number(e, "tickSize"),
                              key_number(e, "lotSize") * c, key_number(e, "minSize") * c, c,
                              leverage_limit(key_number(e, "maxLeverage")));
    });
}

asio::awaitable<Result<Rows>> load_instruments() {
    return fetch_instrument_list(
        VenueId::BlofinUsdt,
        {.base = Endpoint::BlofinRest, .path = "/api/v1/market/instruments?instType=SWAP"}, instrument_rows);
}

}  // namespace dudovevo::blofin
