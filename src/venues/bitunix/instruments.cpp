/*
 * Loads Bitunix's futures pairs with one GET and maps them to VenueInstrument rows. The reader
 * works on the parsed reply alone, and the loader passes it to the shared fetch helper.
 */
#include "venues/bitunix/instruments.hpp"

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::bitunix {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

}  // namespace

Rows instrument_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        // A pair must be open and quoted in USDT; the request has no such filter, so both tests
        // are made here.
        if (!key_is(e, "symbolStatus", "OPEN") || !key_is(e, "quote", "USDT")) return std::nullopt;
        // The quote precision sets the price step and the base precision the quantity step;
        // swapping them would misplace the rounding of both.
        return instrument_row(key_text(e, "symbol"), key_text(e, "base"), decimal_step(e, "quotePrecision"),
                              decimal_step(e, "basePrecision"), key_number(e, "minTradeVolume"), 1.0,
                              leverage_limit(key_number(e, "maxLeverage")));
    });
}

asio::awaitable<Result<Rows>> load_instruments() {
    return fetch_instrument_list(
        VenueId::BitunixUsdt, {.base = Endpoint::BitunixRest, .path = "/api/v1/futures/market/trading_pairs"},
        instrument_rows);
}

}  // namespace dudovevo::bitunix
