/*
 * Turns LBank's accuracy list into VenueInstrument rows for the spot pairs quoted in USDT.
 * load_instruments fetches the list and hands instrument_rows over as its reader.
 */
#include "venues/lbank/instruments.hpp"

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::lbank {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

}  // namespace

Rows instrument_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        const std::string symbol = key_text(e, "symbol");
        // The pair's suffix is the test for the quote currency, and it is case-sensitive.
        if (!symbol.ends_with("_usdt")) return std::nullopt;
        // "btc_usdt" keeps its spelling as the symbol and gives "BTC" as the base. The accuracies
        // count decimals, so decimal_step turns them into steps.
        return instrument_row(symbol, upper_case(without_trailing(symbol, "_usdt")),
                              decimal_step(e, "priceAccuracy"), decimal_step(e, "quantityAccuracy"),
                              key_number(e, "minTranQua"), 1.0, 1);
    });
}

asio::awaitable<Result<Rows>> load_instruments() {
    return fetch_instrument_list(VenueId::LbankSpot, {.base = Endpoint::LbankRest, .path = "/v2/accuracy.do"},
                                 instrument_rows);
}

}  // namespace dudovevo::lbank
