/*
 * Covers two small readers of order and position JSON: one decides whether an order id is worth
 * keeping, the other turns a position amount into a double.
 */
#include "venues/binance/answers.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <string>

namespace dudovevo {
namespace {

TEST(KeepOpenOrderId, OnlyForARestingOrder) {
    struct Case {
        std::optional<std::string> id;
        const char* answer;
        bool kept;
    };
    // The id survives only with status NEW or PARTIALLY_FILLED, matched exactly, so "new" and the
    // number 1 both drop it. An empty id is dropped even when the status is NEW.
    const Case cases[] = {
        {"123", R"({"status":"NEW"})", true},     {"123", R"({"status":"PARTIALLY_FILLED"})", true},
        {"123", R"({"status":"FILLED"})", false}, {"123", R"({"status":"new"})", false},
        {"123", R"({"status":1})", false},        {"123", R"({})", false},
        {"", R"({"status":"NEW"})", false},       {std::nullopt, R"({"status":"NEW"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id.value_or("(none)")) + " " + c.answer);
        const auto kept = binance::keep_open_order_id(c.id, boost::json::parse(c.answer));
        EXPECT_EQ(kept, c.kept ? c.id : std::nullopt);
    }
}

TEST(ReadPositionAmt, NumberOrDecimalText) {
    struct Case {
        const char* position;  // nullptr: no position
        double expected;
    };
    // Text and plain numbers both count and keep their sign; everything else, including a missing
    // position, reads as 0, so the result alone cannot tell a flat position from an unreadable
    // one.
    const Case cases[] = {
        {R"({"positionAmt":"-3"})", -3},
        {R"({"positionAmt":"0.25"})", 0.25},
        {R"({"positionAmt":2})", 2},
        {R"({"positionAmt":-1.5})", -1.5},
        {R"({"positionAmt":"x"})", 0},
        {R"({"positionAmt":null})", 0},
        {R"({"positionAmt":true})", 0},
        {R"({})", 0},
        {R"([])", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position ? c.position : "(none)");
        // The null case needs its own branch, as there is no text to parse for it.
        if (c.position == nullptr) {
            EXPECT_EQ(binance::read_position_amt(nullptr), c.expected);
        } else {
            const auto position = boost::json::parse(c.position);
            EXPECT_EQ(binance::read_position_amt(&position), c.expected);
        }
    }
}

}  // namespace
}  // namespace dudovevo
