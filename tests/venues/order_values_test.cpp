/*
 * Pins the checks and conversions applied to order values: text for a path or query, sizes,
 * integer ids, contract counts and whether the contract list has arrived. Refusals are compared by
 * their exact message, so rewording one breaks these tests. The first four tests call plain
 * functions on literals; the last one drives a client's caches to move from "not loaded" to
 * "loaded".
 */
#include "venues/order_values.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "sessions/venue_client.hpp"

namespace dudovevo {
namespace {

TEST(PlainValue, LetsOnlyPathSafeCharactersThrough) {
    struct Case {
        std::string text;
        bool plain;
    };
    // The NUL case gives its length, since a std::string built from the bare literal would stop at
    // the NUL and hold just "a".
    const Case cases[] = {
        {"BTC-USDT-SWAP", true}, {"BTC_USDT", true}, {"PF_XBTUSD", true}, {"tBTC:USD", true},
        {"0x1f.a", true},        {"", false},        {"a/b", false},      {"1&x=2", false},
        {"1?", false},           {"a b", false},     {"%2F", false},      {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = plain_value(c.text);
        EXPECT_EQ(r.has_value(), c.plain);
        if (!c.plain) {
            EXPECT_EQ(r.error().text, "недопустимое значение: " + c.text);
        }
    }
}

TEST(OrderAmount, RefusesZeroAndTextThatIsNoNumber) {
    EXPECT_DOUBLE_EQ(*order_amount("0.0374"), 0.0374);
    // 1e400 exceeds the range of a double and "nan" parses as a number in many parsers, yet both
    // must end in the same refusal as zero.
    for (const char* text : {"0", "0.000", "-1", "abc", "", "nan", "inf", "1e400"}) {
        SCOPED_TRACE(text);
        const auto r = order_amount(text);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().text, "размер должен быть > 0");
    }
}

TEST(IntegerOrderId, TakesDigitsWithinSixtyFourBitsOnly) {
    EXPECT_EQ(*integer_order_id("123"), 123u);
    // This is 2^64 - 1, the largest id that fits; one more, in the list below, must be refused and
    // not wrap to 0.
    EXPECT_EQ(*integer_order_id("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
    for (const char* text : {"abc", "", "-1", "+1", "12a", "18446744073709551616", "1 "}) {
        SCOPED_TRACE(text);
        const auto r = integer_order_id(text);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().text, std::string("неверный id ордера: ") + text);
    }
}

TEST(WholeContracts, RoundsHalvesAwayFromZeroAndSaturates) {
    EXPECT_EQ(whole_contracts(2.5, 1.0), 3);
    EXPECT_EQ(whole_contracts(-2.5, 1.0), -3);
    EXPECT_EQ(whole_contracts(0.001, 0.0001), 10);
    // 0.00049 / 0.001 is 0.49 contracts, which rounds to none.
    EXPECT_EQ(whole_contracts(0.00049, 0.001), 0);
    // The quotient 1e310 overflows a double to infinity, and converting that to an integer is
    // undefined in C++, so the limits are expected instead.
    EXPECT_EQ(whole_contracts(1e300, 1e-10), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(whole_contracts(-1e300, 1e-10), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(whole_contracts(std::numeric_limits<double>::quiet_NaN(), 1.0), 0);
}

TEST(ContractSpecsReady, RefusesUntilAWholeListCameIn) {
    VenueClient client(VenueId::OkxSwap, Credentials{}, nullptr);
    // One stored spec is not enough: readiness follows the loaded mark, not the presence of a
    // symbol.
    client.set_contract_spec("BTC-USDT-SWAP", ContractSpec{0.01, 0});
    const auto before = contract_specs_ready(client);
    ASSERT_FALSE(before);
    EXPECT_EQ(before.error().text, "контракты ещё не загружены, повтори через секунду");
    client.caches().mark_contract_specs_loaded();
    EXPECT_TRUE(contract_specs_ready(client));

    VenueClient other(VenueId::GateUsdt, Credentials{}, nullptr);
    // Setting a whole list marks it loaded even when that list is empty.
    other.caches().set_contract_specs({});
    EXPECT_TRUE(contract_specs_ready(other));
}

}  // namespace
}  // namespace dudovevo
