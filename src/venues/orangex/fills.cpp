/*
 * Requests perpetual trades from a start time on and turns the reply's rows into fills. The
 * request travels with its reader in one FillCall, which futures_fills passes to the shared
 * single-call sender.
 */
#include "venues/orangex/fills.hpp"

#include <boost/json/object.hpp>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"

namespace dudovevo::orangex {

// The 100 stands both in the body and in the returned FillCall; keep the two equal.
FillCall fills_call(std::int64_t start_ms, std::int64_t /*now_ms*/) {
    boost::json::object body;
    body["currency"] = "PERPETUAL";
    body["kind"] = "perpetual";
    body["count"] = 100;
    body["start_timestamp"] = start_ms;
    return {{"POST", "/private/get_user_trades_by_currency", "", write_json_sorted(body)}, read_fills, 100};
}

FillPage read_fills(const boost::json::value& payload, const VenueSession& /*session*/) {
    // The payload may be the list itself or an object holding it under "trades"; both shapes are
    // read.
    const boost::json::value* rows = payload.is_array() ? &payload : fill_array_at(payload, "trades");
    return read_fill_rows(rows, [](const boost::json::value& row) {
        const FillFields f(row);
        // The side comes from `direction`, so the amount's sign is dropped.
        return std::optional<FillRow>(FillRow{f.t("instrument_name"), f.time("timestamp"),
                                              std::abs(f.n("amount")), f.n("price"), std::abs(f.n("fee")),
                                              f.is("direction", "buy")});
    });
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms) {
    co_return co_await single_fill_call(session, fills_call(start_ms, now_ms));
}

}  // namespace dudovevo::orangex
