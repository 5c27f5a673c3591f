#include "venues/gate/fills.hpp"

#include <cmath>
#include <optional>
#include <utility>

namespace dudovevo::gate {

SignedCall fills_page_call(std::int64_t start_ms, std::int64_t now_ms, int page) {
    std::string query = "from=" + std::to_string(start_ms / 1000) + "&to=" + std::to_string(now_ms / 1000) +
                        "&limit=1000&offset=" + std::to_string(page * 1000);
    return {"GET", "/futures/usdt/my_trades_timerange", std::move(query), ""};
}

FillPage read_fills(const boost::json::value& payload, const VenueSession& session) {
    return read_fill_rows(payload.is_array() ? &payload : nullptr, [&session](const boost::json::value& row) {
        const FillFields f(row);
        std::string contract = f.t("contract");
        const double size = f.n("size");  // signed: a sell is negative
        const double qty = std::abs(size * session.contract_spec(contract).contract_size);
        return std::optional<FillRow>(
            FillRow{std::move(contract), f.time("create_time"), qty, f.n("price"), f.n("fee"), size > 0});
    });
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms) {
    FillList list;
    for (int page = 0; page < kFillPages; ++page) {
        SignedCall call = fills_page_call(start_ms, now_ms, page);
        auto payload = co_await session.signed_request(std::move(call.method), std::move(call.path),
                                                       std::move(call.query), std::move(call.body));
        if (!payload) co_return payload.error();
        FillPage rows = read_fills(*payload, session);
        const std::size_t sent = rows.sent;
        append_page(list, std::move(rows));
        if (sent < kFillPageRows) break;
        if (page == kFillPages - 1) list.truncated = true;
    }
    co_return list;
}

}  // namespace dudovevo::gate
