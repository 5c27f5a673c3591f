#include "venues/okx/fills.hpp"

#include <cmath>
#include <optional>
#include <utility>

#include "core/json.hpp"
#include "transport/url_escape.hpp"

namespace dudovevo::okx {

SignedCall fills_page_call(std::int64_t start_ms, const std::string& cursor) {
    std::string query = "instType=SWAP&begin=" + std::to_string(start_ms) + "&limit=100";
    if (!cursor.empty()) query += "&after=" + escape_url_value(cursor);
    return {"GET", "/api/v5/trade/fills-history", std::move(query), ""};
}

FillPage read_fills(const boost::json::value& payload, const VenueSession& session) {
    return read_fill_rows(payload.is_array() ? &payload : nullptr, [&session](const boost::json::value& row) {
        const FillFields f(row);
        std::string symbol = f.t("instId");
        const double qty = std::abs(f.n("fillSz") * session.contract_spec(symbol).contract_size);
        // The venue signs a charge negative.
        return std::optional<FillRow>(
            FillRow{std::move(symbol), f.time("ts"), qty, f.n("fillPx"), -f.n("fee"), f.is("side", "buy")});
    });
}

std::string next_fill_cursor(const boost::json::value& payload) {
    if (!payload.is_array() || payload.get_array().empty()) return {};
    return json_text(json_member(payload.get_array().back(), "billId"));
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t /*now_ms*/) {
    FillList list;
    std::string cursor;
    for (int page = 1; page <= kFillPages; ++page) {
        SignedCall call = fills_page_call(start_ms, cursor);
        auto payload = co_await session.signed_request(std::move(call.method), std::move(call.path),
                                                       std::move(call.query), std::move(call.body));
        if (!payload) co_return payload.error();
        FillPage rows = read_fills(*payload, session);
        const std::size_t sent = rows.sent;
        append_page(list, std::move(rows));
        if (sent < kFillPageRows) break;
        if (page == kFillPages) list.truncated = true;
        cursor = next_fill_cursor(*payload);
    }
    co_return list;
}

}  // namespace dudovevo::okx
