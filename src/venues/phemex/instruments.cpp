/*
 * Loads the public product list and turns it into the instruments offered for trading. The fetch
 * helper is given the address and the row reader, so this code holds only what is particular to
 * Phemex.
 */
#include "venues/phemex/instruments.hpp"

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::phemex {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

}  // namespace

Rows instrument_rows(const json::value& reply) {
    return rows_at(reply, {"data", "perpProductsV2"}, [](const json::value& e) -> Row {
        // Both conditions must hold: a delisted product, or one settled in another currency, is
        // skipped and the rest of the list is still read.
        if (!key_is(e, "status", "Listed") || !key_is(e, "settleCurrency", "USDT")) return std::nullopt;
        // qtyStepSize fills two arguments, so both follow the same venue field.
        return instrument_row(key_text(e, "symbol"), key_text(e, "baseCurrency"), key_number(e, "tickSize"),
                              key_number(e, "qtyStepSize"), key_number(e, "qtyStepSize"), 1.0,
                              leverage_limit(key_number(e, "maxLeverage")));
    });
}

asio::awaitable<Result<Rows>> load_instruments() {
    return fetch_instrument_list(VenueId::PhemexUsdt,
                                 {.base = Endpoint::PhemexRest, .path = "/public/products"}, instrument_rows);
}

}  // namespace dudovevo::phemex
