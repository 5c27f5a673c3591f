/*
 * Collects the swap fills since a start time page by page. Each request after the first takes its
 * cursor from the page before it, and each row becomes a fill whose quantity is in coins and whose
 * fee is positive when it was a cost.
 */
#include "venues/okx/fills.hpp"

#include <cmath>
#include <optional>
#include <utility>

#include "core/json.hpp"
#include "transport/url_escape.hpp"

namespace dudovevo::okx {

SignedCall fills_page_call(std::int64_t start_ms, const std::string& cursor) {
    std::string query = "instType=SWAP&begin=" + std::to_string(start_ms) + "&limit=100";
    // The first page has no cursor and leaves "after" out. A later cursor comes from a reply, so
    // it is escaped before it joins the query.
    if (!cursor.empty()) query += "&after=" + escape_url_value(cursor);
    return {"GET", "/api/v5/trade/fills-history", std::move(query), ""};
}

FillPage read_fills(const boost::json::value& payload, const VenueSession& session) {
    return read_fill_rows(payload.is_array() ? &payload : nullptr, [&session](const boost::json::value& row) {
        const FillFields f(row);
        std::string symbol = f.t("instId");
        // "fillSz" counts contracts: 5 of them at a contract size of 0.01 give 0.05. The symbol is
        // needed here, before it is moved.
        const double qty = std::abs(f.n("fillSz") * session.contract_spec(symbol).contract_size);
        // The venue signs a charge negative.
        return std::optional<FillRow>(
            FillRow{std::move(symbol), f.time("ts"), qty, f.n("fillPx"), -f.n("fee"), f.is("side", "buy")});
    });
}

// The last row of a page marks where the next one goes on, so the rows must be kept in the order
// received.
std::string next_fill_cursor(const boost::json::value& payload) {
    if (!payload.is_array() || payload.get_array().empty()) return {};
    return json_text(json_member(payload.get_array().back(), "billId"));
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t /*now_ms*/) {
    PagedFills paging{cursor_page_calls(start_ms, fills_page_call, next_fill_cursor), read_fills,
                      kFillPageRows, kFillPages};
    co_return co_await paged_fill_calls(session, std::move(paging));
}

}  // namespace dudovevo::okx
