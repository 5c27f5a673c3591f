#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dudovevo {

// The value forms every console mode prints, so that the lines of all modes read alike.

// The text between double quotes: \" \\ \t \n \r \0 escaped, other characters a terminal would not
// show as \u{hex}, everything else (Cyrillic included) unchanged. Broken UTF-8 shows as U+FFFD.
std::string debug_text(std::string_view text);

// The shortest decimal that reads back: "65000.0" for whole values, exponent form ("1e16",
// "2.5e-5") from 1e16 up and below 1e-4; NaN, inf, -inf.
std::string debug_number(double x);

// The shortest decimal that reads back, never in exponent form and without ".0" on whole values
// (1, 0.001, 65000.1); NaN, inf, -inf.
std::string plain_number(double x);

inline std::string debug_form(double x) { return debug_number(x); }
inline std::string debug_form(std::int64_t x) { return std::to_string(x); }
inline std::string debug_form(std::string_view text) { return debug_text(text); }

// None, or Some(...) around the debug form of the value.
template <class T>
std::string debug_optional(const std::optional<T>& value) {
    if (!value) return "None";
    return "Some(" + debug_form(*value) + ")";
}

// The number of characters (not bytes) of a UTF-8 text.
std::size_t char_count(std::string_view text);

// The text padded with blanks to `width` characters: on the right for a left-aligned field, on the
// left for a right-aligned one. A longer text comes back whole.
std::string pad_right(std::string_view text, std::size_t width);
std::string pad_left(std::string_view text, std::size_t width);

}  // namespace dudovevo
