/*
 * Checks the trading actions of a column: placing, closing and cancelling, each of which ends in a
 * recorded job, in a log line or in silence. There are two roads. Connections with an API client
 * fill placed_, closed_ and cancelled_, while Vornex web session connections fill the web_
 * vectors. The starters only record the jobs, so a test can compare what would have been sent with
 * the state of app_ afterwards. Connections, clients, instruments, positions and columns must be
 * set up before the action is called, since it reads them at that moment.
 */
#include "shell/column_orders.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sessions/vornex_web_session.hpp"
#include "shell/column_housekeeping.hpp"
#include "shell/order_test_fixture.hpp"
#include "transport/http_client.hpp"

namespace dudovevo {
namespace {

// Both texts are compared as whole log lines. Unlike the other refusals they carry no symbol,
// because they hold for the whole app and not for one column.
constexpr const char* kShabbat = "Шабат: торговля запрещена до воскресенья";
constexpr const char* kUpdate =
    "ордер не отправлен: вышло обязательное обновление — установи его (меню «Обновление»)";

class ColumnOrdersTest : public OrderActionTest {
  protected:
    // Each web starter is replaced by one that keeps the job, so nothing is sent and the test can
    // look at every field.
    ColumnOrdersTest() {
        VornexOrderStarters& s = app_.trading.vornex_order_starters;
        s.place = [this](VornexPlaceJob job) { web_placed_.push_back(std::move(job)); };
        s.cancel = [this](VornexCancelJob job) { web_cancelled_.push_back(std::move(job)); };
        s.close = [this](VornexCloseJob job) { web_closed_.push_back(std::move(job)); };
    }

    // Without a web client the web road starts nothing, and placing and closing do not log a line
    // either; the tests below check that state before calling this.
    void adopt_web_client() {
        adopt_vornex_client(app_, std::make_shared<VornexWebClient>("3", build_http_client(std::nullopt),
                                                                    VornexSession{.c_token = "t"}));
    }

    // Sets size and close_size to the same value. A case that needs them to differ changes
    // close_size afterwards, as the close refusals do.
    static PositionRow position(std::uint32_t connection_id, std::string symbol, double close_size,
                                bool is_long) {
        PositionRow p;
        p.symbol = std::move(symbol);
        p.size = close_size;
        p.close_size = close_size;
        p.connection_id = connection_id;
        p.is_long = is_long;
        return p;
    }

