/*
 * Compares the text readers read_decimal_text, read_price_key_text and positive_price_key_text
 * with parse_decimal, price_key and json_number_text, which serve as the reference. Two helpers do
 * the comparing, and both the fixed table and the random texts pass through them. No expected
 * number is written down: agreement with the reference is the whole requirement, so a change in
 * the reference changes what these tests demand.
 */
#include "market/number_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "core/decimal_format.hpp"
#include "core/json.hpp"
#include "market/book_state.hpp"

namespace dudovevo {
namespace {

// The readers must give what parse_decimal and price_key give, to the bit, refusals included.
void expect_same_as_exact(std::string_view text) {
    SCOPED_TRACE(std::string(text));
    const std::optional<double> exact = parse_decimal(text);
    const std::optional<double> fast = read_decimal_text(text);
    // The refusals are compared first, because the lines below dereference the optionals. A failed
    // ASSERT leaves just this helper and not the test that called it.
    ASSERT_EQ(fast.has_value(), exact.has_value());
    const std::optional<std::int64_t> key = read_price_key_text(text);
    ASSERT_EQ(key.has_value(), exact.has_value());
    if (!exact) return;
    // Comparing bits is stricter than ==: it tells -0.0 from 0.0 and shows a difference in the
    // last place of the fraction.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*fast), std::bit_cast<std::uint64_t>(*exact));
    EXPECT_EQ(*key, price_key(*exact));
}

// A level's price: the key of what json_number_text reads, none for a price of zero or below.
void expect_same_level_key(std::string_view text) {
    SCOPED_TRACE(std::string(text));
    const double price = json_number_text(text);
    const std::optional<std::int64_t> key = positive_price_key_text(text);
    // json_number_text returns a plain double, so a refused text has no separate mark here. The
    // comparison is false for zero, for negative prices and for NaN, and in each case no key may
    // be given.
    ASSERT_EQ(key.has_value(), price > 0.0);
    if (!key) return;
    EXPECT_EQ(*key, price_key(price));
}

TEST(NumberText, MatchesTheExactReadersOnATableOfTexts) {
    // Many entries sit on a limit. 9007199254740992 is 2^53, and the number after it has no exact
    // double. 1125899906842624 is 2^50, and 11258999.06842624 is the same digits at eight
    // decimals. 18446744073709551616 is 2^64, one past the largest unsigned 64-bit value.
    // 92233720368.54775807 at eight decimals is the largest signed 64-bit value, and the next
    // entry is one more. 0.000000005 is half of the eighth decimal, where rounding decides. The
    // Arabic digit is several bytes in UTF-8 and no ASCII digit.
    const std::string_view texts[] = {"0",
                                      "0.0",
                                      "0.00000000",
                                      "1",
                                      "1.5",
                                      "100.5",
                                      "65432.10",
                                      "0.00000001",
                                      "0.000000015",
                                      "0.000000005",
                                      "0.1",
                                      "0.2",
                                      "0.3",
                                      "123456.78901234",
                                      "9007199254740992",
                                      "9007199254740993",
                                      "1125899906842623",
                                      "1125899906842624",
                                      "11258999.06842624",
                                      "11258999.068426239",
                                      "99999999999.99999999",
                                      "9999999999999999999",
                                      "99999999999999999999",
                                      "18446744073709551616",
                                      "92233720368.54775807",
                                      "92233720368.54775808",
                                      "1e400",
                                      "1e-400",
                                      "-1.5",
                                      "-0",
                                      "-0.0",
                                      "+1.5",
                                      "+-1",
                                      "++1",
                                      "+",
                                      "-",
                                      "",
                                      " 1",
                                      "1 ",
                                      "1.",
                                      ".5",
                                      "1..5",
                                      "1.5.",
                                      "1e5",
                                      "1E5",
                                      "1.5e-3",
                                      "0x10",
                                      "nan",
                                      "NaN",
                                      "inf",
                                      "-inf",
                                      "infinity",
                                      "1,5",
                                      "١",
                                      "00001.2500",
                                      "0000000000000000000001",
                                      "12345678901234567890.5",
                                      "0.1234567890123456789",
                                      "0.12345678901234567890123",
                                      "4.35",
                                      "0.07",
                                      "2.675",
                                      "1.005"};
    for (const auto text : texts) {
        expect_same_as_exact(text);
        expect_same_level_key(text);
    }
}

TEST(NumberText, MatchesTheExactReadersOnRandomTexts) {
    // The seed is fixed and the numbers are taken with % from the engine, whose sequence the
    // standard defines. A failure therefore comes back on the next run, with any standard library.
    std::mt19937_64 rng(20261228);
    const std::string_view alphabet = "0123456789.+-eE";
    for (int round = 0; round < 200'000; ++round) {
        std::string text;
        // One text in four is a random mix of characters, one in four a short decimal, and the
        // remaining half have long digit runs.
        const auto kind = rng() % 4;
        if (kind == 0) {
            // Any short text over the characters of numbers.
            const auto length = rng() % 12;
            for (std::uint64_t i = 0; i < length; ++i) text += alphabet[rng() % alphabet.size()];
        } else {
            // Digits, a point and digits: the common form, with lengths around the limits.
            const auto whole = rng() % (kind == 1 ? 8 : 21);
            // Kind 1 gives up to 7 whole digits and 9 decimals; kinds 2 and 3 give up to 20 and
            // 23, more than 64 bits can hold.
            const auto decimals = rng() % (kind == 1 ? 10 : 24);
            for (std::uint64_t i = 0; i < whole; ++i) text += static_cast<char>('0' + rng() % 10);
            // The point is added just when decimals follow. With no whole digits the text starts
            // with the point, and with neither part it is empty.
            if (decimals > 0) text += '.';
            for (std::uint64_t i = 0; i < decimals; ++i) text += static_cast<char>('0' + rng() % 10);
        }
        expect_same_as_exact(text);
        expect_same_level_key(text);
        // An ASSERT inside a helper does not end this loop. Without this line one mismatch could
        // be followed by thousands of further reports.
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace dudovevo
