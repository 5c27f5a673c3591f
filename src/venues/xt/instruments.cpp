/*
 * Downloads XT's public symbol lists and turns them into instrument rows, one loader for futures
 * and one for spot. Each loader hands the fetch helper a venue id, an address and a reader; the
 * reader names the key path of the array in the reply and judges one element at a time, giving
 * nullopt for a symbol that is not to be listed.
 */
#include "venues/xt/instruments.hpp"

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::xt {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

}  // namespace

Rows futures_instrument_rows(const json::value& reply) {
    return rows_at(reply, {"result"}, [](const json::value& e) -> Row {
        // Only USDT-quoted perpetuals with trading switched on pass; a dated contract is left out.
        if (!key_is(e, "quoteCoin", "usdt") || !key_flag(e, "tradeSwitch") ||
            !key_is(e, "contractType", "PERPETUAL"))
            return std::nullopt;
        const double c = key_number(e, "contractSize");
        // Futures trade in whole contracts, so the contract size stands where the spot reader
        // passes its quantity step, and again where spot passes 1.0.
        return instrument_row(key_text(e, "symbol"), upper_case(key_text(e, "baseCoin")),
                              decimal_step(e, "pricePrecision"), c, c, c, 100);
    });
}

Rows spot_instrument_rows(const json::value& reply) {
    return rows_at(reply, {"result", "symbols"}, [](const json::value& e) -> Row {
        if (!key_is(e, "quoteCurrency", "usdt") || !key_flag(e, "tradingEnabled")) return std::nullopt;
        return instrument_row(key_text(e, "symbol"), upper_case(key_text(e, "baseCurrency")),
                              decimal_step(e, "pricePrecision"), decimal_step(e, "quantityPrecision"),
                              decimal_step(e, "quantityPrecision"), 1.0, 1);
    });
}

asio::awaitable<Result<Rows>> load_futures_instruments() {
    return fetch_instrument_list(
        VenueId::XtUsdt, {.base = Endpoint::XtFuturesRest, .path = "/future/market/v1/public/symbol/list"},
        futures_instrument_rows);
}

asio::awaitable<Result<Rows>> load_spot_instruments() {
    return fetch_instrument_list(VenueId::XtSpot, {.base = Endpoint::XtSpotRest, .path = "/v4/public/symbol"},
                                 spot_instrument_rows);
}

}  // namespace dudovevo::xt
