#include "venues/kucoin/fills.hpp"

#include <cmath>
#include <optional>
#include <utility>

namespace dudovevo::kucoin {

SignedCall fills_page_call(std::int64_t start_ms, int page) {
    std::string query =
        "startAt=" + std::to_string(start_ms) + "&pageSize=100&currentPage=" + std::to_string(page);
    return {"GET", "/api/v1/fills", std::move(query), ""};
}

FillPage read_fills(const boost::json::value& payload, const VenueSession& session) {
    return read_fill_rows(fill_array_at(payload, "items"), [&session](const boost::json::value& row) {
        const FillFields f(row);
        std::string symbol = f.t("symbol");
        const double qty = std::abs(f.n("size") * session.contract_spec(symbol).contract_size);
        return std::optional<FillRow>(FillRow{std::move(symbol), f.time("createdAt"), qty, f.n("price"),
                                              std::abs(f.n("fee")), f.is("side", "buy")});
    });
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t /*now_ms*/) {
    FillList list;
    for (int page = 1; page <= kFillPages; ++page) {
        SignedCall call = fills_page_call(start_ms, page);
        auto payload = co_await session.signed_request(std::move(call.method), std::move(call.path),
                                                       std::move(call.query), std::move(call.body));
        if (!payload) co_return payload.error();
        FillPage rows = read_fills(*payload, session);
        const std::size_t sent = rows.sent;
        append_page(list, std::move(rows));
        if (sent < kFillPageRows) break;
        if (page == kFillPages) list.truncated = true;
    }
    co_return list;
}

}  // namespace dudovevo::kucoin
