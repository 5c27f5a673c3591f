#include "market/number_text.hpp"

#include <array>

#include "core/decimal_format.hpp"
#include "market/book_state.hpp"

namespace dudovevo {

namespace {

// Nineteen digits always fit: 10^19 - 1 < 2^64.
constexpr int kMaxDigits = 19;
// Up to 2^53 an integer is an exact double, and so are the powers of ten up to 10^22: one division
// of two exact doubles is correctly rounded, as from_chars is.
constexpr std::uint64_t kExactMantissa = std::uint64_t{1} << 53;
constexpr int kExactPower = 22;
// Below 2^50 the double of N / 10^8, times 10^8, lies within 0.5 of N, so price_key rounds it back
// to N: the key of a text with at most eight decimals is its digits scaled to eight decimals.
constexpr std::uint64_t kExactKey = std::uint64_t{1} << 50;
constexpr int kKeyDecimals = 8;

constexpr std::array<double, kExactPower + 1> kPowers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::array<std::uint64_t, kKeyDecimals + 1> kScales = {100000000, 10000000, 1000000, 100000, 10000,
                                                                 1000,      100,      10,      1};
// kExactKey / kScales[d], so that no division runs per text.
constexpr std::array<std::uint64_t, kKeyDecimals + 1> kKeyLimits = [] {
    std::array<std::uint64_t, kKeyDecimals + 1> out{};
    for (std::size_t d = 0; d < out.size(); ++d) out[d] = kExactKey / kScales[d];
    return out;
}();

struct PlainDigits {
    std::uint64_t mantissa = 0;
    int decimals = 0;
};

// "digits" or "digits.digits" with at most kMaxDigits digits in all; anything else is not plain.
bool read_plain(std::string_view text, PlainDigits& out) {
    const char* p = text.data();
    const char* const end = p + text.size();
    std::uint64_t m = 0;
    int digits = 0;
    while (p != end && *p >= '0' && *p <= '9') {
        if (++digits > kMaxDigits) return false;
        m = m * 10 + static_cast<std::uint64_t>(*p - '0');
        ++p;
    }
    if (digits == 0) return false;
    int decimals = 0;
    if (p != end) {
        if (*p != '.') return false;
        ++p;
        while (p != end && *p >= '0' && *p <= '9') {
            if (++digits > kMaxDigits) return false;
            m = m * 10 + static_cast<std::uint64_t>(*p - '0');
            ++decimals;
            ++p;
        }
        if (decimals == 0 || p != end) return false;
    }
    out = {m, decimals};
    return true;
}

}  // namespace

std::optional<double> plain_decimal_text(std::uint64_t mantissa, int decimals, std::string_view text) {
    if (mantissa <= kExactMantissa && decimals <= kExactPower) {
        return static_cast<double>(mantissa) / kPowers[static_cast<std::size_t>(decimals)];
    }
    return parse_decimal(text);
}

std::optional<std::int64_t> plain_price_key_text(std::uint64_t mantissa, int decimals,
                                                 std::string_view text) {
    if (decimals <= kKeyDecimals) {
        const std::uint64_t scale = kScales[static_cast<std::size_t>(decimals)];
        if (mantissa < kKeyLimits[static_cast<std::size_t>(decimals)])
            return static_cast<std::int64_t>(mantissa * scale);
    }
    const auto price = parse_decimal(text);
    if (!price) return std::nullopt;
    return price_key(*price);
}

std::optional<double> read_decimal_text(std::string_view text) {
    PlainDigits plain;
    if (read_plain(text, plain)) return plain_decimal_text(plain.mantissa, plain.decimals, text);
    return parse_decimal(text);
}

std::optional<std::int64_t> read_price_key_text(std::string_view text) {
    PlainDigits plain;
    if (read_plain(text, plain)) return plain_price_key_text(plain.mantissa, plain.decimals, text);
    const auto price = parse_decimal(text);
    if (!price) return std::nullopt;
    return price_key(*price);
}

std::optional<std::int64_t> positive_price_key_text(std::string_view text) {
    PlainDigits plain;
    if (read_plain(text, plain)) {
        // Plain digits stand for zero only when all of them are zeros.
        if (plain.mantissa == 0) return std::nullopt;
        return plain_price_key_text(plain.mantissa, plain.decimals, text);
    }
    const auto price = parse_decimal(text);
    if (!price || !(*price > 0.0)) return std::nullopt;
    return price_key(*price);
}

}  // namespace dudovevo
