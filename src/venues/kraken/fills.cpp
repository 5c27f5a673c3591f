/*
 * Fetches the account's latest futures fills with one GET call. futures_fills gives
 * single_fill_call the call built by fills_call, which carries read_fills along as the reader of
 * its reply.
 */
#include "venues/kraken/fills.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "venues/instrument_reading.hpp"

namespace dudovevo::kraken {

// The time window does not reach the request: the query stays empty, so the same page is asked for
// whatever start_ms is.
FillCall fills_call(std::int64_t /*start_ms*/, std::int64_t /*now_ms*/) {
    // The venue answers its last 100 fills.
    return {{"GET", "/api/v3/fills", "", ""}, read_fills, 100};
}

FillPage read_fills(const boost::json::value& payload, const VenueSession& /*session*/) {
    return read_fill_rows(fill_array_at(payload, "fills"), [](const boost::json::value& row) {
        const FillFields f(row);
        // The size goes in unsigned; the direction is kept apart in the buy flag.
        return std::optional<FillRow>(FillRow{upper_case(f.t("symbol")), f.time("fillTime"),
                                              std::abs(f.n("size")), f.n("price"), 0.0, f.is("side", "buy")});
    });
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms) {
    co_return co_await single_fill_call(session, fills_call(start_ms, now_ms));
}

}  // namespace dudovevo::kraken
