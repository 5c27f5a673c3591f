/*
 * Turns Bitget's public futures and spot listings into VenueInstrument rows. Each loader hands the
 * shared fetch helper a venue id, a GET target and the matching row reader, so the readers
 * themselves do no I/O and depend only on the JSON given to them. An entry is dropped when the
 * lambda returns an empty optional.
 */
#include "venues/bitget/instruments.hpp"

#include <boost/json/value.hpp>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::bitget {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

}  // namespace

Rows futures_instrument_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        if (!key_is(e, "symbolStatus", "normal")) return std::nullopt;
        // The tick is the decimal step times the end step: a step of 0.1 with priceEndStep 5 gives
        // 0.5. An end step below 1, or a NaN, is lifted to 1, so it cannot shrink the tick to
        // zero.
        const double tick = decimal_step(e, "pricePlace") * std::fmax(key_number(e, "priceEndStep"), 1.0);
        // The coarser of the two steps wins: sizeMultiplier 0.01 against a volume step of 0.001
        // gives 0.01.
        const double step = std::fmax(key_number(e, "sizeMultiplier"), decimal_step(e, "volumePlace"));
        return instrument_row(key_text(e, "symbol"), key_text(e, "baseCoin"), tick, step,
                              key_number(e, "minTradeNum"), 1.0, leverage_limit(key_number(e, "maxLever")));
    });
}

Rows spot_instrument_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        // The spot request has no quote filter, so pairs quoted in other coins are dropped here;
        // the futures request already narrows the product type in its query.
        if (!key_is(e, "status", "online") || !key_is(e, "quoteCoin", "USDT")) return std::nullopt;
        return instrument_row(key_text(e, "symbol"), key_text(e, "baseCoin"),
                              decimal_step(e, "pricePrecision"), decimal_step(e, "quantityPrecision"),
                              key_number(e, "minTradeAmount"), 1.0, 1);
    });
}

asio::awaitable<Result<Rows>> load_futures_instruments() {
    return fetch_instrument_list(
        VenueId::BitgetUsdt,
        {.base = Endpoint::BitgetRest, .path = "/api/v2/mix/market/contracts?productType=USDT-FUTURES"},
        futures_instrument_rows);
}

asio::awaitable<Result<Rows>> load_spot_instruments() {
    return fetch_instrument_list(VenueId::BitgetSpot,
                                 {.base = Endpoint::BitgetRest, .path = "/api/v2/spot/public/symbols"},
                                 spot_instrument_rows);
}

}  // namespace dudovevo::bitget
