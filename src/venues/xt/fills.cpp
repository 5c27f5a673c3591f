/*
 * Asks the futures venue for the account's trades since a start time and turns them into fill rows
 * sized in coins. The request carries its own reader, read_fills, so the single call sent by
 * futures_fills knows how to parse its reply.
 */
#include "venues/xt/fills.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace dudovevo::xt {

FillCall fills_call(std::int64_t start_ms, std::int64_t /*now_ms*/) {
    return {{"GET", "/future/trade/v1/order/trade-list",
             "startTime=" + std::to_string(start_ms) + "&size=100", ""},
            read_fills,
            100};
}

FillPage read_fills(const boost::json::value& payload, const VenueSession& session) {
    return read_fill_rows(fill_array_at(payload, "items"), [&session](const boost::json::value& row) {
        const FillFields f(row);
        std::string symbol = f.t("symbol");
        // Quantities arrive in contracts: 5 contracts of size 0.01 become 0.05. The lookup needs
        // symbol, so it must come before the move below.
        const double qty = std::abs(f.n("quantity") * session.contract_spec(symbol).contract_size);
        return std::optional<FillRow>(FillRow{std::move(symbol), f.time("timestamp"), qty, f.n("price"),
                                              std::abs(f.n("fee")), f.is("orderSide", "BUY")});
    });
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms) {
    co_return co_await single_fill_call(session, fills_call(start_ms, now_ms));
}

}  // namespace dudovevo::xt
