/*
 * Fetches the public lists of swap and spot instruments and keeps those that are live and tied to
 * USDT. Each loader gives the shared fetch a path and a row function, which returns nothing for an
 * instrument to leave out. Swap steps and minimums are scaled from contracts to coins, so both
 * lists speak of quantities in the same unit.
 */
#include "venues/okx/instruments.hpp"

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::okx {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

}  // namespace

Rows futures_instrument_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        // Linear contracts state "ctVal" in the base coin, which the scaling below relies on. An
        // inverse contract states it in dollars and would give wrong quantities.
        if (!key_is(e, "state", "live") || !key_is(e, "settleCcy", "USDT") || !key_is(e, "ctType", "linear"))
            return std::nullopt;
        const std::string id = key_text(e, "instId");
        const double c = key_number(e, "ctVal");
        // The base coin is the text before the first dash: "BTC-USDT-SWAP" gives "BTC". With
        // "lotSz" 1 and "ctVal" 0.01 the quantity step is 0.01; the price step is not scaled.
        return instrument_row(id, up_to_first(id, '-'), key_number(e, "tickSz"), key_number(e, "lotSz") * c,
                              key_number(e, "minSz") * c, c, leverage_limit(key_number(e, "lever")));
    });
}

Rows spot_instrument_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        if (!key_is(e, "state", "live") || !key_is(e, "quoteCcy", "USDT")) return std::nullopt;
        const std::string id = key_text(e, "instId");
        // Spot sizes are already in coins, so the contract size is 1.
        return instrument_row(id, up_to_first(id, '-'), key_number(e, "tickSz"), key_number(e, "lotSz"),
                              key_number(e, "minSz"), 1.0, leverage_limit(key_number(e, "lever")));
    });
}

asio::awaitable<Result<Rows>> load_futures_instruments() {
    return fetch_instrument_list(
        VenueId::OkxSwap, {.base = Endpoint::OkxRest, .path = "/api/v5/public/instruments?instType=SWAP"},
        futures_instrument_rows);
}

asio::awaitable<Result<Rows>> load_spot_instruments() {
    return fetch_instrument_list(
        VenueId::OkxSpot, {.base = Endpoint::OkxRest, .path = "/api/v5/public/instruments?instType=SPOT"},
        spot_instrument_rows);
}

}  // namespace dudovevo::okx
