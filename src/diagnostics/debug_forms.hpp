#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/result.hpp"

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

// The plain form with exactly `decimals` decimals, rounded from the binary value (2.675 is
// 2.67499999999999982236431605997495353221893310546875, so it gives "2.67").
std::string plain_number(double x, int decimals);

inline std::string debug_form(double x) { return debug_number(x); }
inline std::string debug_form(std::int64_t x) { return std::to_string(x); }
inline std::string debug_form(std::int32_t x) { return std::to_string(x); }
inline std::string debug_form(std::uint64_t x) { return std::to_string(x); }
inline std::string debug_form(std::uint32_t x) { return std::to_string(x); }
inline std::string debug_form(bool x) { return x ? "true" : "false"; }
inline std::string debug_form(std::string_view text) { return debug_text(text); }
inline std::string debug_form(const std::string& text) { return debug_text(text); }
inline std::string debug_form(const char* text) { return debug_text(text); }
inline std::string debug_form(const Error& error) { return debug_text(error.text); }
// A path as its text, quoted like any other text.
inline std::string debug_form(const std::filesystem::path& path) { return debug_text(path.string()); }

template <class T>
std::string debug_form(const std::optional<T>& value);
template <class A, class B>
std::string debug_form(const std::pair<A, B>& pair);
template <class T>
std::string debug_form(const std::vector<T>& list);
template <class T>
std::string debug_form(const Result<T>& result);

// None, or Some(...) around the debug form of the value.
template <class T>
std::string debug_optional(const std::optional<T>& value) {
    if (!value) return "None";
    return "Some(" + debug_form(*value) + ")";
}

template <class T>
std::string debug_form(const std::optional<T>& value) {
    return debug_optional(value);
}

// "(a, b)".
template <class A, class B>
std::string debug_pair(const A& first, const B& second) {
    return "(" + debug_form(first) + ", " + debug_form(second) + ")";
}

template <class A, class B>
std::string debug_form(const std::pair<A, B>& pair) {
    return debug_pair(pair.first, pair.second);
}

// "[a, b]", "[]" when empty.
template <class T>
std::string debug_list(std::span<const T> items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ", ";
        out += debug_form(items[i]);
    }
    return out + "]";
}

template <class T>
std::string debug_form(const std::vector<T>& list) {
    return debug_list(std::span<const T>(list));
}

// "Ok(...)" around the value's form, or "Err(...)" around the error text's.
template <class T>
std::string debug_result(const Result<T>& result) {
    if (!result) return "Err(" + debug_form(result.error()) + ")";
    if constexpr (std::is_void_v<T>) {
        return "Ok(())";
    } else {
        return "Ok(" + debug_form(*result) + ")";
    }
}

template <class T>
std::string debug_form(const Result<T>& result) {
    return debug_result(result);
}

// The two outcome words without a Result at hand: "Ok(form)" and "Err(form)" of ready-made forms.
inline std::string debug_ok(std::string_view form) { return "Ok(" + std::string(form) + ")"; }
inline std::string debug_err(std::string_view form) { return "Err(" + std::string(form) + ")"; }

// The optional error text of a result: None when it succeeded, else Some("error").
template <class T>
std::string debug_error_of(const Result<T>& result) {
    if (result) return "None";
    return "Some(" + debug_text(result.error().text) + ")";
}

// The number of characters (not bytes) of a UTF-8 text.
std::size_t char_count(std::string_view text);

// The text padded with blanks to `width` characters: on the right for a left-aligned field, on the
// left for a right-aligned one. A longer text comes back whole.
std::string pad_right(std::string_view text, std::size_t width);
std::string pad_left(std::string_view text, std::size_t width);

}  // namespace dudovevo
