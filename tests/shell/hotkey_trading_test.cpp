/*
 * Sends trading hotkeys through the app and checks which order jobs come out. SetUp prepares two
 * connections with clients, their instruments and one hovered column; each test then adds what its
 * case needs, such as book levels, positions or orders. A key goes in through press, or an action
 * id through run, and the resulting jobs land in placed_, closed_ and cancelled_ of the base
 * fixture instead of going to a venue. Refusals are checked by the lines they leave in the app's
 * log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "market/book_state.hpp"
#include "shell/hotkey_dispatch.hpp"
#include "shell/order_test_fixture.hpp"

namespace dudovevo {
namespace {

using Lines = std::vector<std::string>;

class HotkeyTradingTest : public OrderActionTest {
  protected:
    // Column 0 is on connection 1 and counts as hovered, so a test needs no mouse input. BTCUSDT
    // is listed on both venues, which lets tests tell a match by connection from a match by symbol
    // alone.
    void SetUp() override {
        app_.connections = {connection(1, "binance_usdm", "Главный"), connection(2, "binance_spot", "Спот")};
        connect(1, "binance_usdm");
        connect(2, "binance_spot");
        app_.instruments->replace_venue_rows(
            "binance_usdm",
            {instrument("binance_usdm", "BTCUSDT", "0.001"), instrument("binance_usdm", "ETHUSDT", "0.001")});
        app_.instruments->replace_venue_rows("binance_spot",
                                             {instrument("binance_spot", "BTCUSDT", "0.001")});
        add_column(1, "binance_usdm", "BTCUSDT");
        app_.hovered_column = 0;
    }

    // Puts one bid and one ask into the book. The book's mutex is held across both writes, so a
    // reader that takes the same lock can't see one side without the other.
    static void fill_book(LadderColumn& column, double bid, double ask) {
        const std::lock_guard lock(column.book->mutex);
        column.book->state.bids.set(price_key(bid), 1.0);
        column.book->state.asks.set(price_key(ask), 1.0);
    }

    // The size is given without a sign and is_long carries the direction: a short of 0.25 is size
    // 0.25 with is_long false. close_size equals size, so the whole position can be closed.
    static PositionRow position(std::uint32_t connection_id, std::string symbol, double size, bool is_long) {
        PositionRow p;
        p.symbol = std::move(symbol);
        p.size = size;
        p.close_size = size;
        p.connection_id = connection_id;
        p.is_long = is_long;
        return p;
    }

    static OrderRow order(std::string id, std::string symbol, std::string side) {
        OrderRow o;
        o.order_id = std::move(id);
        o.symbol = std::move(symbol);
        o.side = std::move(side);
        o.qty_text = "1";
        o.price = 100.0;
        o.connection_id = 1;
        return o;
    }

    // Goes through the key bindings, so a test that uses it also pins which key starts which
    // action. run takes the action id and leaves the bindings out.
    void press(std::string_view key) {
        FrameInput input;
        input.events.push_back(key_event(key, KeyAction::Press));
        dispatch_hotkeys(app_, input, [](const std::string&) {});
    }
    void run(std::string_view id) {
        run_hotkey_action(app_, id, [](const std::string&) {});
    }

    // Keeps the order in which the jobs were started, so comparisons with it check the sequence as
    // well as the set.
    std::vector<std::string> cancelled_ids() const {
        std::vector<std::string> out;
        for (const CancelOrderJob& job : cancelled_) out.push_back(job.order_id);
        return out;
    }
};

TEST_F(HotkeyTradingTest, QBuysAtTheBookPriceOfTheHoveredColumn) {
    // With a price step of 0.1, the Q price fits the ask plus 0.2% (100.2) and the W price the bid
    // less 0.2% (98.802, down to 98.8). Z and X sit one step inside the spread: 99.0 + 0.1 and
    // 100.0 - 0.1.
    fill_book(app_.columns[0], 99.0, 100.0);
    press("Q");
    ASSERT_EQ(placed_.size(), 1u);
    EXPECT_TRUE(placed_[0].is_buy);
    EXPECT_EQ(placed_[0].symbol, "BTCUSDT");
    EXPECT_EQ(placed_[0].price_text, "100.2");
    press("W");
    press("Z");
    press("X");
    ASSERT_EQ(placed_.size(), 4u);
    EXPECT_FALSE(placed_[1].is_buy);
    EXPECT_EQ(placed_[1].price_text, "98.8");
    EXPECT_TRUE(placed_[2].is_buy);
    EXPECT_EQ(placed_[2].price_text, "99.1");
    EXPECT_FALSE(placed_[3].is_buy);
    EXPECT_EQ(placed_[3].price_text, "99.9");
}

TEST_F(HotkeyTradingTest, NoColumnOrNoBookPlacesNothing) {
    // The two presses fail for different reasons, and the log must show them in this order: first
    // no column is hovered, then the hovered column has a book without prices.
    app_.hovered_column.reset();
    press("Q");
    app_.hovered_column = 0;
    press("Q");
    EXPECT_TRUE(placed_.empty());
    EXPECT_EQ(logged(), (Lines{"Купить по рынку: наведи мышь на колонку", "BTCUSDT: стакан ещё пуст"}));
}

TEST_F(HotkeyTradingTest, SpaceClosesTheHoveredColumnsPosition) {
    app_.positions->append(position(1, "BTCUSDT", 0.25, true));
    press("Space");
    ASSERT_EQ(closed_.size(), 1u);
    EXPECT_EQ(closed_[0].symbol, "BTCUSDT");
    // The position's size is sent as it is, without padding to the quantity step; a reversal, by
    // contrast, writes 0.6 as 0.600.
    EXPECT_EQ(closed_[0].quantity_text, "0.25");
}

TEST_F(HotkeyTradingTest, CloseAllClosesEachConnectionAndSymbolOnce) {
    // This column repeats the connection and symbol of column 0. Closing once per column would
    // send two jobs for the single short position.
    add_column(1, "binance_usdm", "BTCUSDT");
    add_column(1, "binance_usdm", "");
    app_.positions->append(position(1, "BTCUSDT", 0.5, false));
    press("F11");
    ASSERT_EQ(closed_.size(), 1u);
    EXPECT_FALSE(closed_[0].is_long);
    EXPECT_EQ(logged(), Lines{});
}

TEST_F(HotkeyTradingTest, CancelsPickTheirRows) {
    struct Case {
        const char* id;
        std::vector<std::string> cancelled;
    };
    // The actions with the col_ prefix stay within the hovered column's BTCUSDT, so "c" is missing
    // from their lists. Order "a" has a side that is neither BUY nor SELL: cancel_buys and
    // cancel_sells both leave it alone, while col_cancel_buys takes it.
    const Case cases[] = {
        {"cancel_all", {"a", "b", "c"}}, {"cancel_limits", {"a", "b", "c"}}, {"cancel_buys", {"c"}},
        {"cancel_sells", {"b"}},         {"col_cancel", {"a", "b"}},         {"col_cancel_sells", {"b"}},
        {"col_cancel_buys", {"a"}},
    };
    app_.orders->append(order("a", "BTCUSDT", "X"));
    app_.orders->append(order("b", "BTCUSDT", "SELL"));
    app_.orders->append(order("c", "ETHUSDT", "BUY"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The recorder adds up over the cases, so it is emptied before each one. The order rows
        // stay, because the recording starter removes nothing from the list.
        cancelled_.clear();
        run(c.id);
        EXPECT_EQ(cancelled_ids(), c.cancelled);
    }
    cancelled_.clear();
    press("O");
    EXPECT_EQ(cancelled_ids(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(HotkeyTradingTest, ReverseSendsTwiceTheLongAndKeepsTheColumnsSize) {
    LadderColumn& column = app_.columns[0];
    fill_book(column, 100.0, 101.0);
    // The column's own size must have no influence on the reversal, and must still be there
    // afterwards together with its unit.
    column.size_text = "100";
    column.size_in_usd = true;
    // Same symbol on the other connection, and placed first in the list: a lookup by symbol alone
    // would find it and send 18 instead of 0.6.
    app_.positions->append(position(2, "BTCUSDT", 9.0, true));
    app_.positions->append(position(1, "BTCUSDT", 0.3, true));
    press("R");
    ASSERT_EQ(placed_.size(), 1u);
    EXPECT_FALSE(placed_[0].is_buy);
    // 0.6 at the instrument's quantity step of 0.001.
    EXPECT_EQ(placed_[0].quantity_text, "0.600");
    EXPECT_EQ(placed_[0].price_text, "99.8");
    EXPECT_EQ(column.size_text, "100");
    EXPECT_TRUE(column.size_in_usd);
}

TEST_F(HotkeyTradingTest, ReverseOfAShortBuys) {
    fill_book(app_.columns[0], 100.0, 101.0);
    app_.positions->append(position(1, "BTCUSDT", 0.25, false));
    run("reverse");
    ASSERT_EQ(placed_.size(), 1u);
    EXPECT_TRUE(placed_[0].is_buy);
    EXPECT_EQ(placed_[0].quantity_text, "0.500");
    // The ask of 101 plus 0.2% is 101.202. The expected price is the next step up, 101.3, so a buy
    // is rounded away from the book; the nearest step would be 101.2.
    EXPECT_EQ(placed_[0].price_text, "101.3");
}

TEST_F(HotkeyTradingTest, ReverseRefusals) {
    struct Case {
        const char* name;
        std::uint32_t connection;
        const char* venue;
        const char* line;
    };
    const Case cases[] = {
        {"spot", 2, "binance_spot", "разворот: только для фьючерсов на биржах с API-ключами"},
        {"no trading", 1, "vornex", "разворот: только для фьючерсов на биржах с API-ключами"},
        {"no position", 1, "binance_usdm", "BTCUSDT: нет позиции для разворота"},
    };
    // Each of these rows matches the last case in only one respect: the first has its symbol but
    // another connection, the second its connection but another symbol. Neither may be reversed.
    app_.positions->append(position(2, "BTCUSDT", 1.0, true));
    app_.positions->append(position(1, "ETHUSDT", 1.0, true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new log for each case, since logged() returns all lines of the buffer. placed_ needs
        // no reset, as it has to stay empty throughout.
        app_.log = std::make_shared<LogBuffer>();
        LadderColumn& column = app_.columns[0];
        column.connection_id = c.connection;
        column.venue_id = c.venue;
        // The book has prices on both sides, so an empty book can't be the cause of the refusal.
        fill_book(column, 100.0, 101.0);
        run("reverse");
        EXPECT_TRUE(placed_.empty());
        EXPECT_EQ(logged(), Lines{c.line});
    }
}

}  // namespace
}  // namespace dudovevo
