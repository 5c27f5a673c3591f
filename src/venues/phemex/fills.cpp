/*
 * Asks for the account's USDT fills from a start time onward in one page and turns each row of the
 * reply into a fill.
 */
#include "venues/phemex/fills.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace dudovevo::phemex {

FillCall fills_call(std::int64_t start_ms, std::int64_t /*now_ms*/) {
    std::string query =
        "currency=USDT&start=" + std::to_string(start_ms) + "&offset=0&limit=200&withCount=true";
    // The 200 repeats the limit in the query, so change both together. Only the start bounds the
    // window; the current time is not sent.
    return {{"GET", "/exchange/order/v2/tradingList", std::move(query), ""}, read_fills, 200};
}

FillPage read_fills(const boost::json::value& payload, const VenueSession& /*session*/) {
    return read_fill_rows(fill_array_at(payload, "rows"), [](const boost::json::value& row) {
        const FillFields f(row);
        // The quantity loses its sign because the side carries the direction, while the fee keeps
        // its sign.
        return std::optional<FillRow>(FillRow{f.t("symbol"), f.time("transactTimeNs"),
                                              std::abs(f.n("execQtyRq")), f.n("execPriceRp"),
                                              f.n("execFeeRv"), f.is("side", "Buy")});
    });
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms) {
    co_return co_await single_fill_call(session, fills_call(start_ms, now_ms));
}

}  // namespace dudovevo::phemex
