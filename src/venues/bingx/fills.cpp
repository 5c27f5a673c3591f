/*
 * Asks BingX for the futures fills of a time window and turns the reply into fill rows. fills_call
 * bundles the request with its reader, and futures_fills hands that bundle to single_fill_call.
 */
#include "venues/bingx/fills.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace dudovevo::bingx {

FillCall fills_call(std::int64_t start_ms, std::int64_t now_ms) {
    // The unit chosen here goes with read_fills, which takes "volume" as the quantity without
    // converting it.
    std::string query =
        "startTs=" + std::to_string(start_ms) + "&endTs=" + std::to_string(now_ms) + "&tradingUnit=COIN";
    // The request names no row cap, so no page counts as full.
    return {{"GET", "/openApi/swap/v2/trade/allFillOrders", std::move(query), ""}, read_fills, 0};
}

FillPage read_fills(const boost::json::value& payload, const VenueSession& /*session*/) {
    return read_fill_rows(fill_array_at(payload, "fill_orders"), [](const boost::json::value& row) {
        const FillFields f(row);
        // Values fill FillRow by position, so their order matters. The commission changes sign:
        // -0.25 becomes a fee of 0.25.
        return std::optional<FillRow>(FillRow{f.t("symbol"), f.time("filledTm"), std::abs(f.n("volume")),
                                              f.n("price"), -f.n("commission"),
                                              same_word(f.t("side"), "buy")});
    });
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms) {
    co_return co_await single_fill_call(session, fills_call(start_ms, now_ms));
}

}  // namespace dudovevo::bingx
