/*
 * Checks the lookups that answer from data already held in a client: contract sizes for turning
 * coin amounts into contract text, and long and short sizes for choosing a position side. Each
 * test fills the client's stored values first and then compares the answers over a table that
 * includes symbols with no entry. The error text for a position that is not loaded yet is pinned
 * as well.
 */
#include "venues/client_lookups.hpp"

#include <gtest/gtest.h>

#include <string>

#include "sessions/venue_client.hpp"

namespace dudovevo {
namespace {

TEST(ContractsText, DividesByTheContractSizeAndKeepsEveryDecimal) {
    struct Case {
        const char* symbol;
        double amount;
        const char* expected;
    };
    // Empty credentials and a null third argument are enough, because these lookups need only what
    // is stored on the client below.
    VenueClient client(VenueId::OkxSwap, Credentials{}, nullptr);
    client.set_contract_spec("TEN", ContractSpec{10.0, 2});
    client.set_contract_spec("TENTH", ContractSpec{0.1, 0});
    client.set_contract_spec("HUNDREDTH", ContractSpec{0.01, 3});
    client.set_contract_spec("WHOLE", ContractSpec{1.0, 2});
    client.set_contract_spec("FINE", ContractSpec{1.0, 20});
    // Amounts are divided by the size and then printed with the entry's decimals: 25 / 10 gives
    // 2.50, and 1.2345 / 0.01 gives 123.450.
    const Case cases[] = {
        {"UNKNOWN", 0.5, "0.50000000"},  // no entry: size 1, 8 decimals
        {"TEN", 25, "2.50"},
        {"TENTH", 3, "30"},
        {"HUNDREDTH", 1.2345, "123.450"},
        {"WHOLE", 1e21, "1000000000000000000000.00"},  // never an exponent
        // Rounded from the binary value: 0.285 and 2.675 are stored just below themselves.
        {"WHOLE", 0.285, "0.28"},
        {"WHOLE", 2.675, "2.67"},
        // 0.375 and 0.125 are exact ties, which go to the even digit.
        {"WHOLE", 0.375, "0.38"},
        {"WHOLE", 0.125, "0.12"},
        {"WHOLE", 0, "0.00"},
        // Every decimal asked for, from the binary value of 0.1.
        {"FINE", 0.1, "0.10000000000000000555"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + " " + std::to_string(c.amount));
        EXPECT_EQ(contracts_text(client, c.symbol, c.amount), c.expected);
    }
    const ContractSpec fallback = lookup_contract_spec(client, "UNKNOWN");
    EXPECT_EQ(fallback.contract_size, 1.0);
    EXPECT_EQ(fallback.precision, 8);
    EXPECT_EQ(lookup_contract_spec(client, "TEN"), (ContractSpec{10.0, 2}));
}

TEST(PositionSideOf, ReducesTheOppositeSideFirst) {
    struct Case {
        const char* symbol;
        bool is_buy;
        const char* expected;
    };
    VenueClient client(VenueId::XtUsdt, Credentials{}, nullptr);
    // Each pair holds the long size and then the short size.
    client.caches().set_side_sizes(
        {{"BOTH", {1.0, 2.0}}, {"LONG_ONLY", {1.0, 0.0}}, {"SHORT_ONLY", {0.0, 3.0}}, {"FLAT", {0.0, 0.0}}});
    // A buy goes to an open short and a sell to an open long: BOTH with a buy gives SHORT. With
    // only one side open, that side is used whatever the direction, so a buy on LONG_ONLY adds to
    // the long. Flat and unknown symbols open a new side, LONG for a buy and SHORT for a sell.
    const Case cases[] = {
        {"BOTH", true, "SHORT"},      {"BOTH", false, "LONG"},       {"LONG_ONLY", true, "LONG"},
        {"LONG_ONLY", false, "LONG"}, {"SHORT_ONLY", true, "SHORT"}, {"SHORT_ONLY", false, "SHORT"},
        {"FLAT", true, "LONG"},       {"FLAT", false, "SHORT"},      {"NONE", true, "LONG"},
        {"NONE", false, "SHORT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + (c.is_buy ? " buy" : " sell"));
        EXPECT_EQ(position_side_of(client, c.symbol, c.is_buy), c.expected);
    }
}

TEST(PositionNotLoadedError, FixedText) {
    EXPECT_EQ(position_not_loaded_error(), "позиция ещё не загружена, повтори через секунду");
}

}  // namespace
}  // namespace dudovevo
