/*
 * Loads Gate's futures contracts and spot pairs and turns them into the shared instrument rows.
 * Each loader names a public list and passes the row function that filters and converts its reply;
 * an entry for which that function gives nullopt is dropped.
 */
#include "venues/gate/instruments.hpp"

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::gate {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

}  // namespace

Rows futures_instrument_rows(const json::value& reply) {
    return rows_at(reply, {}, [](const json::value& e) -> Row {
        if (key_flag(e, "in_delisting")) return std::nullopt;
        const std::string name = key_text(e, "name");
        // One contract is this much of the base coin, so it serves as quantity step and contract
        // size, and scales the minimum order: 1 contract at a multiplier of 0.0001 gives a minimum
        // of 0.0001.
        const double c = key_number(e, "quanto_multiplier");
        return instrument_row(name, up_to_first(name, '_'), key_number(e, "order_price_round"), c,
                              key_number(e, "order_size_min") * c, c,
                              leverage_limit(key_number(e, "leverage_max")));
    });
}

Rows spot_instrument_rows(const json::value& reply) {
    return rows_at(reply, {}, [](const json::value& e) -> Row {
        // Only pairs open for trading in both directions and quoted in USDT are kept.
        if (!key_is(e, "trade_status", "tradable") || !key_is(e, "quote", "USDT")) return std::nullopt;
        // Spot amounts are already in the base coin, hence a contract size of 1.0 and a leverage
        // limit of 1.
        return instrument_row(key_text(e, "id"), key_text(e, "base"), decimal_step(e, "precision"),
                              decimal_step(e, "amount_precision"), key_number(e, "min_base_amount"), 1.0, 1);
    });
}

asio::awaitable<Result<Rows>> load_futures_instruments() {
    return fetch_instrument_list(VenueId::GateUsdt,
                                 {.base = Endpoint::GateRest, .path = "/api/v4/futures/usdt/contracts"},
                                 futures_instrument_rows);
}

asio::awaitable<Result<Rows>> load_spot_instruments() {
    return fetch_instrument_list(VenueId::GateSpot,
                                 {.base = Endpoint::GateRest, .path = "/api/v4/spot/currency_pairs"},
                                 spot_instrument_rows);
}

}  // namespace dudovevo::gate
