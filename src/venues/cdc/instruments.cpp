/*
 * Loads the tradable instruments for the perpetual and spot venues. Both loaders ask the same
 * public endpoint for the full list, and each passes the row reader that picks its own kind by
 * inst_type. The two readers otherwise apply the same filters and field mapping, so a change to
 * one usually belongs in the other.
 */
#include "venues/cdc/instruments.hpp"

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::cdc {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

}  // namespace

Rows futures_instrument_rows(const json::value& reply) {
    // The path leads to result, then data; the lambda is run on the entries there, and an empty
    // Row leaves an entry out.
    return rows_at(reply, {"result", "data"}, [](const json::value& e) -> Row {
        // Both conditions must hold, so a listed contract that is not currently tradable is
        // dropped.
        if (!key_is(e, "inst_type", "PERPETUAL_SWAP") || !key_flag(e, "tradable")) return std::nullopt;
        // Quotes in USD and USDT are both kept; an entry quoted in anything else is dropped.
        if (!key_is(e, "quote_ccy", "USD") && !key_is(e, "quote_ccy", "USDT")) return std::nullopt;
        // The quantity tick fills two neighbouring arguments, and the fixed 1.0 means no scaling
        // is read from the reply.
        return instrument_row(key_text(e, "symbol"), key_text(e, "base_ccy"),
                              key_number(e, "price_tick_size"), key_number(e, "qty_tick_size"),
                              key_number(e, "qty_tick_size"), 1.0,
                              leverage_limit(key_number(e, "max_leverage")));
    });
}

Rows spot_instrument_rows(const json::value& reply) {
    return rows_at(reply, {"result", "data"}, [](const json::value& e) -> Row {
        // The reply mixes kinds, so without this test perpetuals would appear in the spot list.
        if (!key_is(e, "inst_type", "CCY_PAIR") || !key_flag(e, "tradable")) return std::nullopt;
        if (!key_is(e, "quote_ccy", "USD") && !key_is(e, "quote_ccy", "USDT")) return std::nullopt;
        return instrument_row(key_text(e, "symbol"), key_text(e, "base_ccy"),
                              key_number(e, "price_tick_size"), key_number(e, "qty_tick_size"),
                              key_number(e, "qty_tick_size"), 1.0,
                              leverage_limit(key_number(e, "max_leverage")));
    });
}

// Not a coroutine itself: it returns the awaitable of the shared fetch, so the work starts when
// the caller awaits it.
asio::awaitable<Result<Rows>> load_futures_instruments() {
    return fetch_instrument_list(VenueId::CdcPerp,
                                 {.base = Endpoint::CdcRest, .path = "/exchange/v1/public/get-instruments"},
                                 futures_instrument_rows);
}

asio::awaitable<Result<Rows>> load_spot_instruments() {
    return fetch_instrument_list(VenueId::CdcSpot,
                                 {.base = Endpoint::CdcRest, .path = "/exchange/v1/public/get-instruments"},
                                 spot_instrument_rows);
}

}  // namespace dudovevo::cdc
