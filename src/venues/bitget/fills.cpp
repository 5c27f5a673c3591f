/*
 * Reads the account's USDT futures fills page by page from a start time. futures_fills gives the
 * shared pager a way to make each request, a way to read its rows and the page limits;
 * next_fill_cursor links one page to the next.
 */
#include "venues/bitget/fills.hpp"

#include <cmath>
#include <optional>
#include <utility>

#include "core/json.hpp"
#include "transport/url_escape.hpp"

namespace dudovevo::bitget {

namespace {

// The fees of one fill, summed from -0 so that a fill without them costs exactly 0 once negated.
double fee_sum(const boost::json::value& row) {
    double sum = -0.0;
    const boost::json::value* details = json_member(row, "feeDetail");
    if (details == nullptr || !details->is_array()) return sum;
    for (const boost::json::value& detail : details->get_array())
        sum += json_number(json_member(detail, "totalFee"));
    return sum;
}

}  // namespace

SignedCall fills_page_call(std::int64_t start_ms, const std::string& cursor) {
    // The limit of 100 must match kFillPageRows, which tells the pager the size of a page.
    std::string query = "productType=USDT-FUTURES&startTime=" + std::to_string(start_ms) + "&limit=100";
    // The first page has no cursor and leaves the parameter out.
    if (!cursor.empty()) query += "&idLessThan=" + escape_url_value(cursor);
    return {"GET", "/api/v2/mix/order/fill-history", std::move(query), ""};
}

FillPage read_fills(const boost::json::value& payload, const VenueSession& /*session*/) {
    return read_fill_rows(fill_array_at(payload, "fillList"), [](const boost::json::value& row) {
        // Fee details of -0.12 and -0.03 sum to -0.15 and are stored as a cost of 0.15.
        const FillFields f(row);
        // The venue signs a charge negative.
        return std::optional<FillRow>(FillRow{f.t("symbol"), f.time("cTime"), std::abs(f.n("baseVolume")),
                                              f.n("price"), -fee_sum(row), f.is("side", "buy")});
    });
}

std::string next_fill_cursor(const boost::json::value& payload) {
    const boost::json::value* rows = fill_array_at(payload, "fillList");
    // A missing or empty list gives an empty cursor, and calling back() on an empty array would be
    // undefined.
    if (rows == nullptr || rows->get_array().empty()) return {};
    return json_text(json_member(rows->get_array().back(), "tradeId"));
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t /*now_ms*/) {
    PagedFills paging{cursor_page_calls(start_ms, fills_page_call, next_fill_cursor), read_fills,
                      kFillPageRows, kFillPages};
    co_return co_await paged_fill_calls(session, std::move(paging));
}

}  // namespace dudovevo::bitget
