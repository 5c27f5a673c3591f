/*
 * Loads the futures contract lists of MEXC and Ourbit and keeps the enabled contracts quoted in
 * USDT. Both loaders pass the same reader to the shared fetch and differ only in venue id and
 * endpoint, so a change to the reader affects both venues.
 */
#include "venues/mexc/instruments.hpp"

#include <boost/json/value.hpp>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::mexc {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

}  // namespace

// MEXC and Ourbit share one contract list format; a missing "state" reads as 0, which is "enabled".
Rows contract_instrument_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        if (!key_is(e, "quoteCoin", "USDT") || key_number(e, "state") != 0.0) return std::nullopt;
        const double c = key_number(e, "contractSize");
        // volUnit and minVol count contracts, so both are multiplied by the contract size. The
        // volume step is at least one contract: volUnit 0 with size 0.0001 gives a step of 0.0001,
        // and minVol 5 a minimum of 0.0005. std::fmax also returns 1.0 when the other value is
        // NaN.
        return instrument_row(key_text(e, "symbol"), key_text(e, "baseCoin"), key_number(e, "priceUnit"),
                              std::fmax(key_number(e, "volUnit"), 1.0) * c, key_number(e, "minVol") * c, c,
                              leverage_limit(key_number(e, "maxLeverage")));
    });
}

asio::awaitable<Result<Rows>> load_mexc_instruments() {
    return fetch_instrument_list(VenueId::MexcUsdt,
                                 {.base = Endpoint::MexcRest, .path = "/api/v1/contract/detail"},
                                 contract_instrument_rows);
}

asio::awaitable<Result<Rows>> load_ourbit_instruments() {
    return fetch_instrument_list(VenueId::OurbitUsdt,
                                 {.base = Endpoint::OurbitRest, .path = "/api/v1/contract/detail"},
                                 contract_instrument_rows);
}

}  // namespace dudovevo::mexc
