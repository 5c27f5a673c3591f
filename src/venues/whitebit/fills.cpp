/*
 * Asks for executed trades and flattens a reply keyed by market into one page of fill rows. The
 * call description carries its own reader and row cap, so the shared single-call helper can send,
 * read and judge the page.
 */
#include "venues/whitebit/fills.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace dudovevo::whitebit {

namespace {

// The venue's cap per market.
constexpr std::size_t kRowCap = 100;

}  // namespace

FillCall fills_call(std::int64_t /*start_ms*/, std::int64_t /*now_ms*/) {
    // The reply is a page per market, so `sent` is the fullest market's count.
    return {{"POST", "/api/v4/trade-account/executed-history", "", R"({"limit":100})"}, read_fills, kRowCap};
}

FillPage read_fills(const boost::json::value& payload, const VenueSession& /*session*/) {
    FillPage page;
    // A payload that is not an object gives an empty page, not an error.
    if (!payload.is_object()) return page;
    std::vector<std::string_view> markets;
    for (const auto& member : payload.get_object()) {
        // The suffix keeps perpetual markets and skips the others in the same reply. The views
        // point into the payload's keys, so they last only as long as it does.
        if (member.key().ends_with("_PERP")) markets.push_back(member.key());
    }
    // Sorting makes the row order independent of the order of keys in the reply.
    std::sort(markets.begin(), markets.end());
    for (std::string_view market : markets) {
        FillPage rows =
            read_fill_rows(payload.get_object().if_contains(market), [market](const boost::json::value& row) {
                const FillFields f(row);
                return std::optional<FillRow>(FillRow{std::string(market), f.time("time"),
                                                      std::abs(f.n("amount")), f.n("price"),
                                                      std::abs(f.n("fee")), f.is("side", "buy")});
            });
        // Markets with 100 and 30 rows give 100, not 130, which keeps the count comparable with
        // the per-market cap.
        page.sent = std::max(page.sent, rows.sent);
        page.rows.insert(page.rows.end(), std::make_move_iterator(rows.rows.begin()),
                         std::make_move_iterator(rows.rows.end()));
    }
    return page;
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms) {
    co_return co_await single_fill_call(session, fills_call(start_ms, now_ms));
}

}  // namespace dudovevo::whitebit
