/*
 * Drives the small controls around a ladder column by simulated mouse and keyboard: the header
 * row, the leverage menu, the columns menu and the ticker search in the top bar. Widgets are
 * located by their ImGui id, clicked, and judged by what they leave behind. The header reports
 * through a result object that is new in each frame, leverage is written straight into the column,
 * and the menu and the search put requests into the app state.
 */
#include "shell/ui/column_header.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_fixture.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/frame_palette.hpp"
#include "shell/headless_ui.hpp"

namespace dudovevo {
namespace {

constexpr LadderRect kHeader{0, 0, 600, 32};
// The vertical middle of the row below a 3 pixel strip at the top: (0 + 3 + 32) / 2 = 17.5. Clicks
// and searches along the header use this height.
constexpr float kMiddle = (kHeader.y0 + 3 + kHeader.y1) / 2;

InstrumentInfo instrument(std::string symbol, std::string base) {
    InstrumentInfo i;
    i.venue_id = "binance_usdm";
    i.symbol = std::move(symbol);
    i.base = std::move(base);
    i.price_steps = {"0.01"};
    i.qty_step = "0.001";
    i.max_leverage = 20;
    return i;
}

class ColumnHeaderTest : public ::testing::Test {
  protected:
    // The column and the connection agree in id and venue, so the header is drawn for a column
    // whose connection exists and is switched on.
    ColumnHeaderTest() {
        column_.venue_id = "binance_usdm";
        column_.connection_id = 1;
        connection_.id = 1;
        connection_.exchange = "binance_usdm";
        connection_.name = "main";
        connection_.enabled = true;
    }

    // Draws the header and remembers what any frame asked for.
    std::function<void()> header() {
        return [this] {
            ColumnHeaderInput in;
            in.connection = &connection_;
            in.switched_on = std::span(&connection_, 1);
            in.catalogue = &catalogue_;
            in.last_trade_price = 64250.5;  // every widget of the row is there
            in.latency_ms = 12;
            in.live = true;
            // The result starts empty in each frame, and the fixture keeps whatever any frame set.
            // Otherwise a frame drawn after the click would wipe out the answer before the test
            // could read it.
            ColumnUiResult r;
            column_header_box(column_, kHeader, palette_, in, r);
            if (r.close_column) closed_ = true;
            if (r.picked_instrument) picked_ = r.picked_instrument;
            if (r.new_compression) compression_ = r.new_compression;
        };
    }

