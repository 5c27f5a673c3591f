/*
 * Pins how one text frame of the user stream becomes a UserStreamEvent. The kind says which part
 * of the event counts: order for an order update, entries for an account update, and neither for
 * the rest. Reading does not fail: fields that are absent or of the wrong type take empty or zero
 * values, and unknown or broken frames become Ignored. stays_listed then decides from an order
 * update whether the order still belongs in the list of open orders.
 */
#include "venues/binance/user_stream.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dudovevo::binance {
namespace {

using Kind = UserStreamEvent::Kind;

TEST(BinanceUserStreamTest, OrderUpdatesReadTheirFields) {
    const struct {
        const char* text;
        UserOrderUpdate want;
        // Taken from the outer E, and 0 when the frame has none.
        std::int64_t event_ms;
        // True for a LIMIT order that is NEW or PARTIALLY_FILLED. A NEW MARKET order and a FILLED
        // one are false. Side and symbol play no part: the fourth row has neither and is still
        // listed.
        bool listed;
    } cases[] = {
        {R"({"e":"ORDER_TRADE_UPDATE","E":17,"o":{"s":"BTCUSDT","i":8886774,"S":"BUY","p":"100.5","X":"PARTIALLY_FILLED","o":"LIMIT","q":"0.5","z":"0.2"}})",
         {"BTCUSDT", "8886774", "BUY", "PARTIALLY_FILLED", "LIMIT", 100.5, 0.5, 0.2},
         17,
         true},
        {R"({"e":"ORDER_TRADE_UPDATE","o":{"s":"ETHUSDT","i":1,"S":"SELL","p":"2","X":"NEW","o":"MARKET","q":"1","z":"0"}})",
         {"ETHUSDT", "1", "SELL", "NEW", "MARKET", 2.0, 1.0, 0.0},
         0,
         false},
        {R"({"e":"ORDER_TRADE_UPDATE","E":5,"o":{"s":"X","i":2,"S":"BUY","p":"3","X":"FILLED","o":"LIMIT","q":"1","z":"1"}})",
         {"X", "2", "BUY", "FILLED", "LIMIT", 3.0, 1.0, 1.0},
         5,
         false},
        // Numbers where texts belong read as 0 and empty; an id past the signed range reads "0".
        {R"({"e":"ORDER_TRADE_UPDATE","o":{"s":7,"i":18446744073709551615,"p":100,"X":"NEW","o":"LIMIT","q":1}})",
         {"", "0", "", "NEW", "LIMIT", 0.0, 0.0, 0.0},
         0,
         true},
        {R"({"e":"ORDER_TRADE_UPDATE","o":{"i":"12","p":"junk"}})",
         {"", "0", "", "", "", 0.0, 0.0, 0.0},
         0,
         false},
        {R"({"e":"ORDER_TRADE_UPDATE"})", {"", "0", "", "", "", 0.0, 0.0, 0.0}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const UserStreamEvent event = read_user_stream_event(c.text);
        // Even a frame without the o object is an Order, with all its fields at their defaults, so
        // a caller cannot take the kind as proof of a usable symbol or id.
        ASSERT_EQ(event.kind, Kind::Order);
        EXPECT_EQ(event.event_ms, c.event_ms);
        EXPECT_EQ(event.order.symbol, c.want.symbol);
        // The id is a number on the wire and a text in the event, so 8886774 becomes "8886774". An
        // id sent as a text, like "12", reads "0".
        EXPECT_EQ(event.order.order_id, c.want.order_id);
        EXPECT_EQ(event.order.side, c.want.side);
        EXPECT_EQ(event.order.status, c.want.status);
        EXPECT_EQ(event.order.type, c.want.type);
        EXPECT_DOUBLE_EQ(event.order.price, c.want.price);
        EXPECT_DOUBLE_EQ(event.order.quantity, c.want.quantity);
        EXPECT_DOUBLE_EQ(event.order.filled, c.want.filled);
        EXPECT_EQ(stays_listed(event.order), c.listed);
    }
}

// Entries come from P alone; the balance in B adds none. The amount keeps its sign, so -0.01 is a
// short position. The ETHUSDT entry with amount 0 is kept, because it is how a caller learns that
// a position is gone.
TEST(BinanceUserStreamTest, AccountUpdatesReadTheirPositionEntriesInOrder) {
    const UserStreamEvent event = read_user_stream_event(
        R"({"e":"ACCOUNT_UPDATE","E":9,"a":{"B":[{"a":"USDT","wb":"10"}],"P":[{"s":"BTCUSDT","pa":"-0.01","ep":"50000"},{"s":"ETHUSDT","pa":"0","ep":"0"}]}})");
    ASSERT_EQ(event.kind, Kind::Account);
    EXPECT_EQ(event.event_ms, 9);
    ASSERT_EQ(event.entries.size(), 2u);
    EXPECT_EQ(event.entries[0].symbol, "BTCUSDT");
    EXPECT_DOUBLE_EQ(event.entries[0].amount, -0.01);
    EXPECT_DOUBLE_EQ(event.entries[0].entry_price, 50000.0);
    EXPECT_EQ(event.entries[1].symbol, "ETHUSDT");
    EXPECT_DOUBLE_EQ(event.entries[1].amount, 0.0);

    // A missing a, or a P that is an object, still gives an Account event, only without entries.
    for (const char* text : {R"({"e":"ACCOUNT_UPDATE"})", R"({"e":"ACCOUNT_UPDATE","a":{"P":{}}})"}) {
        SCOPED_TRACE(text);
        const UserStreamEvent empty = read_user_stream_event(text);
        EXPECT_EQ(empty.kind, Kind::Account);
        EXPECT_TRUE(empty.entries.empty());
    }
}

// An expired listen key has a kind of its own, so that a caller can tell it from frames to skip.
// Replies without e, a numeric e, arrays and text that is no JSON all end as Ignored, not as
// errors.
TEST(BinanceUserStreamTest, OtherFramesAreIgnoredOrEndThePass) {
    const struct {
        const char* text;
        Kind kind;
    } cases[] = {
        {R"({"e":"listenKeyExpired","E":1})", Kind::ListenKeyExpired},
        {R"({"e":"MARGIN_CALL"})", Kind::Ignored},
        {R"({"e":"TRADE_LITE"})", Kind::Ignored},
        {R"({"result":null,"id":1})", Kind::Ignored},
        {R"({"e":5})", Kind::Ignored},
        {"not json", Kind::Ignored},
        {"[1,2]", Kind::Ignored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_user_stream_event(c.text).kind, c.kind);
    }
}

}  // namespace
}  // namespace dudovevo::binance
