/*
 * Derives Bithumb's KRW instruments from the ticker of all coins, fetched with one GET. The price
 * step follows from the current price and the quantity step is a constant.
 */
#include "venues/bithumb/instruments.hpp"

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::bithumb {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

}  // namespace

// The ticker of every KRW coin sits under its name beside a "date" member.
Rows instrument_rows(const json::value& reply) {
    Rows rows;
    for (const auto& [name, ticker] : members_by_name(reply, "data")) {
        // Without this skip the "date" member would turn into an instrument named "date_KRW".
        if (name == "date") continue;
        // The price step depends on the closing price, so it fits the price at load time and may
        // differ after a reload.
        VenueInstrument row =
            instrument_row(std::string(name) + "_KRW", std::string(name),
                           krw_price_step(key_number(*ticker, "closing_price")), 0.0, 0.0, 1.0, 1);
        // This text replaces whatever the row made of the 0.0 step passed above, so it must be set
        // after the row is built.
        row.step = "0.0001";
        rows.push_back(std::move(row));
    }
    return rows;
}

asio::awaitable<Result<Rows>> load_instruments() {
    return fetch_instrument_list(VenueId::BithumbKrw,
                                 {.base = Endpoint::BithumbRest, .path = "/public/ticker/ALL_KRW"},
                                 instrument_rows);
}

}  // namespace dudovevo::bithumb
