/*
 * Loads the venue's perpetual contracts quoted in USDT. load_instruments fetches the exchange's
 * list and hands over instrument_rows, which turns the entries of "symbols" into instruments.
 */
#include "venues/weex/instruments.hpp"

#include <boost/json/value.hpp>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::weex {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

}  // namespace

Rows instrument_rows(const json::value& reply) {
    return rows_at(reply, {"symbols"}, [](const json::value& e) -> Row {
        // Both conditions must hold; any other contract gives no row.
        if (!key_is(e, "contractType", "PERPETUAL") || !key_is(e, "quoteAsset", "USDT")) return std::nullopt;
        const double q = decimal_step(e, "quantityPrecision");
        // The smallest order is never below one quantity step: a minOrderSize of 0.001 with a step
        // of 0.01 gives 0.01. fmax also passes over a NaN, so an unreadable minimum that came as
        // NaN would give the step.
        return instrument_row(
            key_text(e, "symbol"), key_text(e, "baseAsset"), decimal_step(e, "pricePrecision"), q,
            std::fmax(key_number(e, "minOrderSize"), q), 1.0, leverage_limit(key_number(e, "maxLeverage")));
    });
}

asio::awaitable<Result<Rows>> load_instruments() {
    return fetch_instrument_list(VenueId::WeexUsdt,
                                 {.base = Endpoint::WeexRest, .path = "/capi/v3/market/exchangeInfo"},
                                 instrument_rows);
}

}  // namespace dudovevo::weex
