#include "venues/client_lookups.hpp"

#include <charconv>
#include <cmath>
#include <string>

namespace dudovevo {

namespace {

// A double has no non-zero digit past its 1074th decimal, so more decimals only add zeros.
constexpr std::uint64_t kMaxDecimals = 1074;

// Fixed notation with exactly `decimals` digits after the point, rounded from the exact binary value.
std::string fixed_text(double value, std::uint64_t decimals) {
    const int precision = static_cast<int>(std::min(decimals, kMaxDecimals));
    // Integer digits of the largest double, a sign, a point and the decimals.
    std::string out(400 + static_cast<std::size_t>(precision), '\0');
    const auto [end, ec] =
        std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, precision);
    out.resize(ec == std::errc() ? static_cast<std::size_t>(end - out.data()) : 0);
    return out;
}

}  // namespace

ContractSpec lookup_contract_spec(const VenueSession& client, std::string_view symbol) {
    return client.contract_spec(symbol);
}

std::string contracts_text(const VenueSession& client, std::string_view symbol, double amount) {
    const ContractSpec spec = lookup_contract_spec(client, symbol);
    const std::uint64_t decimals = spec.precision > 0 ? static_cast<std::uint64_t>(spec.precision) : 0;
    return fixed_text(amount / spec.contract_size, decimals);
}

std::string_view position_side_of(const VenueSession& client, std::string_view symbol, bool is_buy) {
    const SideSizes sizes = client.caches().side_sizes(symbol).value_or(SideSizes{});
    if (is_buy) return sizes.short_size > 0 ? "SHORT" : "LONG";
    return sizes.long_size > 0 ? "LONG" : "SHORT";
}

std::string position_not_loaded_error() { return "позиция ещё не загружена, повтори через секунду"; }

}  // namespace dudovevo