    HeadlessUi ui_;
    FramePalette palette_ = build_frame_palette(default_theme());
    LadderColumn column_;
    ConnectionProfile connection_;
    InstrumentCatalog::List catalogue_ = {instrument("BTCUSDT", "BTC"), instrument("ETHUSDT", "ETH")};
    bool closed_ = false;
    std::optional<InstrumentInfo> picked_;
    std::optional<std::uint32_t> compression_;
};

TEST_F(ColumnHeaderTest, CloseButtonAtTheRightEndClosesTheColumn) {
    ui_.frame(header());
    EXPECT_FALSE(closed_);
    // Counted from the right edge: 600 - 6 - 3 = 591 lies inside the close button. The plain frame
    // before it shows that drawing alone closes nothing.
    ui_.click(kHeader.x1 - 6 - 3, kMiddle, header());
    EXPECT_TRUE(closed_);
}

TEST_F(ColumnHeaderTest, CentreWorksOnlyWhileNotFollowing) {
    // The button is looked up while it works; the same place is then clicked in both states.
    column_.follow_price = false;
    const auto x = ui_.find_on_line(ui_.item_id("colhdr", 0, "центр"), kMiddle, header());
    ASSERT_TRUE(x);

    column_.follow_price = true;
    // A marker value: if the click had any effect while the column follows the price, it would
    // become 0, as it does in the second half.
    column_.top_price_key = 123;
    ui_.click(*x, kMiddle, header());
    EXPECT_EQ(column_.top_price_key, 123);

    column_.follow_price = false;
    ui_.click(*x, kMiddle, header());
    EXPECT_TRUE(column_.follow_price);
    EXPECT_EQ(column_.top_price_key, 0);
}

TEST_F(ColumnHeaderTest, TickerPickerTakesTheKeyboardAndEnterPicksTheFirstMatch) {
    // Text left from an earlier search must be gone when the picker opens, or the typed letters
    // would be added to it.
    column_.ticker_query = "old";
    const auto x = ui_.find_on_line(ui_.item_id("colhdr", 0, "###ticker"), kMiddle, header());
    ASSERT_TRUE(x);
    ui_.click(*x, kMiddle, header());
    EXPECT_TRUE(column_.ticker_query.empty());
    // The wish to focus the field holds for one opening only; left set, it would pull the keyboard
    // back in every frame.
    EXPECT_FALSE(column_.focus_ticker_query);

    ui_.type("eth", header());
    EXPECT_EQ(column_.ticker_query, "eth");
    EXPECT_FALSE(picked_);
    ui_.enter(header());
    ASSERT_TRUE(picked_);
    // ETHUSDT is second in the catalogue, so Enter took the first match of the query and not the
    // first instrument.
    EXPECT_EQ(picked_->symbol, "ETHUSDT");
}

TEST_F(ColumnHeaderTest, CustomCompressionIsTakenOnEnterAndTheFieldEmptied) {
    struct Case {
        const char* typed;
        std::optional<std::uint32_t> compression;
    };
    // The number is read from the front of the text, so 25 followed by a Cyrillic letter still
    // gives 25. A number that is too large or a text without one picks nothing, but the field is
    // emptied in these cases too.
    const Case cases[] = {{"25\xD1\x85", 25}, {"100001", std::nullopt}, {"abc", std::nullopt}};
    const auto x = ui_.find_on_line(ui_.item_id("colhdr", 0, "###compress0"), kMiddle, header());
    ASSERT_TRUE(x);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The fixture keeps the last value it saw, so a value from the case before would hide a
        // missing one.
        compression_.reset();
        ui_.click(*x, kMiddle, header());
        const auto items = ui_.popup_items(header());
        ASSERT_EQ(items.size(), 1u + 13u);            // the field, then the presets
        ui_.click(items[0].x, items[0].y, header());  // into the field
        ui_.type(c.typed, header());
        EXPECT_EQ(column_.custom_compression_text, c.typed);
        ui_.enter(header());
        EXPECT_EQ(compression_, c.compression);
        EXPECT_TRUE(column_.custom_compression_text.empty());
        // The point is far outside the 600 x 32 header, so the next case starts with the menu
        // closed.
        ImGui::GetIO().MousePos = {790, 590};  // closes what is still open
        ui_.click(790, 590, header());
    }
}

TEST_F(ColumnHeaderTest, LeverageMenuOffersNothingAboveTheMaximum) {
    // The box spans x from 20 to 120, so clicks at 70 hit its middle; the last argument is the
    // highest leverage allowed.
    const auto box = [this] { order_size_box(column_, {20, 100, 120, 300}, palette_, 0, 20); };
    // The button sits in a child window, whose name is part of the id, so the plain item id
    // wouldn't find it.
    const auto y = ui_.find_on_column(ui_.child_item_id("ordsize", 0, "box", "###leverage"), 70, box);
    ASSERT_TRUE(y);
    ui_.click(70, *y, box);
    const auto items = ui_.popup_items(box);
    ASSERT_EQ(items.size(), 6u);  // 1, 2, 3, 5, 10, 20
    // The fifth entry of 1, 2, 3, 5, 10, 20 is 10.
    ui_.click(items[4].x, items[4].y, box);
    EXPECT_EQ(column_.leverage, 10u);
}

TEST_F(ColumnHeaderTest, LeverageMenuStaysOpenForAPickAndClosesOnEscapeOrTheButton) {
    const auto box = [this] { order_size_box(column_, {20, 100, 120, 300}, palette_, 0, 20); };
    const auto y = ui_.find_on_column(ui_.child_item_id("ordsize", 0, "box", "###leverage"), 70, box);
    ASSERT_TRUE(y);
    ui_.click(70, *y, box);
    ASSERT_TRUE(HeadlessUi::popup_open());
    const auto items = ui_.popup_items(box);
    ASSERT_EQ(items.size(), 6u);
    ui_.click(items[1].x, items[1].y, box);
    EXPECT_EQ(column_.leverage, 2u);
    EXPECT_TRUE(HeadlessUi::popup_open());  // only Escape or a click outside closes it
    // The positions read before the first pick are still good, because the menu has stayed open in
    // the same place.
    ui_.click(items[5].x, items[5].y, box);
    EXPECT_EQ(column_.leverage, 20u);

    ui_.escape(box);
    EXPECT_FALSE(HeadlessUi::popup_open());

    // The button opens the menu and, while it is open, closes it again.
    ui_.click(70, *y, box);
    EXPECT_TRUE(HeadlessUi::popup_open());
    ui_.click(70, *y, box);
    EXPECT_FALSE(HeadlessUi::popup_open());
    // Closing the menu with Escape or the button keeps the last pick.
    EXPECT_EQ(column_.leverage, 20u);
}

// The menu only leaves requests in the app state, so these tests need the full app but no running
// columns.
class ColumnsMenuTest : public AppTest {
  protected:
    std::function<void()> menu() {
        return [this] { add_column_menu(app_); };
    }
    HeadlessUi ui_;
};

TEST_F(ColumnsMenuTest, AddIsRequestedOnlyBelowFourColumns) {
    app_.columns.resize(1);
    ui_.frame(menu());
    ui_.click(10, 10, menu());  // the menu button sits where the panel starts
    auto items = ui_.popup_items(menu());
    ASSERT_EQ(items.size(), 3u);
    ui_.click(items[0].x, items[0].y, menu());
    EXPECT_TRUE(app_.column_requests.add_column);

    // Clears the request of the first half, which would otherwise look like one made with four
    // columns.
    app_.column_requests = {};
    app_.columns.resize(4);
    ui_.click(10, 10, menu());
    items = ui_.popup_items(menu());
    ASSERT_EQ(items.size(), 3u);  // a disabled line is still hovered
    ui_.click(items[0].x, items[0].y, menu());
    EXPECT_FALSE(app_.column_requests.add_column);
    // The click on the disabled line has left the menu open, so its next line can be clicked
    // without opening it again.
    ui_.click(items[1].x, items[1].y, menu());
    EXPECT_TRUE(app_.column_requests.close_others);
}

TEST_F(ColumnsMenuTest, CentreAllCentresEveryColumn) {
    app_.columns.resize(2);
    for (LadderColumn& c : app_.columns) {
        c.follow_price = false;
        c.top_price_key = 77;
    }
    ui_.click(10, 10, menu());
    const auto items = ui_.popup_items(menu());
    ASSERT_EQ(items.size(), 3u);
    // The third line acts on the columns directly and not through a request: each one follows the
    // price again and loses its fixed top price.
    ui_.click(items[2].x, items[2].y, menu());
    for (const LadderColumn& c : app_.columns) {
        EXPECT_TRUE(c.follow_price);
        EXPECT_EQ(c.top_price_key, 0);
    }
}

class TopBarTickerSearchTest : public AppTest {
  protected:
    // The same ETHUSDT is listed on two switched-on venues, so a pick has to carry the connection
    // as well as the symbol. The okx connection is off although its instruments are loaded, which
    // shows that the list goes by connections.
    TopBarTickerSearchTest() {
        app_.connections = {connection(5, "bybit_linear", true), connection(6, "okx_swap", false),
                            connection(7, "binance_usdm", true)};
        app_.instruments->replace_venue_rows("binance_usdm", {instrument("ETHUSDT", "ETH")});
        InstrumentInfo bybit = instrument("ETHUSDT", "ETH");
        bybit.venue_id = "bybit_linear";
        app_.instruments->replace_venue_rows("bybit_linear", {bybit, instrument("BTCUSDT", "BTC")});
        InstrumentInfo okx = instrument("ETH-USDT-SWAP", "ETH");
        okx.venue_id = "okx_swap";
        app_.instruments->replace_venue_rows("okx_swap", {okx});
    }

