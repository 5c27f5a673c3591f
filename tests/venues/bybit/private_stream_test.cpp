/*
 * Checks the messages sent on Bybit's private stream and the reading of those that arrive.
 * Outgoing texts are compared whole, signature included. Incoming text becomes a PrivateMessage
 * whose kind says which of its parts to look at: orders, positions or the refusal. Separately,
 * stays_listed decides from an order's status and type whether it belongs among the open ones.
 */
#include "venues/bybit/private_stream.hpp"

#include <gtest/gtest.h>

#include <string>

namespace dudovevo::bybit {
namespace {

using Kind = PrivateMessage::Kind;

// Signatures computed with python3: hmac.new(secret, b"GET/realtime" + expires, hashlib.sha256).
TEST(BybitPrivateStreamTest, TheSignInMessageCarriesKeyExpiresAndSignature) {
    // The expiry time is part of the signed text, so the number in args and the signature go
    // together: changing one without the other breaks the match.
    EXPECT_EQ(
        private_auth_message("key", "secret", 1700000010000),
        R"({"args":["key",1700000010000,"7ccf9bb4db01ad0e1ee2c3eef8d8b4730fc9bcab069e44972f6723cde7f692f3"],"op":"auth"})");
    // The quote inside the key has to come out escaped, or the message would no longer be valid
    // JSON.
    EXPECT_EQ(
        private_auth_message("a\"b", "XXXXXXXXXX", 1662350400000),
        R"({"args":["a\"b",1662350400000,"3d6cbbfa4569aab894f661add824ff3f06090d0edba388f1e47dc15e6a7b5a8b"],"op":"auth"})");
    EXPECT_EQ(kPrivateSubscribe, R"({"args":["order","position"],"op":"subscribe"})");
    EXPECT_EQ(kPrivatePing, R"({"op":"ping"})");
}

TEST(BybitPrivateStreamTest, OrderMessagesKeepTheirLinearElements) {
    auto message = read_private_message(
        R"({"topic":"order","data":[)"
        R"({"category":"linear","symbol":"BTCUSDT","orderId":"a1","side":"Buy","price":"100","qty":"0.5","cumExecQty":"0.2","orderStatus":"PartiallyFilled","orderType":"Limit"},)"
        R"({"category":"spot","symbol":"BTCUSDT","orderId":"s1"},)"
        R"({"category":"linear","symbol":"ETHUSDT","orderId":7,"side":"Sell","price":2000,"qty":"1","orderStatus":"New","orderType":"Market"},)"
        R"("junk"]})");
    ASSERT_TRUE(message);
    ASSERT_EQ(message->kind, Kind::Orders);
    // Two of the four elements remain. The spot order goes by its category, and the bare string
    // "junk" is skipped without failing the whole message.
    ASSERT_EQ(message->orders.size(), 2u);
    const PrivateOrderUpdate& first = message->orders[0];
    EXPECT_EQ(first.symbol, "BTCUSDT");
    EXPECT_EQ(first.order_id, "a1");
    // The side is turned to upper case on reading, from "Buy" to "BUY".
    EXPECT_EQ(first.side, "BUY");
    EXPECT_DOUBLE_EQ(first.price, 100.0);
    // 0.5 ordered less 0.2 filled leaves 0.3; the comparison tolerates the rounding of that
    // subtraction.
    EXPECT_DOUBLE_EQ(first.quantity - first.filled, 0.3);
    EXPECT_TRUE(stays_listed(first));
    const PrivateOrderUpdate& second = message->orders[1];
    EXPECT_EQ(second.order_id, "");  // a number where the id's text belongs
    EXPECT_EQ(second.side, "SELL");
    // The price came as the number 2000, not as text, and so reads as 0; the element itself is
    // still kept.
    EXPECT_DOUBLE_EQ(second.price, 0.0);
    // Its status is New, so it is the Market type that keeps it off the list.
    EXPECT_FALSE(stays_listed(second));
}

TEST(BybitPrivateStreamTest, StatusAndTypeDecideWhetherTheOrderStays) {
    // Both conditions must hold: an open status and the Limit type. The match is case-sensitive,
    // so "new" doesn't count as "New".
    const struct {
        const char* status;
        const char* type;
        bool stays;
    } cases[] = {{"New", "Limit", true},     {"PartiallyFilled", "Limit", true},
                 {"Filled", "Limit", false}, {"Cancelled", "Limit", false},
                 {"New", "Market", false},   {"new", "Limit", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + c.type);
        PrivateOrderUpdate order;
        order.status = c.status;
        order.type = c.type;
        EXPECT_EQ(stays_listed(order), c.stays);
    }
}

TEST(BybitPrivateStreamTest, OtherMessagesAreReadByTheirOpAndTopic) {
    // Only a failed auth yields a refusal, with an empty text when ret_msg is absent; a failed
    // subscribe is ignored and its ret_msg dropped. A topic with no data still gives its kind,
    // with nothing in it. A position of size "0" is kept, since it tells that the position is
    // closed, while the option row is left out.
    const struct {
        const char* text;
        Kind kind;
        const char* refusal;
        std::size_t positions;
    } cases[] = {
        {R"({"op":"auth","success":false,"ret_msg":"x"})", Kind::AuthRefused, "x", 0},
        {R"({"op":"auth","success":false})", Kind::AuthRefused, "", 0},
        {R"({"op":"auth","success":true,"ret_msg":""})", Kind::Ignored, "", 0},
        {R"({"op":"subscribe","success":false,"ret_msg":"no"})", Kind::Ignored, "", 0},
        {R"({"op":"pong","success":true})", Kind::Ignored, "", 0},
        {R"({"topic":"wallet","data":[]})", Kind::Ignored, "", 0},
        {R"({"topic":"order"})", Kind::Orders, "", 0},
        {R"({"topic":"position","data":[{"category":"linear","symbol":"BTCUSDT","size":"0"},{"category":"option","symbol":"X"}]})",
         Kind::Positions, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto message = read_private_message(c.text);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->kind, c.kind);
        EXPECT_EQ(message->refusal, c.refusal);
        EXPECT_EQ(message->positions.size(), c.positions);
    }
    // Text that isn't JSON is an error, unlike a valid message of no interest, which comes back as
    // Ignored.
    auto broken = read_private_message("{oops");
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().text.find(" at line "), std::string::npos);
}

}  // namespace
}  // namespace dudovevo::bybit
