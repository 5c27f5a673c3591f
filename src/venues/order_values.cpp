/*
 * Checks and conversions that order requests go through before anything is sent. Each takes the
 * caller's text and returns either a usable value or an error text fit to pass on, so a builder
 * can stop at the first failure. Nothing here changes the session.
 */
#include "venues/order_values.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "core/decimal_format.hpp"

namespace dudovevo {
namespace {

bool is_plain_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == ':' || c == '-';
}

}  // namespace

// The result is a view into the caller's text, not a copy, so that text must outlive it. An empty
// text fails because the flag starts out false.
Result<std::string_view> plain_value(std::string_view text) {
    bool plain = !text.empty();
    for (const char c : text) plain = plain && is_plain_char(c);
    if (!plain) return Error{"недопустимое значение: " + std::string(text)};
    return text;
}

Result<double> order_amount(std::string_view quantity_text) {
    const std::optional<double> amount = parse_decimal(quantity_text);
    if (!amount || !std::isfinite(*amount) || *amount <= 0) return Error{"размер должен быть > 0"};
    return *amount;
}

Result<std::uint64_t> integer_order_id(std::string_view order_id) {
    std::uint64_t id = 0;
    const char* end = order_id.data() + order_id.size();
    const auto [ptr, ec] = std::from_chars(order_id.data(), end, id);
    // from_chars takes no sign or leading space for an unsigned type and stops at the first
    // non-digit, so "12a" leaves ptr short of end and is refused; overflow arrives through ec.
    if (order_id.empty() || ec != std::errc{} || ptr != end) {
        return Error{"неверный id ордера: " + std::string(order_id)};
    }
    return id;
}

std::int64_t whole_contracts(double amount, double contract_size) {
    const double contracts = std::round(amount / contract_size);
    if (std::isnan(contracts)) return 0;
    constexpr double kMax = 9223372036854775807.0;  // rounds up to 2^63 as a double
    // Casting a double outside the 64-bit range is undefined, so the limits are tested first.
    if (contracts >= kMax) return std::numeric_limits<std::int64_t>::max();
    if (contracts <= -kMax) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(contracts);
}

Result<void> contract_specs_ready(const VenueSession& session) {
    if (!session.caches().contract_specs_loaded()) {
        return Error{"контракты ещё не загружены, повтори через секунду"};
    }
    return {};
}

}  // namespace dudovevo
