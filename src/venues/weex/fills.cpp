/*
 * Fetches the futures fills from a start time on with a single signed request and turns each row
 * of the reply into a FillRow.
 */
#include "venues/weex/fills.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace dudovevo::weex {

FillCall fills_call(std::int64_t start_ms, std::int64_t /*now_ms*/) {
    // The 100 stands both in the query and beside the reader; change the two together.
    return {{"GET", "/capi/v3/userTrades", "startTime=" + std::to_string(start_ms) + "&limit=100", ""},
            read_fills,
            100};
}

FillPage read_fills(const boost::json::value& payload, const VenueSession& /*session*/) {
    // A payload that is no array is passed on as null instead of being read as rows.
    return read_fill_rows(payload.is_array() ? &payload : nullptr, [](const boost::json::value& row) {
        const FillFields f(row);
        // Size and fee lose their sign, so a commission of -0.5 is kept as 0.5. Any side but "BUY"
        // counts as a sell.
        return std::optional<FillRow>(FillRow{f.t("symbol"), f.time("time"), std::abs(f.n("qty")),
                                              f.n("price"), std::abs(f.n("commission")),
                                              f.is("side", "BUY")});
    });
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms) {
    co_return co_await single_fill_call(session, fills_call(start_ms, now_ms));
}

}  // namespace dudovevo::weex
