/*
 * Exercises the per-frame upkeep of the ladder columns through their data alone. A test fills
 * app_.columns, hands over ColumnUiResult records or sets app_.column_requests, calls
 * apply_column_results or column_housekeeping once per pretended frame, then reads the columns and
 * the log back. Connections, columns and instrument lists all live in the shared app_, so the
 * order of the edits before each call is part of each test. A column names its connection by id
 * and its venue by text, and much of what is checked is that these two stay in step.
 */
#include "shell/column_housekeeping.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "shell/app_fixture.hpp"
#include "shell/column_feeds.hpp"
#include "shell/connection_edits.hpp"
#include "shell/ui/settings_tabs.hpp"

namespace dudovevo {
namespace {

// The base coin is "BTC" and the leverage cap 50 whatever the symbol, so no test here may rest on
// them. What matters is the order of the steps, since the first one is the base for compression,
// and min_qty, which becomes the column's size text.
InstrumentInfo instrument(std::string venue, std::string symbol, std::vector<std::string> steps,
                          std::string qty_step = "0.001", double min_qty = 0.01) {
    InstrumentInfo i;
    i.venue_id = std::move(venue);
    i.symbol = std::move(symbol);
    i.base = "BTC";
    i.price_steps = std::move(steps);
    i.qty_step = std::move(qty_step);
    i.min_qty = min_qty;
    i.max_leverage = 50;
    return i;
}

// Taking a pointer to the member lets the case table name the one flag it wants raised; the rest
// of the requests keep their defaults.
ColumnRequests asking(bool ColumnRequests::*flag) {
    ColumnRequests r;
    r.*flag = true;
    return r;
}

ColumnRequests picking(const TickerPick& pick) {
    ColumnRequests r;
    r.ticker_pick = pick;
    return r;
}

// The name follows from the id, so connection 3 is called "c3".
ConnectionProfile connection(std::uint32_t id, std::string venue, bool enabled) {
    ConnectionProfile c;
    c.id = id;
    c.exchange = std::move(venue);
    c.name = "c" + std::to_string(id);
    c.enabled = enabled;
    return c;
}

// Columns whose feeds would reach Binance or OKX reach a port on this machine that refuses them.
class ColumnHousekeepingTest : public AppTest {
  protected:
    // The overrides must stand before add() starts a feed. A failed ASSERT here also keeps the
    // test body from running, so no feed starts against the real addresses. The four connections
    // cover two known venues, one unknown venue and one that is switched off on the same venue as
    // connection 2.
    void SetUp() override {
        const std::string dead = "127.0.0.1:1";
        // The keys are read from the endpoint table rather than typed in, so they follow it when a
        // base address changes.
        ASSERT_TRUE(set_endpoint_overrides(
            {{std::string(endpoint_row(Endpoint::BinanceUsdmRest).base), "http://" + dead},
             {std::string(endpoint_row(Endpoint::BinanceUsdmStream).base), "ws://" + dead},
             {std::string(endpoint_row(Endpoint::OkxPublicStream).base), "ws://" + dead}}));
        app_.connections = {connection(1, "binance_usdm", true), connection(2, "okx_swap", true),
                            connection(3, "no_such_venue", true), connection(4, "okx_swap", false)};
    }
    // The columns go first, while the overrides still stand, because they hold the feed tasks. The
    // overrides are not part of app_ and would otherwise carry over into the next test.
    void TearDown() override {
        app_.columns.clear();
        clear_endpoint_overrides();
    }

    // Treat the returned reference as good only until app_.columns changes again: another add()
    // may move the columns in memory.
    LadderColumn& add(std::uint32_t connection_id, std::string venue, std::string symbol) {
        app_.columns.push_back(open_column(connection_id, std::move(venue), std::move(symbol), "0.1"));
        // The feed is requested on the column in its final place in the list, not on the temporary
        // that was moved in.
        run_feed_request(app_.columns.back(), runtime_);
        return app_.columns.back();
    }

    std::vector<std::string> symbols() const {
        std::vector<std::string> out;
        for (const LadderColumn& c : app_.columns) out.push_back(c.symbol);
        return out;
    }

