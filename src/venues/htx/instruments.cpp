/*
 * Loads the lists of tradable HTX futures and spot instruments and converts them to a common row
 * type. Each loader names an endpoint and passes its row reader to fetch_instrument_list. The
 * readers take the "data" array of the reply and return an empty optional for entries to leave
 * out.
 */
#include "venues/htx/instruments.hpp"

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::htx {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

}  // namespace

Rows futures_instrument_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        // Entries with another contract status are left out of the list.
        if (key_number(e, "contract_status") != 1.0) return std::nullopt;
        const double c = key_number(e, "contract_size");
        // The contract size fills three arguments in a row, where the spot reader passes the "tap"
        // step twice and then 1.0.
        return instrument_row(key_text(e, "contract_code"), key_text(e, "symbol"),
                              key_number(e, "price_tick"), c, c, c, 100);
    });
}

Rows spot_instrument_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        // Both conditions must hold: a pair that is online but quoted in something other than usdt
        // is dropped.
        if (!key_is(e, "state", "online") || !key_is(e, "qc", "usdt")) return std::nullopt;
        return instrument_row(key_text(e, "sc"), upper_case(key_text(e, "bc")), decimal_step(e, "tpp"),
                              decimal_step(e, "tap"), decimal_step(e, "tap"), 1.0, 1);
    });
}

asio::awaitable<Result<Rows>> load_futures_instruments() {
    return fetch_instrument_list(VenueId::HtxLinear,
                                 {.base = Endpoint::HtxFuturesRest,
                                  .path = "/linear-swap-api/v1/swap_contract_info?business_type=swap"},
                                 futures_instrument_rows);
}

asio::awaitable<Result<Rows>> load_spot_instruments() {
    return fetch_instrument_list(VenueId::HtxSpot,
                                 {.base = Endpoint::HtxSpotRest, .path = "/v2/settings/common/symbols"},
                                 spot_instrument_rows);
}

}  // namespace dudovevo::htx
