/*
 * Fetches Bitunix futures trades since a start time and turns each into a FillRow. The call object
 * carries its own reader, so the shared fetch step needs nothing else about the venue.
 */
#include "venues/bitunix/fills.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace dudovevo::bitunix {

// The limit in the query and the last member are the same page size and must change together. The
// end time is not sent.
FillCall fills_call(std::int64_t start_ms, std::int64_t /*now_ms*/) {
    return {{"GET", "/api/v1/futures/trade/get_history_trades",
             "startTime=" + std::to_string(start_ms) + "&limit=100", ""},
            read_fills,
            100};
}

FillPage read_fills(const boost::json::value& payload, const VenueSession& /*session*/) {
    return read_fill_rows(fill_array_at(payload, "tradeList"), [](const boost::json::value& row) {
        const FillFields f(row);
        // Quantity and fee are stored without sign, so a fee of -0.12 becomes 0.12; the direction
        // is kept in the buy flag.
        return std::optional<FillRow>(FillRow{f.t("symbol"), f.time("ctime"), std::abs(f.n("qty")),
                                              f.n("price"), std::abs(f.n("fee")),
                                              same_word(f.t("side"), "buy")});
    });
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms) {
    co_return co_await single_fill_call(session, fills_call(start_ms, now_ms));
}

}  // namespace dudovevo::bitunix