    std::vector<VornexPlaceJob> web_placed_;
    std::vector<VornexCancelJob> web_cancelled_;
    std::vector<VornexCloseJob> web_closed_;
};

// Every case starts from a column that could trade and spoils it in its own way. Where two
// obstacles are set at once, the single expected line shows which check runs first.
TEST_F(ColumnOrdersTest, PlacingRefusesInOrderWithOneLine) {
    struct Case {
        const char* name;
        std::function<void(DudovevoApp&)> setup;
        std::vector<std::string> lines;
        bool update_open = false;
    };
    const std::vector<Case> cases = {
        {"update beats Shabbat",
         [](DudovevoApp& a) {
             a.update_state->set_info(UpdateInfo{.required = true});
             a.shabbat_in_force = true;
         },
         {kUpdate},
         true},
        {"an optional update is no refusal",
         [](DudovevoApp& a) {
             // Shabbat is switched on here as well, so the attempt still ends in a refusal and the
             // line shows that the optional update was passed over.
             a.update_state->set_info(UpdateInfo{.required = false});
             a.shabbat_in_force = true;
         },
         {kShabbat}},
        {"Shabbat", [](DudovevoApp& a) { a.shabbat_in_force = true; }, {kShabbat}},
        {"no such connection",
         [](DudovevoApp& a) { a.columns[0].connection_id = 9; },
         {"BTCUSDT: ордер не отправлен, нет подключения"}},
        {"view-only",
         [](DudovevoApp& a) { a.connections[0].view_only = true; },
         {"BTCUSDT: ордер не отправлен, \"Главный\" только просмотр"}},
        {"no keys",
         [](DudovevoApp& a) { a.trading.connection_clients.clear(); },
         {"BTCUSDT: ордер не отправлен, нет API-ключей: Настройки → Подключения"}},
        // The guard reads the connection's venue; a column of a trading venue on a live web
        // session's connection passes it and has no client to send through.
        {"no client",
         [](DudovevoApp& a) {
             // Only the connection's venue changes; the column keeps venue_id "binance_usdm". That
             // mismatch is what gets past the key check, and the attempt then ends without a log
             // line.
             a.connections[0].exchange = "vornex";
             a.vornex_session_live->store(true);
             a.trading.connection_clients.clear();
         },
         {}},
        {"not a number",
         [](DudovevoApp& a) { a.columns[0].size_text = "abc"; },
         {"BTCUSDT: ордер не отправлен: введи число"}},
        {"below one step",
         [](DudovevoApp& a) { a.columns[0].size_text = "0.0001"; },
         {"BTCUSDT: ордер не отправлен: меньше одного контракта (0.001)"}},
    };
    // SetUp does not run between table rows, so everything a case may have changed is rebuilt
    // here, including a fresh log.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app_.columns.clear();
        app_.log = std::make_shared<LogBuffer>();
        app_.update_state->set_info(std::nullopt);
        app_.update_open = false;
        app_.shabbat_in_force = false;
        app_.vornex_session_live->store(false);
        app_.connections = {connection(1, "binance_usdm", "Главный")};
        connect(1, "binance_usdm");
        app_.instruments->replace_venue_rows("binance_usdm",
                                             {instrument("binance_usdm", "BTCUSDT", "0.001")});
        add_column(1, "binance_usdm", "BTCUSDT");
        // Comes last because the cases edit the connection, the clients and the column that were
        // just made.
        c.setup(app_);

        place_column_order(app_, 0, "BUY_OPEN", 100.0);
        // Comparing the whole log checks the number of lines as well as their text, so a second
        // refusal for the same attempt would fail.
        EXPECT_EQ(logged(), c.lines);
        EXPECT_EQ(app_.update_open, c.update_open);
        EXPECT_TRUE(placed_.empty());
        // A refused order must not leave a placeholder row behind, since no job would ever come
        // back to settle it.
        EXPECT_TRUE(app_.orders->copy().empty());
    }
}

// The two texts get their decimals from different steps. The column's price step 0.001 gives three
// decimals, so 0.5 becomes "0.500"; the instrument's quantity step 0.01 gives two, so "2" becomes
// "2.00".
TEST_F(ColumnOrdersTest, PlacingPutsThePlaceholderInBeforeTheTaskStarts) {
    app_.connections = {connection(1, "binance_usdm", "Главный")};
    connect(1, "binance_usdm");
    app_.instruments->replace_venue_rows("binance_usdm", {instrument("binance_usdm", "XUSDT", "0.01", 1.0)});
    LadderColumn& column = add_column(1, "binance_usdm", "XUSDT", "0.001");
    ASSERT_EQ(column.price_decimals, 3u);
    column.size_text = "2";
    column.leverage = 7;

    place_column_order(app_, 0, "BUY_OPEN", 0.5);
    ASSERT_EQ(placed_.size(), 1u);
    EXPECT_TRUE(logged().empty());
    // The job carries the placeholder's id and the order list, so the row has to be on the list
    // before the job can run and look for it.
    EXPECT_EQ(placeholder_at_start_, std::vector<bool>{true});
    const PlaceOrderJob& job = placed_[0];
    EXPECT_EQ(job.side, "BUY");
    EXPECT_TRUE(job.is_buy);
    EXPECT_EQ(job.symbol, "XUSDT");
    EXPECT_EQ(job.price_text, "0.500");
    EXPECT_EQ(job.quantity_text, "2.00");
    EXPECT_EQ(job.leverage, 7u);
    EXPECT_EQ(job.connection_id, 1u);
    // These are the app's own objects, so what the job writes to them shows up in the app.
    EXPECT_EQ(job.orders, app_.orders);
    EXPECT_EQ(job.refresh_requested, app_.refresh_requested);
    EXPECT_EQ(job.log, app_.log);
    EXPECT_EQ(job.client.kind(), ConnectionClientKind::Binance);
    // This prefix is also how cancelling recognises a row that the venue does not know yet, so the
    // two must change together.
    EXPECT_TRUE(job.placeholder_id.starts_with("pending-"));

    const std::vector<OrderRow> rows = app_.orders->copy();
    ASSERT_EQ(rows.size(), 1u);
    // The row and the job share the id; it is the link between them.
    EXPECT_EQ(rows[0].order_id, job.placeholder_id);
    EXPECT_EQ(rows[0].symbol, "XUSDT");
    EXPECT_EQ(rows[0].side, "BUY");
    EXPECT_EQ(rows[0].qty_text, "2.00");
    EXPECT_EQ(rows[0].price, 0.5);
    EXPECT_EQ(rows[0].connection_id, 1u);

    // Any other side text sells; two placements in a row never share a row id.
    place_column_order(app_, 0, "SELL_OPEN", 0.5);
    place_column_order(app_, 0, "buy", 0.5);
    ASSERT_EQ(placed_.size(), 3u);
    EXPECT_EQ(placed_[1].side, "SELL");
    EXPECT_FALSE(placed_[1].is_buy);
    EXPECT_EQ(placed_[2].side, "SELL");
    // With equal ids, the answer to one order could not be told from the answer to the other.
    EXPECT_NE(placed_[0].placeholder_id, placed_[1].placeholder_id);
    EXPECT_NE(placed_[1].placeholder_id, placed_[2].placeholder_id);
    EXPECT_EQ(app_.orders->copy().size(), 3u);
}

TEST_F(ColumnOrdersTest, PlacingTakesTheStepOfTheColumnsOwnVenue) {
    app_.connections = {connection(1, "binance_usdm", "Главный")};
    connect(1, "binance_usdm");
    // Listed first by another venue with a whole-coin step that would refuse half a coin.
    app_.instruments->replace_venue_rows("okx_swap", {instrument("okx_swap", "BTCUSDT", "1", 1.0)});
    app_.instruments->replace_venue_rows("binance_usdm", {instrument("binance_usdm", "BTCUSDT", "0.001")});
    // Half a coin is 500 steps of 0.001 and goes out with three decimals. By the OKX row it would
    // be below both the step and the minimum.
    add_column(1, "binance_usdm", "BTCUSDT").size_text = "0.5";
    place_column_order(app_, 0, "BUY_OPEN", 100.0);
    ASSERT_EQ(placed_.size(), 1u);
    EXPECT_EQ(placed_[0].quantity_text, "0.500");

    // Without its venue's row the step is one whole unit and there is no minimum.
    app_.columns.clear();
    // Binance lists only BTCUSDT here, so this symbol has no row of its own and the quantity is
    // written without decimals.
    add_column(1, "binance_usdm", "ETHUSDT").size_text = "3";
    place_column_order(app_, 0, "SELL_OPEN", 100.0);
    ASSERT_EQ(placed_.size(), 2u);
    EXPECT_EQ(placed_[1].quantity_text, "3");
    EXPECT_EQ(placed_[1].price_text, "100.0");
    EXPECT_TRUE(logged().empty());
}

// The attempts below lift one obstacle at a time, so the four log lines also give the order of the
// checks: update, then Shabbat, then the session. The attempt before them, without a client, adds
// no line.
TEST_F(ColumnOrdersTest, TheWebRoadKeepsItsGuardsAndSendsTheOrder) {
    app_.connections = {connection(1, "vornex", "Веб")};
    add_column(1, "vornex", "BTC-USDT").leverage = 25;
    place_column_order(app_, 0, "BUY_OPEN", 101.5);  // no web client: nothing to say
    EXPECT_TRUE(logged().empty());
    adopt_web_client();
    // The session is dead from here on, yet the next two attempts log the update and Shabbat
    // lines, so those checks come before the session check.
    app_.vornex_session_live->store(false);
    app_.update_state->set_info(UpdateInfo{.required = true});
    place_column_order(app_, 0, "BUY_OPEN", 101.5);
    EXPECT_TRUE(app_.update_open);
    app_.update_state->set_info(std::nullopt);
    app_.shabbat_in_force = true;
    place_column_order(app_, 0, "BUY_OPEN", 101.5);
    app_.shabbat_in_force = false;
    place_column_order(app_, 0, "BUY_OPEN", 101.5);
    app_.vornex_session_live->store(true);
    app_.connections[0].view_only = true;
    place_column_order(app_, 0, "BUY_OPEN", 101.5);
    EXPECT_EQ(logged(), (std::vector<std::string>{
                            kUpdate, kShabbat, "нет сессии: Настройки → Подключения → Vornex → вставь cookie",
                            "BTC-USDT: ордер не отправлен, \"Веб\" только просмотр"}));
    EXPECT_TRUE(web_placed_.empty());
    // Refused attempts must not ask for a refresh; the flag is still down until the order below
    // goes out.
    EXPECT_FALSE(app_.vornex_refresh_requested);

    app_.connections[0].view_only = false;
    place_column_order(app_, 0, "SELL_OPEN", 101.5);
    ASSERT_EQ(web_placed_.size(), 1u);
    const VornexPlaceJob& job = web_placed_[0];
    // The web road keeps the full intent "SELL_OPEN" in the leg, where the API road shortens it to
    // "SELL". The quantity is the column's default size, and the leverage below travels as text.
    EXPECT_EQ(job.legs, (std::vector<OrderLeg>{{"SELL_OPEN", "1"}}));
    EXPECT_EQ(job.symbol, "BTC-USDT");
    EXPECT_EQ(job.price_text, "101.5");
    EXPECT_EQ(job.leverage_text, "25");
    EXPECT_EQ(job.context.client, app_.vornex_client);
    EXPECT_EQ(job.context.session_live, app_.vornex_session_live);
    EXPECT_TRUE(app_.vornex_refresh_requested);
    EXPECT_TRUE(placed_.empty());
    EXPECT_TRUE(app_.orders->copy().empty());  // the poll shows the order, not a placeholder
}

// With one-way mode on, an order first uses up the opposite position and opens only what is left.
// The close leg comes first in the list, so the position shrinks before a new one is opened.
TEST_F(ColumnOrdersTest, OneWayModeClosesTheOppositePositionOfTheOwnConnectionFirst) {
    struct Case {
        const char* name;
        std::string size_text;
        std::vector<PositionRow> positions;
        bool one_way;
        std::vector<OrderLeg> legs;
    };
    // Buying 0.30 against a short of 0.12 closes 0.12 and opens 0.30 - 0.12 = 0.18. Buying 0.10 is
    // less than the short, so there is nothing left to open. A short of 0.005 is under the 0.01
    // step and cannot be closed, so the full 0.30 is opened.
    const std::vector<Case> cases = {
        {"close and open",
         "0.30",
         {position(1, "BTC-USDT", 0.12, false)},
         true,
         {{"BUY_CLOSE", "0.12"}, {"BUY_OPEN", "0.18"}}},
        {"only a close", "0.10", {position(1, "BTC-USDT", 0.12, false)}, true, {{"BUY_CLOSE", "0.10"}}},
        {"below a step", "0.30", {position(1, "BTC-USDT", 0.005, false)}, true, {{"BUY_OPEN", "0.30"}}},
        {"another connection's position",
         "0.30",
         {position(2, "BTC-USDT", 0.12, false)},
         true,
         {{"BUY_OPEN", "0.30"}}},
        {"a position on the same side",
         "0.30",
         {position(1, "BTC-USDT", 0.12, true)},
         true,
         {{"BUY_OPEN", "0.30"}}},
        {"mode off", "0.30", {position(1, "BTC-USDT", 0.12, false)}, false, {{"BUY_OPEN", "0.30"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        web_placed_.clear();
        app_.columns.clear();
        // Both connections are on the same venue, so only the connection id can tell their
        // positions apart.
        app_.connections = {connection(1, "vornex", "Веб"), connection(2, "vornex", "Второй")};
        adopt_web_client();
        app_.one_way_mode = c.one_way;
        app_.instruments->replace_venue_rows("vornex", {instrument("vornex", "BTC-USDT", "0.01")});
        app_.positions->with_rows([&](std::vector<PositionRow>& p) { p = c.positions; });
        add_column(1, "vornex", "BTC-USDT").size_text = c.size_text;
        place_column_order(app_, 0, "BUY_OPEN", 100.0);
        // When no job was made, the last log line usually names the refusal. The log is checked
        // for being empty first, because back() on an empty vector is undefined.
        ASSERT_EQ(web_placed_.size(), 1u) << (logged().empty() ? "" : logged().back());
        EXPECT_EQ(web_placed_[0].legs, c.legs);
    }
}

// Closing rounds down to whole steps, so it never asks for more than the position holds. Unlike
// placing, it drops trailing zeros and, without an instrument row, sends the size as it is instead
// of assuming a step of one.
TEST_F(ColumnOrdersTest, CloseQuantitiesAreWholeStepsInShortText) {
    struct Case {
        const char* name;
        double close_size;
        const char* qty_step;  // null: no instrument of the column's venue
        const char* text;
    };
    // 0.0374 / 0.01 is 3.74, so three steps make 0.03. 0.3 / 0.1 comes out as 2.9999999999999996
    // in doubles; a plain floor would give two steps and leave 0.1 of the position open.
    const Case cases[] = {
        {"floored to the step", 0.0374, "0.01", "0.03"},
        {"a whole number of steps that is a hair below in binary", 0.3, "0.1", "0.3"},
        {"no instrument", 0.0374, nullptr, "0.0374"},
        {"no instrument, float tail", 0.2000004, nullptr, "0.2"},
        {"a step that is no number", 0.0374, "x", "0.0374"},
    };
    app_.connections = {connection(1, "bybit_linear", "Байбит")};
    connect(1, "bybit_linear");
    add_column(1, "bybit_linear", "BTCUSDT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closed_.clear();
        // Another venue's row of the symbol is never the column's step.
        std::vector<InstrumentInfo> rows;
        // A null step leaves the list empty, and replacing the venue's rows with it also removes
        // the row of the case before. The OKX row stays, and its step of 0.5 would refuse 0.0374
        // if it were used by mistake.
        if (c.qty_step != nullptr) rows.push_back(instrument("bybit_linear", "BTCUSDT", c.qty_step));
        app_.instruments->replace_venue_rows("okx_swap", {instrument("okx_swap", "BTCUSDT", "0.5")});
        app_.instruments->replace_venue_rows("bybit_linear", std::move(rows));
        app_.positions->with_rows(
            [&](std::vector<PositionRow>& p) { p = {position(1, "BTCUSDT", c.close_size, true)}; });
        close_column_position(app_, 0);
        ASSERT_EQ(closed_.size(), 1u);
        EXPECT_EQ(closed_[0].quantity_text, c.text);
    }
    EXPECT_TRUE(logged().empty());
}

// Two of the four positions match both the connection and the symbol, one long and one short. Each
// gets its own job, in the order of the position list, with its own size and direction.
TEST_F(ColumnOrdersTest, CloseSendsOneJobPerPositionOfTheConnectionAndSymbol) {
    app_.connections = {connection(1, "bybit_linear", "Байбит"), connection(2, "bybit_linear", "Второй")};
    connect(1, "bybit_linear");
    app_.instruments->replace_venue_rows("bybit_linear", {instrument("bybit_linear", "BTCUSDT", "0.001")});
    add_column(1, "bybit_linear", "BTCUSDT");
    app_.positions->with_rows([&](std::vector<PositionRow>& p) {
        p = {position(1, "BTCUSDT", 0.5, true), position(2, "BTCUSDT", 0.7, true),
             position(1, "ETHUSDT", 3.0, true), position(1, "BTCUSDT", 0.25, false)};
    });
    close_column_position(app_, 0);
    ASSERT_EQ(closed_.size(), 2u);
    EXPECT_EQ(closed_[0].symbol, "BTCUSDT");
    // With a step of 0.001 this is "0.5", where placing the same size would write "0.500".
    EXPECT_EQ(closed_[0].quantity_text, "0.5");
    EXPECT_TRUE(closed_[0].is_long);
    EXPECT_EQ(closed_[1].quantity_text, "0.25");
    EXPECT_FALSE(closed_[1].is_long);
    EXPECT_EQ(closed_[1].refresh_requested, app_.refresh_requested);
    EXPECT_EQ(closed_[1].log, app_.log);
    // Closing on the API road raises this flag too, besides handing the job its own
    // refresh_requested.
    EXPECT_TRUE(app_.vornex_refresh_requested);
    EXPECT_TRUE(logged().empty());
}

TEST_F(ColumnOrdersTest, CloseRefusals) {
    struct Case {
        const char* name;
        std::function<void(DudovevoApp&)> setup;
        std::vector<std::string> lines;
    };
    // Shabbat stops closing as well as opening. In the last case only close_size drops to 0.004
    // while size stays 1.0, so the refusal shows that close_size is the one that counts: it is
    // less than one step of 0.01.
    const std::vector<Case> cases = {
        {"Shabbat", [](DudovevoApp& a) { a.shabbat_in_force = true; }, {kShabbat}},
        {"view-only",
         [](DudovevoApp& a) { a.connections[0].view_only = true; },
         {"BTCUSDT: закрытие не отправлено, \"Байбит\" только просмотр"}},
        {"no keys",
         [](DudovevoApp& a) { a.trading.connection_clients.clear(); },
         {"BTCUSDT: закрытие не отправлено, нет API-ключей: Настройки → Подключения"}},
        {"no position",
         [](DudovevoApp& a) { a.positions->with_rows([](auto& p) { p.clear(); }); },
         {"BTCUSDT: нет открытой позиции"}},
        {"below one step",
         [](DudovevoApp& a) { a.positions->with_rows([](auto& p) { p[0].close_size = 0.004; }); },
         {"BTCUSDT: закрытие не отправлено: меньше одного контракта (0.01)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app_.columns.clear();
        app_.log = std::make_shared<LogBuffer>();
        app_.shabbat_in_force = false;
        app_.connections = {connection(1, "bybit_linear", "Байбит")};
        connect(1, "bybit_linear");
        app_.instruments->replace_venue_rows("bybit_linear", {instrument("bybit_linear", "BTCUSDT", "0.01")});
        app_.positions->with_rows(
            [&](std::vector<PositionRow>& p) { p = {position(1, "BTCUSDT", 1.0, true)}; });
        add_column(1, "bybit_linear", "BTCUSDT");
        // Runs after the position and the column are in place, because the cases clear or shrink
        // that position.
        c.setup(app_);
        close_column_position(app_, 0);
        EXPECT_EQ(logged(), c.lines);
        EXPECT_TRUE(closed_.empty());
    }
}

TEST_F(ColumnOrdersTest, CloseOnTheWebSessionClosesEachPositionOfTheConnection) {
    app_.connections = {connection(1, "vornex", "Веб")};
    app_.vornex_session_live->store(true);
    add_column(1, "vornex", "BTC-USDT");
    close_column_position(app_, 0);  // no web client: nothing to say
    EXPECT_TRUE(logged().empty());

    adopt_web_client();
    close_column_position(app_, 0);
    EXPECT_EQ(logged(), (std::vector<std::string>{"BTC-USDT: нет открытой позиции"}));
    // Nothing was sent, so there is nothing to refresh for.
    EXPECT_FALSE(app_.vornex_refresh_requested);
    app_.positions->with_rows([&](std::vector<PositionRow>& p) {
        p = {position(1, "BTC-USDT", 1.0, true), position(2, "BTC-USDT", 1.0, true),
             position(1, "BTC-USDT", 2.0, false)};
    });
    close_column_position(app_, 0);
    // The position of connection 2 is left alone, although it has the same symbol and side as the
    // first one. The long and the short of connection 1 each get a job.
    ASSERT_EQ(web_closed_.size(), 2u);
    EXPECT_EQ(web_closed_[0].symbol, "BTC-USDT");
    EXPECT_TRUE(web_closed_[0].is_long);
    EXPECT_FALSE(web_closed_[1].is_long);
    EXPECT_EQ(web_closed_[0].context.client, app_.vornex_client);
    EXPECT_TRUE(app_.vornex_refresh_requested);
    EXPECT_TRUE(closed_.empty());
}

// No column is opened here: the client is found through the connection id stored in the order row,
// so a row can be cancelled whatever the columns show.
TEST_F(ColumnOrdersTest, CancelGoesThroughTheConnectionsClient) {
    app_.connections = {connection(1, "binance_usdm", "Главный")};
    connect(1, "binance_usdm");
    cancel_order_row(app_, new_order_row(1, "123", "BTCUSDT", true, 100.0, 0.5));
    ASSERT_EQ(cancelled_.size(), 1u);
    EXPECT_EQ(cancelled_[0].symbol, "BTCUSDT");
    EXPECT_EQ(cancelled_[0].order_id, "123");
    EXPECT_EQ(cancelled_[0].client.kind(), ConnectionClientKind::Binance);
    EXPECT_EQ(cancelled_[0].refresh_requested, app_.refresh_requested);
    EXPECT_TRUE(logged().empty());
}

// The placeholder check comes before all the others and is silent. Shabbat is on in that case, yet
// no line is expected, since a row with a "pending-" id has no venue order behind it to cancel.
TEST_F(ColumnOrdersTest, CancelRefusals) {
    struct Case {
        const char* name;
        std::function<void(DudovevoApp&)> setup;
        const char* order_id;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"a placeholder is skipped, even under Shabbat",
         [](DudovevoApp& a) { a.shabbat_in_force = true; },
         "pending-1700000000000-3",
         {}},
        {"Shabbat", [](DudovevoApp& a) { a.shabbat_in_force = true; }, "123", {kShabbat}},
        {"view-only",
         [](DudovevoApp& a) { a.connections[0].view_only = true; },
         "123",
         {"BTCUSDT: отмена не отправлена, \"Главный\" только просмотр"}},
        {"no keys",
         [](DudovevoApp& a) { a.trading.connection_clients.clear(); },
         "123",
         {"BTCUSDT: отмена не отправлена, нет API-ключей: Настройки → Подключения"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app_.log = std::make_shared<LogBuffer>();
        app_.shabbat_in_force = false;
        app_.connections = {connection(1, "binance_usdm", "Главный")};
        connect(1, "binance_usdm");
        c.setup(app_);
        // The row belongs to connection 1, the one the cases spoil; the expected lines name the
        // row's symbol and that connection.
        cancel_order_row(app_, new_order_row(1, c.order_id, "BTCUSDT", true, 100.0, 0.5));
        EXPECT_EQ(logged(), c.lines);
        EXPECT_TRUE(cancelled_.empty());
    }
}

// A live web session is not enough to send a cancel: the row must be a real order, and its own
// connection must be on Vornex.
TEST_F(ColumnOrdersTest, CancelOnTheWebSessionSendsOnlyRowsOfAVornexConnection) {
    app_.connections = {connection(1, "vornex", "Веб"), connection(2, "ourbit_usdt", "Другой")};
    app_.vornex_session_live->store(true);
    const OrderRow row = new_order_row(1, "777", "BTC-USDT", false, 100.0, 1.0);
    cancel_order_row(app_, row);  // no web client: nothing
    EXPECT_TRUE(web_cancelled_.empty());
    adopt_web_client();
    cancel_order_row(app_, new_order_row(1, "pending-1", "BTC-USDT", false, 100.0, 1.0));
    // This row has a real id, but its connection is on another venue, so the web session must not
    // cancel it.
    cancel_order_row(app_, new_order_row(2, "888", "BTC-USDT", false, 100.0, 1.0));
    EXPECT_TRUE(web_cancelled_.empty());
    EXPECT_FALSE(app_.vornex_refresh_requested);
    // The same row that did nothing before the client was adopted now goes out, so the client was
    // all that was missing.
    cancel_order_row(app_, row);
    ASSERT_EQ(web_cancelled_.size(), 1u);
    EXPECT_EQ(web_cancelled_[0].order_id, "777");
    EXPECT_EQ(web_cancelled_[0].context.session_live, app_.vornex_session_live);
    EXPECT_TRUE(app_.vornex_refresh_requested);
    EXPECT_TRUE(cancelled_.empty());
}

// Covers the whole path from the drawn frame to the jobs: the intent in each result becomes a
// side, and its price becomes text at the column's precision.
TEST_F(ColumnOrdersTest, TheFramesResultsPlaceAndCancelThroughTheRoads) {
    app_.connections = {connection(1, "binance_usdm", "Главный")};
    connect(1, "binance_usdm");
    app_.instruments->replace_venue_rows("binance_usdm", {instrument("binance_usdm", "BTCUSDT", "0.001")});
    add_column(1, "binance_usdm", "BTCUSDT");
    add_column(1, "binance_usdm", "BTCUSDT");
    std::vector<ColumnUiResult> results(2);
    results[0].place_order = {OrderIntent::SellOpen, 101.5};
    results[1].place_order = {OrderIntent::BuyOpen, 99.5};
    // A placeholder and a real order are cancelled in one record. The first is skipped without a
    // line and must not keep the second from being sent.
    results[1].cancel_orders = {new_order_row(1, "pending-1-1", "BTCUSDT", true, 99.0, 1.0),
                                new_order_row(1, "55", "BTCUSDT", true, 98.0, 1.0)};
    apply_column_results(app_, results);

    ASSERT_EQ(placed_.size(), 2u);
    EXPECT_EQ(placed_[0].side, "SELL");
    EXPECT_EQ(placed_[0].price_text, "101.5");
    EXPECT_EQ(placed_[1].side, "BUY");
    EXPECT_EQ(placed_[1].price_text, "99.5");
    // Both placeholders are on the list when the frame's call returns.
    const std::vector<OrderRow> rows = app_.orders->copy();
    // The rows stand in column order, the same order as the jobs, so each row can be matched to
    // its job by index.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].order_id, placed_[0].placeholder_id);
    EXPECT_EQ(rows[1].order_id, placed_[1].placeholder_id);
    ASSERT_EQ(cancelled_.size(), 1u);
    EXPECT_EQ(cancelled_[0].order_id, "55");
    EXPECT_TRUE(logged().empty());
}

}  // namespace
}  // namespace dudovevo
