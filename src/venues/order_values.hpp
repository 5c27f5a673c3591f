#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// What every generic order arm checks before it sends anything.

// A symbol or id that goes into a path, a query or a form: only [A-Za-z0-9._:-], so it can never add
// a parameter or a path step. "недопустимое значение: {}" otherwise (also for an empty text).
Result<std::string_view> plain_value(std::string_view text);

// The quantity text read once: a positive finite number, else "размер должен быть > 0".
Result<double> order_amount(std::string_view quantity_text);

// An id the venue takes as an integer: digits only, within 64 bits; "неверный id ордера: {}".
Result<std::uint64_t> integer_order_id(std::string_view order_id);

// amount / contract size as whole contracts, halves away from zero, saturating (0 for NaN).
std::int64_t whole_contracts(double amount, double contract_size);

// The arms that count in contracts wait for the client's contract list: until it has loaded they
// refuse with "контракты ещё не загружены, повтори через секунду" rather than send coins as contracts.
Result<void> contract_specs_ready(const VenueSession& session);

}  // namespace dudovevo