    // Matches part of a line anywhere in the log, so it shows that something was said during the
    // test, not when or how often.
    bool logged(const std::string& part) const {
        for (const std::string& line : app_.log->lines()) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

// Connection 1 is switched off, so the first usable one in list order is 2, and the venue must
// come from there too.
TEST_F(ColumnHousekeepingTest, FirstColumnsTakeTheCommandLineOnTheFirstSwitchedOnConnection) {
    app_.connections[0].enabled = false;
    open_first_columns(app_, "BTC-USDT-SWAP", "0.1");
    ASSERT_EQ(app_.columns.size(), 2u);
    EXPECT_EQ(app_.columns[0].connection_id, 2u);
    EXPECT_EQ(app_.columns[0].venue_id, "okx_swap");
    EXPECT_EQ(app_.columns[0].symbol, "BTC-USDT-SWAP");
    EXPECT_EQ(app_.columns[0].step_text, "0.1");
    EXPECT_FALSE(app_.columns[0].feed_task.empty());
    // Only the first column takes the command line. The second opens without a symbol, on step
    // 0.01 rather than the 0.1 passed in, and without a symbol it has no feed.
    EXPECT_EQ(app_.columns[1].symbol, "");
    EXPECT_EQ(app_.columns[1].step_text, "0.01");
    EXPECT_TRUE(app_.columns[1].feed_task.empty());

    // No connection switched on: the columns still open, on no connection, and say so when drawn.
    app_.columns.clear();
    for (ConnectionProfile& c : app_.connections) c.enabled = false;
    open_first_columns(app_, "", "");
    ASSERT_EQ(app_.columns.size(), 2u);
    EXPECT_EQ(app_.columns[0].connection_id, 0u);
    EXPECT_EQ(app_.columns[0].venue_id, "vornex");
    EXPECT_EQ(app_.columns[0].step_text, "0.01");
}

// Each result belongs to the column at the same index, so the vector has one entry per column.
// Columns 1 and 3 both ask to close; column 3 is the one removed, which leaves indexes 0 to 2
// unmoved for the checks below.
TEST_F(ColumnHousekeepingTest, ResultsApplyInColumnOrder) {
    app_.instruments->replace_venue_rows("okx_swap",
                                         {instrument("okx_swap", "ETH-USDT-SWAP", {"0.01", "0.1"})});
    // Another venue's row of the same name has other steps; a column never takes them.
    app_.instruments->replace_venue_rows("binance_usdm",
                                         {instrument("binance_usdm", "ETH-USDT-SWAP", {"0.5"})});
    add(2, "okx_swap", "ETH-USDT-SWAP");
    add(2, "okx_swap", "");
    add(1, "binance_usdm", "BTCUSDT");
    add(2, "okx_swap", "");

    std::vector<ColumnUiResult> results(4);
    results[0].new_compression = 10;
    results[1].picked_instrument = instrument("okx_swap", "SOL-USDT-SWAP", {"0.001"});
    results[1].new_compression = 50;  // a picked instrument wins: it starts at compression 1
    results[1].close_column = true;
    results[2].place_order = {OrderIntent::BuyOpen, 101.5};
    results[2].cancel_orders.push_back(new_order_row(1, "77", "BTCUSDT", true, 100.0, 0.5));
    // The order and the cancel above are in the same record. Their log lines still name BTCUSDT,
    // which holds only if they run before this change clears the symbol.
    results[2].new_connection_id = 3;
    results[3].close_column = true;  // the last request wins, one column a frame
    apply_column_results(app_, results);

    // The call uses the records up, so passing the same vector in again cannot send the order
    // twice.
    EXPECT_TRUE(results.empty());
    ASSERT_EQ(app_.columns.size(), 3u);
    EXPECT_EQ(app_.columns[0].compression, 10u);
    EXPECT_EQ(app_.columns[0].row_step_key, price_key(0.1));  // 10 x 0.01 of its own venue
    EXPECT_EQ(app_.columns[1].symbol, "SOL-USDT-SWAP");
    EXPECT_EQ(app_.columns[1].compression, 1u);
    // The log counts columns from 1, so index 1 is written as column 2.
    EXPECT_TRUE(logged("колонка 2 → SOL-USDT-SWAP: размер ордера проверь"));
    // The order and the cancel go the trading road, which refuses a connection without keys.
    EXPECT_TRUE(logged("BTCUSDT: ордер не отправлен, нет API-ключей: Настройки → Подключения"));
    EXPECT_TRUE(logged("BTCUSDT: отмена не отправлена, нет API-ключей: Настройки → Подключения"));
    // The connection change comes last in its record: the column is now on connection 3, whose
    // unknown venue counts as Vornex, with no symbol and no feed.
    EXPECT_EQ(app_.columns[2].connection_id, 3u);
    EXPECT_EQ(app_.columns[2].venue_id, "vornex");
    EXPECT_EQ(app_.columns[2].symbol, "");
    EXPECT_TRUE(app_.columns[2].feed_task.empty());
    EXPECT_EQ(app_.columns[2].top_price_key, 0);
}

// Id 1 is the connection the column already has, and 99 matches none in the list. The key 555 is a
// marker that a reopened column would lose.
TEST_F(ColumnHousekeepingTest, SameConnectionOrAnUnknownOneChangesNothing) {
    LadderColumn& c = add(1, "binance_usdm", "BTCUSDT");
    c.top_price_key = 555;
    for (std::uint32_t id : {1u, 99u}) {
        std::vector<ColumnUiResult> results(1);
        results[0].new_connection_id = id;
        apply_column_results(app_, results);
        EXPECT_EQ(app_.columns[0].symbol, "BTCUSDT") << id;
        EXPECT_EQ(app_.columns[0].top_price_key, 555) << id;
        EXPECT_FALSE(app_.columns[0].feed_task.empty()) << id;
    }
}

TEST_F(ColumnHousekeepingTest, TopBarRequests) {
    struct Case {
        const char* name;
        std::vector<std::string> columns;  // symbols on connection 2
        ColumnRequests asks;
        bool switched_on = true;
        std::vector<std::string> after;
        bool settings_opened = false;
    };
    // The pick is for connection 1 while the table's columns open on connection 2, so filling an
    // empty column also has to move it.
    const TickerPick pick{1, instrument("binance_usdm", "ETHUSDT", {"0.01"}, "0.001", 0.005)};
    // Four columns is the limit for both the add button and a pick. Closing the others keeps the
    // first column.
    const Case cases[] = {
        {"add", {"A"}, asking(&ColumnRequests::add_column), true, {"A", ""}},
        {"add at four",
         {"A", "B", "C", "D"},
         asking(&ColumnRequests::add_column),
         true,
         {"A", "B", "C", "D"}},
        {"add without a connection", {"A"}, asking(&ColumnRequests::add_column), false, {"A"}, true},
        {"pick fills the first empty column", {"A", "", ""}, picking(pick), true, {"A", "ETHUSDT", ""}},
        {"pick opens a column", {"A"}, picking(pick), true, {"A", "ETHUSDT"}},
        {"pick at four", {"A", "B", "C", "D"}, picking(pick), true, {"A", "B", "C", "D"}},
        {"close others", {"A", "B", "C"}, asking(&ColumnRequests::close_others), true, {"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // State left by one case must not reach the next. The log is not cleared, which works
        // because only one case reads it.
        app_.columns.clear();
        app_.settings_open = false;
        app_.settings_tab = kDisplayTab;
        // Connection 4 stays off in every case, as in SetUp; a false switched_on turns the others
        // off too.
        for (ConnectionProfile& p : app_.connections) p.enabled = c.switched_on && p.id <= 3;
        for (std::size_t i = 0; i < c.columns.size(); ++i)
            app_.columns.push_back(open_column(2, "okx_swap", "", "0.1"));
        // The made-up symbols are written in afterwards, so open_column never sees them.
        for (std::size_t i = 0; i < c.columns.size(); ++i) app_.columns[i].symbol = c.columns[i];
        app_.column_requests = c.asks;
        column_housekeeping(app_);
        EXPECT_EQ(symbols(), c.after);
        // Requests are cleared even when refused, as at four columns; otherwise the next frame
        // would act on them again.
        EXPECT_FALSE(app_.column_requests.add_column || app_.column_requests.close_others ||
                     app_.column_requests.ticker_pick);
        EXPECT_EQ(app_.settings_open, c.settings_opened);
        if (c.settings_opened) {
            EXPECT_EQ(app_.settings_tab, kConnectionsTab);
            EXPECT_TRUE(logged("нет включённых подключений: Настройки → Подключения"));
        }
    }
}

TEST_F(ColumnHousekeepingTest, PickedTickerGoesToItsConnectionWithTheInstrumentsSize) {
    add(2, "okx_swap", "");
    app_.column_requests.ticker_pick =
        TickerPick{1, instrument("binance_usdm", "ETHUSDT", {"0.01"}, "0.001", 0.005)};
    column_housekeeping(app_);
    // Read only before the next housekeeping call, which adds a column and may move this one.
    const LadderColumn& c = app_.columns[0];
    EXPECT_EQ(c.connection_id, 1u);
    EXPECT_EQ(c.venue_id, "binance_usdm");
    EXPECT_EQ(c.size_text, "0.005");
    EXPECT_FALSE(c.feed_task.empty());

    // A new column for a pick starts on the instrument's first step with its minimum size.
    app_.column_requests.ticker_pick =
        TickerPick{2, instrument("okx_swap", "BTC-USDT-SWAP", {"0.1", "1"}, "0.01", 0.01)};
    column_housekeeping(app_);
    ASSERT_EQ(app_.columns.size(), 2u);
    EXPECT_EQ(app_.columns[1].step_text, "0.1");
    EXPECT_EQ(app_.columns[1].venue_id, "okx_swap");
    EXPECT_EQ(app_.columns[1].size_text, "0.01");
}

// The other venue lists the same symbol first. Matching by symbol alone would end the wait there
// and take step 0.5.
TEST_F(ColumnHousekeepingTest, PendingColumnsWaitForTheirOwnVenuesList) {
    LadderColumn& c = add(1, "binance_usdm", "BTCUSDT");
    c.compression = 10;
    app_.instruments->replace_venue_rows("okx_swap", {instrument("okx_swap", "BTCUSDT", {"0.5"})});
    column_housekeeping(app_);
    EXPECT_TRUE(app_.columns[0].instrument_pending);
    EXPECT_EQ(app_.columns[0].size_text, "1");

    app_.instruments->replace_venue_rows("binance_usdm",
                                         {instrument("binance_usdm", "BTCUSDT", {"0.1", "1"})});
    column_housekeeping(app_);
    EXPECT_FALSE(app_.columns[0].instrument_pending);
    EXPECT_EQ(app_.columns[0].row_step_key, price_key(1.0));  // 10 x 0.1 at compression 10
    EXPECT_EQ(app_.columns[0].step_text, "1");
    // The size moves from the opening "1" to the instrument's minimum only once the right list has
    // arrived.
    EXPECT_EQ(app_.columns[0].size_text, "0.01");

    // A venue list without the symbol ends the wait too, and leaves the column as it was.
    LadderColumn& other = add(2, "okx_swap", "ETH-USDT-SWAP");
    // The OKX list holds only BTCUSDT at this point, so the lookup for this column finds nothing.
    column_housekeeping(app_);
    EXPECT_FALSE(other.instrument_pending);
    EXPECT_EQ(other.step_text, "0.1");
}

TEST_F(ColumnHousekeepingTest, SwitchingAConnectionStopsAndRestartsItsFeeds) {
    open_first_columns(app_, "BTCUSDT", "0.1");  // on connection 1
    add(2, "okx_swap", "BTC-USDT-SWAP");
    column_housekeeping(app_);
    // Kept for comparison: a column whose feed is stopped must get a new book.
    const auto first_book = app_.columns[0].book;
    EXPECT_FALSE(app_.columns[0].feed_task.empty());

    // Only the flag is written; the next housekeeping call has to notice it and stop the feeds.
    app_.connections[0].enabled = false;
    column_housekeeping(app_);
    EXPECT_TRUE(app_.columns[0].feed_task.empty());
    EXPECT_TRUE(app_.columns[1].feed_task.empty());  // the empty second column never had one
    EXPECT_FALSE(app_.columns[2].feed_task.empty());
    EXPECT_NE(app_.columns[0].book, first_book);

    app_.connections[0].enabled = true;
    column_housekeeping(app_);
    EXPECT_FALSE(app_.columns[0].feed_task.empty());
    EXPECT_TRUE(app_.columns[1].feed_task.empty());
}

TEST_F(ColumnHousekeepingTest, DeletingAConnectionRemovesItsColumns) {
    add(1, "binance_usdm", "BTCUSDT");
    add(2, "okx_swap", "");
    add(1, "binance_usdm", "");
    // Points at the last of three columns. Once connection 1 is deleted only one column is left,
    // so index 2 is out of range.
    app_.hovered_column = 2;
    delete_connection(app_, 1);
    EXPECT_EQ(symbols(), std::vector<std::string>{""});
    EXPECT_EQ(app_.columns[0].connection_id, 2u);
    column_housekeeping(app_);
    EXPECT_EQ(app_.hovered_column, std::nullopt);  // the index is gone
}

}  // namespace
}  // namespace dudovevo
