/*
 * Loads the tradable USDT instruments for futures and spot. Both loaders fetch the same public
 * markets path and differ in venue id and row reader, so the reader alone decides which rows
 * belong to which list.
 */
#include "venues/whitebit/instruments.hpp"

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::whitebit {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

}  // namespace

// Walks the top level of the reply, since the key path given to the row helper is empty.
Rows futures_instrument_rows(const json::value& reply) {
    return rows_at(reply, {}, [](const json::value& e) -> Row {
        // A row must pass all three tests; a futures market with trading switched off is left out
        // just like a spot one.
        if (!key_is(e, "type", "futures") || !key_is(e, "money", "USDT") || !key_flag(e, "tradesEnabled"))
            return std::nullopt;
        // The price step, size step and minimum come from the row, while the last two arguments
        // are fixed and do not vary by market.
        return instrument_row(key_text(e, "name"), key_text(e, "stock"), key_number(e, "tickSize"),
                              key_number(e, "stepSize"), key_number(e, "minAmount"), 1.0, 100);
    });
}

Rows spot_instrument_rows(const json::value& reply) {
    return rows_at(reply, {}, [](const json::value& e) -> Row {
        // The type test is what separates this list from the futures one, as both read the same
        // reply.
        if (!key_is(e, "type", "spot") || !key_is(e, "money", "USDT") || !key_flag(e, "tradesEnabled"))
            return std::nullopt;
        return instrument_row(key_text(e, "name"), key_text(e, "stock"), key_number(e, "tickSize"),
                              key_number(e, "stepSize"), key_number(e, "minAmount"), 1.0, 1);
    });
}

asio::awaitable<Result<Rows>> load_futures_instruments() {
    return fetch_instrument_list(VenueId::WhitebitUsdt,
                                 {.base = Endpoint::WhitebitRest, .path = "/api/v4/public/markets"},
                                 futures_instrument_rows);
}

asio::awaitable<Result<Rows>> load_spot_instruments() {
    return fetch_instrument_list(VenueId::WhitebitSpot,
                                 {.base = Endpoint::WhitebitRest, .path = "/api/v4/public/markets"},
                                 spot_instrument_rows);
}

}  // namespace dudovevo::whitebit
