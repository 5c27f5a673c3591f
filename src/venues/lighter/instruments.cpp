/*
 * Reads Lighter's order book list and keeps the perpetuals whose status is active as instrument
 * rows. instrument_rows does no I/O: load_instruments passes it to the shared fetch, which applies
 * it to the reply.
 */
#include "venues/lighter/instruments.hpp"

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::lighter {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

}  // namespace

Rows instrument_rows(const json::value& reply) {
    return rows_at(reply, {"order_books"}, [](const json::value& e) -> Row {
        if (!key_is(e, "market_type", "perp") || !key_is(e, "status", "active")) return std::nullopt;
        const std::string symbol = key_text(e, "symbol");
        // The last two arguments are constants, not read from the reply: 1.0 stands where the MEXC
        // reader passes its contract size, and 50 where it passes the leverage limit.
        return instrument_row(symbol, symbol, decimal_step(e, "supported_price_decimals"),
                              decimal_step(e, "supported_size_decimals"), key_number(e, "min_base_amount"),
                              1.0, 50);
    });
}

asio::awaitable<Result<Rows>> load_instruments() {
    return fetch_instrument_list(
        VenueId::LighterPerp, {.base = Endpoint::LighterRest, .path = "/api/v1/orderBooks"}, instrument_rows);
}

}  // namespace dudovevo::lighter
