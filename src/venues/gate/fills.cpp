/*
 * Reads Gate's futures fills in a time range, page by page. futures_fills ties the request builder
 * and the row reader together and leaves the looping, joining and stopping to paged_fill_calls.
 */
#include "venues/gate/fills.hpp"

#include <cmath>
#include <optional>
#include <utility>

namespace dudovevo::gate {

// Milliseconds are cut to whole seconds, and page 2 asks for offset 2000. The limit of 1000 has to
// agree with kFillPageRows, because a page shorter than that ends the reading.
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
        // Uses contract before the row below moves it away. A size of -5 at a contract size of
        // 0.01 is a sell of 0.05.
        const double qty = std::abs(size * session.contract_spec(contract).contract_size);
        return std::optional<FillRow>(
            FillRow{std::move(contract), f.time("create_time"), qty, f.n("price"), f.n("fee"), size > 0});
    });
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms) {
    PagedFills paging{[start_ms, now_ms](int index, const boost::json::value* /*previous*/) {
                          return fills_page_call(start_ms, now_ms, index);
                      },
                      read_fills, kFillPageRows, kFillPages};
    co_return co_await paged_fill_calls(session, std::move(paging));
}

}  // namespace dudovevo::gate
