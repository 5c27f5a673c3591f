/*
 * Checks how Grvt instrument rows become pairs of a name and an asset id with base decimals, and
 * that a row whose hash does not read as a 64-bit hex number is dropped.
 */
#include "venues/grvt/account.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "venues/json_of.hpp"

namespace dudovevo {
namespace {

TEST(GrvtInstruments, HashesThatDoNotReadAreSkipped) {
    const auto rows = grvt::instrument_entries(json_of(R"({"result":[
        {"instrument":"BTC_USDT_Perp","instrument_hash":"0x030501","base_decimals":9},
        {"instrument":"ETH_USDT_Perp","instrument_hash":"0x0x1f","base_decimals":"6"},
        {"instrument":"BAD","instrument_hash":"0xzz","base_decimals":9},
        {"instrument":"EMPTY","instrument_hash":"0x","base_decimals":9},
        {"instrument":"LONG","instrument_hash":"0x10000000000000000","base_decimals":9},
        {"instrument":"MAX","instrument_hash":"ffffffffffffffff"}]})"));
    // Three of the six rows survive, in reply order. 0x10000000000000000 needs 65 bits and is
    // dropped, while a doubled or absent "0x" is accepted and base_decimals reads from a number or
    // a text.
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].first, "BTC_USDT_Perp");
    EXPECT_EQ(rows[0].second.asset_id, 0x030501U);
    EXPECT_EQ(rows[0].second.base_decimals, 9U);
    EXPECT_EQ(rows[1].first, "ETH_USDT_Perp");
    EXPECT_EQ(rows[1].second.asset_id, 0x1fU);
    EXPECT_EQ(rows[1].second.base_decimals, 6U);
    EXPECT_EQ(rows[2].first, "MAX");
    EXPECT_EQ(rows[2].second.asset_id, 0xffffffffffffffffULL);
}

}  // namespace
}  // namespace dudovevo
