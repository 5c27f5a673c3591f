/*
 * Fetches Blofin futures fills from a start time with a single call and turns each row into a fill
 * measured in coins, not contracts.
 */
#include "venues/blofin/fills.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace dudovevo::blofin {

// The end time is ignored: the query sets only "begin", so fills up to the present qualify.
FillCall fills_call(std::int64_t start_ms, std::int64_t /*now_ms*/) {
    // The closing 100 matches limit=100 in the query; change the two together.
    return {{"GET", "/api/v1/trade/fills-history", "begin=" + std::to_string(start_ms) + "&limit=100", ""},
            read_fills,
            100};
}

FillPage read_fills(const boost::json::value& payload, const VenueSession& session) {
    // A payload that is not an array is passed on as null instead of being walked.
    return read_fill_rows(payload.is_array() ? &payload : nullptr, [&session](const boost::json::value& row) {
        const FillFields f(row);
        std::string symbol = f.t("instId");
        // Contracts become coins, so 5 contracts of 0.1 give 0.5; this must run before symbol is
        // moved.
        const double qty = std::abs(f.n("fillSize") * session.contract_spec(symbol).contract_size);
        return std::optional<FillRow>(FillRow{std::move(symbol), f.time("ts"), qty, f.n("fillPrice"),
                                              std::abs(f.n("fee")), f.is("side", "buy")});
    });
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms) {
    co_return co_await single_fill_call(session, fills_call(start_ms, now_ms));
}

}  // namespace dudovevo::blofin
