#pragma once

#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "venues/venue_instrument.hpp"

namespace dudovevo {

// How the generic venues' instrument lists are read. A member that is missing reads like one of the
// wrong type, so a malformed row is never an error: only the keep conditions reject it.

// The member's number: a JSON number, or a text that reads whole as a decimal; 0 otherwise.
double key_number(const boost::json::value& element, std::string_view key);
// A JSON text as it is; anything else, a number included, the empty text.
std::string key_text(const boost::json::value& element, std::string_view key);
// True only for the JSON value true: "true" as a text or 1 do not count.
bool key_flag(const boost::json::value& element, std::string_view key);
// The member is a JSON text equal to `expected`, byte for byte.
bool key_is(const boost::json::value& element, std::string_view key, std::string_view expected);

// 10 to the power -n for a digit count n, the member's number truncated toward zero: a count of 2
// gives 0.01, a missing count 1.
double decimal_step(const boost::json::value& element, std::string_view key);
// 10 to the power (floor(log10(price)) - 4): about five significant figures of a price above 0.
// Anything else gives 1.
double five_figure_step(double price);
// The KRW price step of a last price on the Korean exchanges: a finer step for a cheaper coin.
double krw_price_step(double price);
// At least 1, at most the largest u32, truncated.
std::uint32_t leverage_limit(double value);

// A number truncated toward zero to a signed 64-bit integer: NaN gives 0, values out of range the
// range's end.
std::int64_t truncated_count(double value);
// 10 to an integer power; the exponent is held to the 32-bit range first.
double pow10_of(std::int64_t exponent);
// pow10_of(-count) without overflowing on the smallest count.
double pow10_negated(std::int64_t count);

// Removes `prefix` from the start as often as it occurs there.
std::string without_leading(std::string_view text, std::string_view prefix);
// Removes `suffix` from the end as often as it occurs there.
std::string without_trailing(std::string_view text, std::string_view suffix);
// The text before the first `c`, or the whole text.
std::string up_to_first(std::string_view text, char c);
// Every occurrence of `from` replaced by `to`, left to right.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);
// Letters a-z raised; coin codes on these venues are ASCII, and every other byte is kept as it is.
std::string upper_case(std::string_view text);

// One row; the steps are written with format_decimal12.
VenueInstrument instrument_row(std::string symbol, std::string base, double tick, double step, double min_qty,
                               double contract_size, std::uint32_t max_leverage);

// The value reached by following `place` member by member from `reply` (the reply itself for an
// empty place), when that is an array; nullptr when it is missing or of another type.
const boost::json::array* array_at(const boost::json::value& reply,
                                   std::initializer_list<std::string_view> place);

// The rows `read` gives for the elements of the array at `place`, in array order. `read` returns
// nothing for an element that the venue's keep conditions reject.
using ElementReader = std::function<std::optional<VenueInstrument>(const boost::json::value&)>;
std::vector<VenueInstrument> rows_at(const boost::json::value& reply,
                                     std::initializer_list<std::string_view> place,
                                     const ElementReader& read);

// The members of the object at `key` in ascending byte order of their names, pointing into `reply`;
// empty when it is not an object.
std::vector<std::pair<std::string_view, const boost::json::value*>> members_by_name(
    const boost::json::value& reply, std::string_view key);

// Bitfinex tickers ([["tBTCUSD", bid, ..., last, ...], ...]): ticker name -> element 7, the last
// price of a trading-pair ticker (0 when the ticker is shorter). A later ticker of the same name wins.
std::map<std::string, double, std::less<>> bitfinex_price_map(const boost::json::value& tickers);

// One entry of a Bitfinex pair configuration: the pair name and the numbers of its info array.
struct BitfinexPairEntry {
    std::string name;
    const boost::json::value* info = nullptr;

    // Element k of info as a number; 0 when info is not an array or is shorter.
    double info_number(std::size_t k) const;
};

// The entries of a configuration reply [[[name, info], ...]], in order. They point into `conf`, which
// must outlive them.
std::vector<BitfinexPairEntry> bitfinex_pair_entries(const boost::json::value& conf);

}  // namespace dudovevo