    static ConnectionProfile connection(std::uint32_t id, std::string venue, bool enabled) {
        ConnectionProfile c;
        c.id = id;
        c.exchange = std::move(venue);
        c.enabled = enabled;
        return c;
    }

    std::function<void()> bar() {
        return [this] { top_bar_ticker_search(app_, palette_); };
    }

    const ImGuiWindow* list() const { return ImGui::FindWindowByName("##top_ticker_matches"); }
    // ImGui keeps a window after it was last drawn, and before the first time there is none, so
    // existence and Active are both checked.
    bool list_shown() const { return list() != nullptr && list()->Active; }

    HeadlessUi ui_;
    FramePalette palette_ = build_frame_palette(default_theme());
};

TEST_F(TopBarTickerSearchTest, ListsSwitchedOnConnectionsAndPicksByClickOrEnter) {
    const auto y = ui_.find_on_column(ui_.panel_id("##top_ticker_search"), 20, bar());
    ASSERT_TRUE(y);
    ui_.click(20, *y, bar());
    ui_.type("eth", bar());
    ASSERT_TRUE(list_shown());
    const auto lines = ui_.items_in(list(), bar());
    ASSERT_EQ(lines.size(), 2u);  // bybit's and binance's, not the switched-off okx connection's
    // Lines follow the order of the connections, 5 and then 7, so the second line belongs to
    // binance.
    ui_.click(lines[1].x, lines[1].y, bar());
    ASSERT_TRUE(app_.column_requests.ticker_pick);
    EXPECT_EQ(app_.column_requests.ticker_pick->connection_id, 7u);
    EXPECT_EQ(app_.column_requests.ticker_pick->instrument.venue_id, "binance_usdm");
    // The pick empties the field, and the frame after it draws no list.
    ui_.frame(bar());
    EXPECT_FALSE(list_shown());  // the field was emptied

    app_.column_requests = {};
    ui_.click(20, *y, bar());
    ui_.type("eth", bar());
    ui_.enter(bar());
    ASSERT_TRUE(app_.column_requests.ticker_pick);
    // Enter takes the first line, so the same query now gives connection 5 where the click gave 7.
    EXPECT_EQ(app_.column_requests.ticker_pick->connection_id, 5u);
    EXPECT_EQ(app_.column_requests.ticker_pick->instrument.venue_id, "bybit_linear");
}

TEST_F(TopBarTickerSearchTest, ListHidesOnAClickElsewhere) {
    const auto y = ui_.find_on_column(ui_.panel_id("##top_ticker_search"), 20, bar());
    ASSERT_TRUE(y);
    ui_.click(20, *y, bar());
    ui_.type("usdt", bar());
    ASSERT_TRUE(list_shown());
    // A point away from both the field and the list: it hides the list without picking a line or
    // clearing the text.
    ui_.click(700, 500, bar());
    EXPECT_FALSE(list_shown());
    EXPECT_FALSE(app_.column_requests.ticker_pick);
    // Back in the field, the text is still there and so is the list.
    ui_.click(20, *y, bar());
    EXPECT_TRUE(list_shown());
    // The list that came back works as before: Enter picks from it with no new typing.
    ui_.enter(bar());
    EXPECT_TRUE(app_.column_requests.ticker_pick);
}

}  // namespace
}  // namespace dudovevo
