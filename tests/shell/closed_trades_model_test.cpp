/*
 * Checks the model behind the closed trades table, with no UI and no network. Trades are first
 * collected from Vornex fills and stored histories into one list with errors and a loading flag; a
 * view then filters, sorts, totals and pages that list according to a TradesFilter. The filter is
 * the state the parts share: header clicks, pager buttons and filter choices change it, and
 * building a view may correct its page. The last tests cover the texts of a row and of an error
 * line.
 */
#include "shell/closed_trades_model.hpp"

#include <gtest/gtest.h>

namespace dudovevo {
namespace {

// Tests tell rows apart by close_ms, so rows that are compared with each other get different close
// times.
ClosedTrade trade(std::string symbol, std::int64_t close_ms, std::uint32_t connection = 1,
                  bool is_long = true) {
    ClosedTrade t;
    t.symbol = std::move(symbol);
    t.close_ms = close_ms;
    t.connection_id = connection;
    t.is_long = is_long;
    return t;
}

// The venue decides where trades come from: a "vornex" profile takes them from the fills, the
// others here from the stored history under their id.
ConnectionProfile connection(std::uint32_t id, std::string name, std::string venue = "binance_usdm") {
    ConnectionProfile c;
    c.id = id;
    c.name = std::move(name);
    c.exchange = std::move(venue);
    return c;
}

// Reads just the current page, from page_begin up to but not including page_end, so it shows order
// and paging together.
std::vector<std::int64_t> close_times(const ClosedTradesView& view) {
    std::vector<std::int64_t> out;
    for (std::size_t i = view.page_begin; i < view.page_end; ++i) out.push_back(view.rows[i].close_ms);
    return out;
}

TEST(ClosedTradesCollect, VornexRowsThenStoredRowsWithErrorsAndLoading) {
    TradeSources sources;
    // The opening buy and the closing sell pair up into one trade, which takes id 5 from the
    // vornex profile.
    sources.vornex_fills = std::vector<VornexFill>{{"ETH_USDT", "BUY_OPEN", 1, 1, 100, 0, 0},
                                                   {"ETH_USDT", "SELL_CLOSE", 2, 1, 110, 10, 0}};
    // The three parts are the trades, the mark for a truncated list and the error. All are set at
    // once, to show that an error neither hides the rows nor the truncation.
    sources.history[1] = TradeHistoryEntry{{trade("BTCUSDT", 50, 1)}, true, std::string("HTTP 500: boom")};
    sources.history[3] = TradeHistoryEntry{{trade("XRPUSDT", 60, 3)}, false, {}};  // no longer connected
    sources.connected_ids = {1, 2};
    const std::vector<ConnectionProfile> connections{connection(1, "Main"), connection(2, "Second"),
                                                     connection(5, "V", "vornex")};
    const auto collected = collect_closed_trades(sources, connections, {});
    ASSERT_EQ(collected.trades.size(), 2U);
    EXPECT_EQ(collected.trades[0].symbol, "ETH_USDT");
    EXPECT_EQ(collected.trades[0].connection_id, 5U);
    EXPECT_EQ(collected.trades[1].symbol, "BTCUSDT");  // the last good list beside the error
    ASSERT_EQ(collected.errors.size(), 1U);
    EXPECT_EQ(collected.errors[0], (std::pair<std::string, std::string>{"Main", "HTTP 500: boom"}));
    EXPECT_EQ(collected.truncated, std::vector<std::string>{"Main"});
    EXPECT_TRUE(collected.loading);  // connection 2 has no entry yet

    TradeSources waiting;
    // With no fills and no connected ids, loading depends on the session alone: a ready session
    // means that the fills are still to come, and without one there is nothing to wait for.
    waiting.vornex_session_ready = true;
    EXPECT_TRUE(collect_closed_trades(waiting, connections, {}).loading);
    waiting.vornex_session_ready = false;
    EXPECT_FALSE(collect_closed_trades(waiting, connections, {}).loading);
}

TEST(ClosedTradesView, FilterOrderTotalsAndPage) {
    std::vector<ClosedTrade> rows{trade("BTC-SWAP-USDT", 10), trade("ETHUSDT", 30), trade("BTCUSDT", 20)};
    // The third fee is left at its default, so the totals are 1.5 - 0.5 + 2 = 3 and 0.1 + 0.2,
    // whose double sum is the long number expected below.
    rows[0].net_pnl = 1.5;
    rows[1].net_pnl = -0.5;
    rows[2].net_pnl = 2;
    rows[0].fee = 0.1;
    rows[1].fee = 0.2;
    TradesFilter filter;
    auto view = closed_trades_view(rows, filter, 0, {}, {});
    EXPECT_EQ(close_times(view), (std::vector<std::int64_t>{30, 20, 10}));  // newest close first
    EXPECT_DOUBLE_EQ(view.net_total, 3.0);
    EXPECT_DOUBLE_EQ(view.fee_total, 0.30000000000000004);
    EXPECT_EQ(view.pages, 1U);

    struct Case {
        const char* symbol_text;
        std::vector<std::int64_t> kept;
    };
    // Spaces around the text and its case don't count. The search runs on the stored symbol, so
    // "btcusdt" misses BTC-SWAP-USDT even though the table shows that one as BTCUSDT.
    const Case cases[] = {
        {"  btc-swap ", {10}},
        {"btcusdt", {20}},
        {"usdt", {30, 20, 10}},
        {"", {30, 20, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol_text);
        filter.symbol_text = c.symbol_text;
        EXPECT_EQ(close_times(closed_trades_view(rows, filter, 0, {}, {})), c.kept);
    }
    filter.symbol_text.clear();
    // The reset moment 15 drops the row closed at 10, and the total follows the rows left: -0.5 +
    // 2 = 1.5.
    view = closed_trades_view(rows, filter, 15, {}, {});  // reset moment hides the older
    EXPECT_EQ(close_times(view), (std::vector<std::int64_t>{30, 20}));
    EXPECT_DOUBLE_EQ(view.net_total, 1.5);
}

TEST(ClosedTradesView, PageClamping) {
    std::vector<ClosedTrade> rows;
    // Falling times keep the rows in the order they were added, as the newest comes first.
    for (int i = 0; i < 31; ++i) rows.push_back(trade("A", 1000 - i));
    TradesFilter filter;
    filter.page = 7;
    auto view = closed_trades_view(rows, filter, 0, {}, {});
    // 31 rows at the default 15 per page make 3 pages. Page 7 is pulled back to the last index, 2,
    // and written into the filter; that page starts at 2 x 15 = 30 and ends at the row count, 31,
    // not at 45.
    EXPECT_EQ(view.pages, 3U);
    EXPECT_EQ(filter.page, 2U);
    EXPECT_EQ(view.page_begin, 30U);
    EXPECT_EQ(view.page_end, 31U);

    filter.page_size = 0;  // counts as one per page
    filter.page = 0;
    view = closed_trades_view(rows, filter, 0, {}, {});
    EXPECT_EQ(view.pages, 31U);
    EXPECT_EQ(view.page_end, 1U);

    filter.page = 4;
    // No rows still count as one page, so the label never reads "1 of 0" and the page index has 0
    // to fall back to.
    view = closed_trades_view({}, filter, 0, {}, {});
    EXPECT_EQ(view.pages, 1U);
    EXPECT_EQ(filter.page, 0U);
    EXPECT_EQ(page_label(filter, view.pages), "Page 1 of 1");
    EXPECT_DOUBLE_EQ(view.net_total, 0.0);
}

TEST(ClosedTradesView, ToDateIncludesItsWholeLocalDay) {
    // 05.03.24 local with offset 3: from 4 March 21:00 UTC to 5 March 21:00 UTC.
    const std::int64_t day_start = 1'709'586'000'000;
    const std::int64_t now = 1'720'000'000'000;
    const auto bounds = close_time_bounds("05.03.24", "05.03.24", 3, now);
    ASSERT_TRUE(bounds.from_ms && bounds.to_ms);
    // The start is included and the end is not: the end is the first millisecond of 6 March local
    // time, so a "to" date covers its day in full.
    EXPECT_EQ(*bounds.from_ms, day_start);
    EXPECT_EQ(*bounds.to_ms, day_start + 86'400'000);
    // One row on either side of both edges: the first and the last are a millisecond outside the
    // day, the middle two just inside.
    std::vector<ClosedTrade> rows{trade("A", day_start - 1), trade("A", day_start),
                                  trade("A", day_start + 86'399'999), trade("A", day_start + 86'400'000)};
    TradesFilter filter;
    const auto view = closed_trades_view(rows, filter, 0, bounds.from_ms, bounds.to_ms);
    EXPECT_EQ(close_times(view), (std::vector<std::int64_t>{day_start + 86'399'999, day_start}));
    // The date hint and an empty field both mean no limit on that side, not an error.
    const auto none = close_time_bounds("дд.мм.гг", "", 3, now);
    EXPECT_FALSE(none.from_ms || none.to_ms);
}

TEST(ClosedTradesHeader, FirstClicksAndFlips) {
    struct Case {
        std::size_t column;
        bool ascending;
    };
    // Column 12 is already the default order, newest first, so its first click turns it to
    // ascending. Symbols in column 1 start from A, and the other three columns start with the
    // largest value.
    const Case first_clicks[] = {{12, true}, {1, true}, {3, false}, {8, false}, {2, false}};
    for (const auto& c : first_clicks) {
        SCOPED_TRACE(c.column);
        TradesFilter filter;
        // Sorting moves rows between pages, so a click has to go back to the first one.
        filter.page = 3;
        click_sort_header(filter, c.column);
        EXPECT_TRUE(filter.sort_active);
        EXPECT_EQ(filter.sort_column, c.column);
        EXPECT_EQ(filter.sort_ascending, c.ascending);
        EXPECT_EQ(filter.page, 0U);
    }
    TradesFilter filter;
    EXPECT_EQ(active_sort_column(filter), 12U);
    click_sort_header(filter, 1);
    click_sort_header(filter, 1);
    EXPECT_FALSE(filter.sort_ascending);
    // The whole filter is compared, so a click on a column that can't be sorted must leave the
    // page and direction alone too.
    const TradesFilter before = filter;
    click_sort_header(filter, 0);  // not sortable
    click_sort_header(filter, 10);
    EXPECT_EQ(filter, before);

    // Quantities 5, 9, 1 sorted downwards and symbols B, A, C sorted upwards both give the closes
    // 2, 1, 3; the closes sorted upwards give 1, 2, 3.
    std::vector<ClosedTrade> rows{trade("B", 1), trade("A", 2), trade("C", 3)};
    rows[0].qty = 5;
    rows[1].qty = 9;
    rows[2].qty = 1;
    TradesFilter by_qty;
    click_sort_header(by_qty, 3);
    auto view = closed_trades_view(rows, by_qty, 0, {}, {});
    EXPECT_EQ(close_times(view), (std::vector<std::int64_t>{2, 1, 3}));  // largest first
    TradesFilter by_symbol;
    click_sort_header(by_symbol, 1);
    view = closed_trades_view(rows, by_symbol, 0, {}, {});
    EXPECT_EQ(close_times(view), (std::vector<std::int64_t>{2, 1, 3}));  // A to Z
    TradesFilter by_time;
    click_sort_header(by_time, 12);
    view = closed_trades_view(rows, by_time, 0, {}, {});
    EXPECT_EQ(close_times(view), (std::vector<std::int64_t>{1, 2, 3}));
}

TEST(ClosedTradesPager, ButtonsStayInRange) {
    TradesFilter filter;
    page_previous(filter);
    EXPECT_EQ(filter.page, 0U);  // never below the first page
    // Three steps forward among three pages go 0, 1, 2 and then stay at 2.
    page_next(filter, 3);
    page_next(filter, 3);
    page_next(filter, 3);
    EXPECT_EQ(filter.page, 2U);
    page_previous(filter);
    EXPECT_EQ(filter.page, 1U);
    page_last(filter, 3);
    EXPECT_EQ(filter.page, 2U);
    page_first(filter);
    EXPECT_EQ(filter.page, 0U);
    filter.page = 2;
    choose_page_size(filter, 15);  // already chosen
    EXPECT_EQ(filter.page, 2U);
    // A new page size returns to the first page, while choosing the current size above leaves the
    // reader where they were.
    choose_page_size(filter, 50);
    EXPECT_EQ(filter.page, 0U);
    EXPECT_EQ(filter.page_size, 50U);
}

TEST(ClosedTradesFilterBar, ChoicesClearAndMissingConnection) {
    const std::vector<ConnectionProfile> connections{connection(1, "Main"), connection(2, "Second")};
    TradesFilter filter;
    EXPECT_EQ(connection_filter_label(filter, connections), "Все");
    // The choose functions return true only when the choice differs from the current one, so a
    // repeated pick reports no change.
    EXPECT_FALSE(choose_connection_filter(filter, std::nullopt));
    EXPECT_TRUE(choose_connection_filter(filter, 2U));
    EXPECT_EQ(connection_filter_label(filter, connections), "Second");
    EXPECT_FALSE(choose_connection_filter(filter, 2U));
    EXPECT_FALSE(choose_side_filter(filter, 0));
    EXPECT_TRUE(choose_side_filter(filter, 2));

    EXPECT_FALSE(drop_missing_connection_filter(filter, connections));
    // Once connection 2 is gone, a filter on it would match nothing, so it is taken off and the
    // call reports that.
    EXPECT_TRUE(drop_missing_connection_filter(filter, {connection(1, "Main")}));
    EXPECT_FALSE(filter.connection_filter.has_value());

    filter.sort_active = true;
    filter.sort_ascending = true;
    filter.symbol_text = "btc";
    filter.from_text = "01.03.24";
    filter.to_text = "02.03.24";
    filter.connection_filter = 1;
    filter.page = 4;
    filter.page_size = 50;
    filter.tab = 1;
    // Clearing resets the side, dates, symbol, connection, sorting, page and tab, but keeps the
    // page size: the result must equal a fresh filter with 50 rows per page.
    clear_trades_filter(filter);
    TradesFilter expected;
    expected.page_size = 50;
    EXPECT_EQ(filter, expected);
}

TEST(ClosedTradesCells, RowTexts) {
    ClosedTrade t = trade("BTC-SWAP-USDT", 1, 1, false);
    t.qty = 1.5;
    t.fills = 4;
    t.volume_usd = 300;
    t.percent = -0.5;
    t.net_pnl = -1.25;
    // Half of the last shown place: with four decimals it rounds up to 0.0001.
    t.fee = 0.00005;
    const auto cells = closed_trade_cells(t);
    EXPECT_EQ(cells.symbol, "BTCUSDT");
    EXPECT_EQ(cells.direction, "Short");
    EXPECT_EQ(cells.qty, "1.5");
    EXPECT_EQ(cells.fills_hover, "исполнений: 4");
    EXPECT_EQ(cells.volume, "300.00$");
    EXPECT_EQ(cells.percent, "-0.50%");
    EXPECT_EQ(cells.net, " -1.2500$ ");
    EXPECT_EQ(cells.fee, "0.0001");

    // The error is cut to 140 characters; the connection name and ": " come on top of that.
    const std::string long_error(150, 'x');
    EXPECT_EQ(history_error_row("Main", long_error), "Main: " + std::string(140, 'x'));
    std::string cyrillic;
    for (int i = 0; i < 150; ++i) cyrillic += "ж";
    // Each letter takes two bytes in UTF-8, so a cut by characters gives 3 + 280 = 283 bytes. A
    // cut at 140 bytes would keep half the letters.
    EXPECT_EQ(history_error_row("M", cyrillic).size(), 3U + 140U * 2U);
}

}  // namespace
}  // namespace dudovevo
