/*
 * Fetches the account's MEXC futures fills of a time span with one signed GET and turns them into
 * fill rows. fills_call bundles the request with read_fills as its reader, and futures_fills sends
 * that bundle. Volumes come in contracts, so the session must know the contract specs.
 */
#include "venues/mexc/fills.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace dudovevo::mexc {

namespace {

// The side code as an integer: truncated, saturating, NaN as 0.
std::int64_t side_code(double v) {
    if (std::isnan(v)) return 0;
    // The bounds lie just inside the int64 range of about 9.223e18, so what reaches the cast fits.
    // A saturated code equals neither 1 nor 2 and so does not count as a buy.
    if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

}  // namespace

FillCall fills_call(std::int64_t start_ms, std::int64_t now_ms) {
    std::string query = "page_num=1&page_size=100&start_time=" + std::to_string(start_ms) +
                        "&end_time=" + std::to_string(now_ms);
    // The 100 repeats page_size from the query; the two must stay equal.
    return {{"GET", "/api/v1/private/order/list/order_deals", std::move(query), ""}, read_fills, 100};
}

FillPage read_fills(const boost::json::value& payload, const VenueSession& session) {
    return read_fill_rows(payload.is_array() ? &payload : nullptr, [&session](const boost::json::value& row) {
        const FillFields f(row);
        std::string symbol = f.t("symbol");
        // 3 contracts of size 0.01 give 0.03. The sign is dropped because the direction travels in
        // the buy flag alone.
        const double qty = std::abs(f.n("vol") * session.contract_spec(symbol).contract_size);
        // 1 opens a long, 2 closes a short: both buy.
        const std::int64_t side = side_code(f.n("side"));
        return std::optional<FillRow>(FillRow{std::move(symbol), f.time("timestamp"), qty, f.n("price"),
                                              std::abs(f.n("fee")), side == 1 || side == 2});
    });
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms) {
    co_return co_await single_fill_call(session, fills_call(start_ms, now_ms));
}

}  // namespace dudovevo::mexc
