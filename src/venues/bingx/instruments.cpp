/*
 * Loads the USDT instruments of BingX, with one loader for swaps and one for spot. A loader gives
 * fetch_instrument_list the address and a row reader, which turns the reply into instruments. Both
 * readers apply the same filter but differ in where the rows sit and in how the price and quantity
 * steps are given.
 */
#include "venues/bingx/instruments.hpp"

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::bingx {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

}  // namespace

Rows futures_instrument_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        const std::string symbol = key_text(e, "symbol");
        // Status must be 1 and the quote USDT: BTC-USDT passes and gets the base BTC, while
        // BTC-USDC is left out.
        if (key_number(e, "status") != 1.0 || !symbol.ends_with("-USDT")) return std::nullopt;
        // Swap rows give precisions, which decimal_step has to turn into steps; the spot reader
        // takes its steps directly.
        return instrument_row(symbol, without_trailing(symbol, "-USDT"), decimal_step(e, "pricePrecision"),
                              decimal_step(e, "quantityPrecision"), key_number(e, "tradeMinQuantity"), 1.0,
                              125);
    });
}

Rows spot_instrument_rows(const json::value& reply) {
    // The spot list sits one level deeper than the swap list, in "symbols" inside "data".
    return rows_at(reply, {"data", "symbols"}, [](const json::value& e) -> Row {
        const std::string symbol = key_text(e, "symbol");
        if (key_number(e, "status") != 1.0 || !symbol.ends_with("-USDT")) return std::nullopt;
        return instrument_row(symbol, without_trailing(symbol, "-USDT"), key_number(e, "tickSize"),
                              key_number(e, "stepSize"), key_number(e, "minQty"), 1.0, 1);
    });
}

asio::awaitable<Result<Rows>> load_futures_instruments() {
    return fetch_instrument_list(VenueId::BingxSwap,
                                 {.base = Endpoint::BingxRest, .path = "/openApi/swap/v2/quote/contracts"},
                                 futures_instrument_rows);
}

asio::awaitable<Result<Rows>> load_spot_instruments() {
    return fetch_instrument_list(VenueId::BingxSpot,
                                 {.base = Endpoint::BingxRest, .path = "/openApi/spot/v1/common/symbols"},
                                 spot_instrument_rows);
}

}  // namespace dudovevo::bingx
