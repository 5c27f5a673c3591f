/*
 * Turns income replies into profit sums. read_income_page adds up one page, while the COIN-M path
 * awaits the income, then the mark prices, and prices each row's coin amount before totalling it.
 * A failure of either request ends the coroutine with that error, so no partial total comes out.
 */
#include "venues/binance/pnl.hpp"

#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/binance/balance.hpp"

namespace dudovevo::binance {

namespace json = boost::json;

IncomePage read_income_page(std::string_view body) {
    IncomePage page;
    auto parsed = parse_json(body);
    // rows points into parsed, so parsed has to live until the loop and the count are done.
    const json::array* rows = parsed ? json_array(&*parsed) : nullptr;
    if (rows == nullptr) return page;
    for (const json::value& row : *rows) page.sum += text_figure(&row, "income");
    // Every row counts, whatever its "income" held, so the number can be compared with
    // kIncomePageLimit to spot a full page.
    page.rows = rows->size();
    return page;
}

SignedCall coinm_pnl_call(std::int64_t start_ms) {
    return SignedCall{"GET", "/dapi/v1/income",
                      "startTime=" + std::to_string(start_ms) + "&limit=" + std::to_string(kIncomePageLimit),
                      ""};
}

PnlTotals read_coinm_pnl(const json::value& income, const json::value& marks) {
    return pnl_row_totals(
        json_array(&income), kIncomePageLimit, [&marks](PnlTotals& t, const json::value& row) {
            // The amount is in the row's own coin: 0.002 at a mark price of 50000 counts as 100.
            const double usd =
                figure(&row, "income") * coinm_mark_price(marks, json_text(json_member(row, "asset")));
            add_income_row(t, row, usd, "COMMISSION");
        });
}

boost::asio::awaitable<Result<PnlTotals>> coinm_realized_pnl(VenueSession& session, std::int64_t start_ms) {
    SignedCall call = coinm_pnl_call(start_ms);
    auto income = co_await session.signed_request(std::move(call.method), std::move(call.path),
                                                  std::move(call.query), std::move(call.body));
    if (!income) co_return income.error();
    auto marks = co_await coinm_mark_prices(session);
    if (!marks) co_return marks.error();
    co_return read_coinm_pnl(*income, *marks);
}

}  // namespace dudovevo::binance
