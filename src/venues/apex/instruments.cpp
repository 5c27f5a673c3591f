/*
 * Turns the exchange's symbol list into instrument rows: load_instruments hands instrument_rows to
 * the shared fetch as the reader of the reply, and instrument_rows walks the perpetualContract
 * array and keeps the contracts whose enableTrade flag is set.
 */
#include "venues/apex/instruments.hpp"

#include <boost/json/value.hpp>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::apex {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

// Keeps a zero or missing step from printing as "0".
constexpr double kApexStepFloor = 1e-10;

}  // namespace

Rows instrument_rows(const json::value& reply) {
    return rows_at(reply, {"data", "contractConfig", "perpetualContract"}, [](const json::value& e) -> Row {
        if (!key_flag(e, "enableTrade")) return std::nullopt;
        // fmax returns its other argument when one is NaN, so a NaN step ends at the floor too; a
        // step of 0 becomes 1e-10, while 0.5 passes unchanged. The minimum order size gets no such
        // floor.
        return instrument_row(key_text(e, "crossSymbolName"), key_text(e, "baseTokenId"),
                              std::fmax(key_number(e, "tickSize"), kApexStepFloor),
                              std::fmax(key_number(e, "stepSize"), kApexStepFloor),
                              key_number(e, "minOrderSize"), 1.0,
                              leverage_limit(key_number(e, "displayMaxLeverage")));
    });
}

asio::awaitable<Result<Rows>> load_instruments() {
    return fetch_instrument_list(VenueId::ApexUsdt, {.base = Endpoint::ApexRest, .path = "/api/v3/symbols"},
                                 instrument_rows);
}

}  // namespace dudovevo::apex
