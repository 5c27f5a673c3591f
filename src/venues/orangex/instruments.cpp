/*
 * Fetches the public instrument list and keeps the active perpetuals, each as a row with its price
 * step, size limits and leverage limit.
 */
#include "venues/orangex/instruments.hpp"

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::orangex {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

}  // namespace

Rows instrument_rows(const json::value& reply) {
    return rows_at(reply, {"result"}, [](const json::value& e) -> Row {
        if (!key_flag(e, "is_active") || !key_is(e, "kind", "perpetual")) return std::nullopt;
        // The second name is the part before the first dash: "BTC-USDT-PERPETUAL" gives "BTC".
        const std::string name = key_text(e, "instrument_name");
        return instrument_row(name, up_to_first(name, '-'), key_number(e, "tick_size"),
                              key_number(e, "min_trade_amount"), key_number(e, "min_qty"), 1.0,
                              leverage_limit(key_number(e, "leverage")));
    });
}

// No login is needed for this address. It does not go through sign(), so the path spells out
// /api/v1 and carries its filter in the query.
asio::awaitable<Result<Rows>> load_instruments() {
    return fetch_instrument_list(
        VenueId::OrangexUsdt,
        {.base = Endpoint::OrangexRest, .path = "/api/v1/public/get_instruments?currency=PERPETUAL"},
        instrument_rows);
}

}  // namespace dudovevo::orangex
