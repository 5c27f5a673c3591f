/*
 * Reads the account's own KuCoin futures fills page by page. paged_fill_calls gets a request
 * builder and read_fills, which turns the "items" of each reply into FillRow values with the help
 * of the session's contract specs.
 */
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
        // "size" counts contracts: 5 contracts of 0.001 give a quantity of 0.005. The sign is
        // dropped because the direction travels in the buy flag.
        const double qty = std::abs(f.n("size") * session.contract_spec(symbol).contract_size);
        return std::optional<FillRow>(FillRow{std::move(symbol), f.time("createdAt"), qty, f.n("price"),
                                              std::abs(f.n("fee")), f.is("side", "buy")});
    });
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t /*now_ms*/) {
    co_return co_await paged_fill_calls(session,
                                        {[start_ms](int index, const boost::json::value* /*previous*/) {
                                             // The index counts from 0 and the venue's pages from
                                             // 1, so index 0 asks for page 1.
                                             return fills_page_call(start_ms, index + 1);
                                         },
                                         read_fills, kFillPageRows, kFillPages});
}

}  // namespace dudovevo::kucoin
