/*
 * Words the outcome of a key check and derives decimal counts from what venues send.
 * key_check_reply_text chooses between refusal, hedge warning and success, and each of these texts
 * gets its prefix from labelled. Apart from that, contract_spec_entries pairs each instrument's
 * contract size with the decimals from contract_qty_decimals. No state is kept between calls.
 */
#include "venues/key_check.hpp"

#include <algorithm>
#include <boost/json/serialize.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "core/json.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

// Counted in bytes of the serialized payload; a shorter one is shown whole.
constexpr std::size_t kReplyChars = 200;

// The whole text as a decimal number, or none.
std::optional<double> read_decimal(std::string_view text) {
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "0.01x" parses but fails the end
    // check. A leading space or plus sign is refused too, while "nan" and "inf" are accepted as
    // numbers.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::string labelled(std::string_view label, std::string_view text) {
    std::string out(label);
    out.append(": ").append(text);
    return out;
}

std::string keys_refused_text(std::string_view label, std::string_view error) {
    return labelled(label, "ключи не подошли: " + std::string(error));
}

std::string hedge_text(std::string_view label, bool long_short) {
    const std::string_view mode = long_short ? "включён хедж-режим (long/short) — " : "включён хедж-режим — ";
    return labelled(label, std::string(mode) + std::string(kOneWayHint));
}

std::string not_object_error(const json::value& payload) {
    return "ответ не JSON-объект: " + json::serialize(payload).substr(0, kReplyChars);
}

std::string key_check_reply_text(const KeyCheckArm& arm, std::string_view label, const json::value& payload) {
    // This test comes before the hedge test and the success text, so an arm that needs an object
    // cannot pass on an array or a plain text. Other arms hand such a payload to their hedge
    // function.
    if (arm.needs_object && !payload.is_object()) {
        return keys_refused_text(label, not_object_error(payload));
    }
    if (arm.hedge != nullptr && arm.hedge(payload)) return hedge_text(label, arm.long_short_text);
    return labelled(label, arm.success);
}

int contract_qty_decimals(std::string_view step, double contract_size) {
    const double step_value = read_decimal(step).value_or(1.0);
    // The floor keeps a zero or negative contract size from dividing by zero or turning the sign.
    const double divisor = std::max(contract_size, 1e-12);
    char buf[512];
    const int n = std::snprintf(buf, sizeof buf, "%.10f", step_value / divisor);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return 0;
    std::string_view text(buf, static_cast<std::size_t>(n));
    while (text.ends_with('0')) text.remove_suffix(1);
    // Step "1" with contract size 10 prints 0.1000000000, is cut to "0.1" and gives 1. Step "0.01"
    // with size 0.001 is cut to "10.", where nothing follows the dot, and gives 0. An infinite
    // quotient prints without a dot and also gives 0.
    const auto dot = text.find('.');
    return dot == std::string_view::npos ? 0 : static_cast<int>(text.size() - dot - 1);
}

std::vector<std::pair<std::string, ContractSpec>> contract_spec_entries(
    const std::vector<VenueInstrument>& instruments) {
    std::vector<std::pair<std::string, ContractSpec>> out;
    out.reserve(instruments.size());
    for (const VenueInstrument& instrument : instruments) {
        out.emplace_back(instrument.symbol,
                         ContractSpec{instrument.contract_size,
                                      contract_qty_decimals(instrument.step, instrument.contract_size)});
    }
    return out;
}

std::int32_t decimals_field(const json::value* v) {
    double value = 0.0;
    if (v != nullptr && v->is_string()) {
        value = read_decimal(std::string_view(v->as_string())).value_or(0.0);
    } else {
        value = json_number(v);
    }
    // NaN has to leave here: clamp would let it through, and converting it to an integer is
    // undefined.
    if (std::isnan(value)) return 0;
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    // Clamping before the cast keeps the conversion in range: 3.9 gives 3 and 1e20 gives
    // 2147483647.
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), kMin, kMax));
}

}  // namespace dudovevo
