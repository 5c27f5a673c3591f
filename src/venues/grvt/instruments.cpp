/*
 * Loads the active GRVT instruments and keeps the perpetuals as instrument rows. load_instruments
 * names the request and passes instrument_rows as the reader of its reply.
 */
#include "venues/grvt/instruments.hpp"

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::grvt {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

}  // namespace

Rows instrument_rows(const json::value& reply) {
    return rows_at(reply, {"result"}, [](const json::value& e) -> Row {
        if (!key_is(e, "kind", "PERPETUAL")) return std::nullopt;
        // "min_size" serves as both the quantity step and the minimum. The leverage is fixed at
        // 50, since none is read from the entry.
        return instrument_row(key_text(e, "instrument"), key_text(e, "base"), key_number(e, "tick_size"),
                              key_number(e, "min_size"), key_number(e, "min_size"), 1.0, 50);
    });
}

asio::awaitable<Result<Rows>> load_instruments() {
    return fetch_instrument_list(VenueId::GrvtPerp,
                                 {.base = Endpoint::GrvtMarketData,
                                  .path = "/full/v1/all_instruments",
                                  .post_body = R"({"is_active":true})"},
                                 instrument_rows);
}

}  // namespace dudovevo::grvt
