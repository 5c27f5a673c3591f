/*
 * Checks that contract quantity precision is derived from step and contract size, and that a
 * decimals count is read from JSON as a bounded 32-bit number.
 */
#include "venues/key_check.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "venues/json_of.hpp"

namespace dudovevo {
namespace {

TEST(ContractQtyDecimals, StepOverContractSize) {
    struct Case {
        const char* step;
        double contract_size;
        int decimals;
    };
    // The decimals are those of step / contract_size, the step counted in contracts: 0.0001 / 0.01
    // = 0.01 gives 2, 0.25 / 10 = 0.025 gives 3, and 1 / 0.01 = 100 gives 0. An unreadable step, a
    // zero size or a step as small as 1e-11 also gives 0.
    const Case cases[] = {
        {"0.001", 1.0, 3}, {"0.0001", 0.01, 2},       {"1", 0.01, 0},
        {"", 1.0, 0},      {"abc", 0.5, 0},           {"0.5", 1.0, 1},
        {"0.01", 0.0, 0},  {"0.00000000001", 1.0, 0}, {"0.25", 10.0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " / " + std::to_string(c.contract_size));
        EXPECT_EQ(contract_qty_decimals(c.step, c.contract_size), c.decimals);
    }
}

TEST(ContractQtyDecimals, EntriesKeepListOrderAndContractSize) {
    std::vector<VenueInstrument> list(2);
    list[0].symbol = "BTCUSDT";
    list[0].step = "0.001";
    list[1].symbol = "ETH_USDT";
    list[1].step = "0.0001";
    list[1].contract_size = 0.01;
    const auto entries = contract_spec_entries(list);
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].first, "BTCUSDT");
    EXPECT_EQ(entries[0].second.precision, 3);
    EXPECT_EQ(entries[1].first, "ETH_USDT");
    EXPECT_DOUBLE_EQ(entries[1].second.contract_size, 0.01);
    EXPECT_EQ(entries[1].second.precision, 2);
}

TEST(DecimalsField, NumberOrTextSaturated) {
    struct Case {
        const char* json;
        std::int32_t value;
    };
    // Values beyond the 32-bit range stop at its ends, and text is read as a number, so "2.0"
    // gives 2. What cannot be read gives 0.
    const Case cases[] = {
        {R"({"d":5})", 5},
        {R"({"d":"4"})", 4},
        {R"({"d":"x"})", 0},
        {R"({"d":null})", 0},
        {R"({})", 0},
        {R"({"d":1e12})", 2147483647},
        {R"({"d":-1e12})", -2147483648},
        {R"({"d":"2.0"})", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto v = json_of(c.json);
        EXPECT_EQ(decimals_field(json_member(v, "d")), c.value);
    }
}

}  // namespace
}  // namespace dudovevo
