/*
 * Carries either a value or an Error out of a function, so that callers test the result instead of
 * catching exceptions. The general template holds both in a variant where index 0 is the value,
 * and the void specialization keeps a flag beside the error. Both convert implicitly from Error,
 * so a function can return one directly.
 */
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace dudovevo {

// An error is its text; each caller adds its own prefix once.
struct Error {
    std::string text;
};

// A small subset of std::expected (g++ 12 has no <expected> in C++20 mode).
template <class T>
class [[nodiscard]] Result {
  public:
    Result(const T& value) : v_(std::in_place_index<0>, value) {}
    Result(T&& value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}
    // Lets a function return anything T can be built from, such as a literal for
    // Result<std::string>. T, Error and Result itself are excluded so that they reach their own
    // constructors.
    template <class U>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, T> &&
             !std::is_same_v<std::decay_t<U>, Error> && !std::is_same_v<std::decay_t<U>, Result>)
        Result(U&& value)
        : v_(std::in_place_index<0>, T(std::forward<U>(value))) {}

    bool has_value() const { return v_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // Check has_value() first: std::get throws std::bad_variant_access when the variant holds the
    // Error.
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const { return std::get<1>(v_); }
    Error& error() { return std::get<1>(v_); }

    template <class U>
    T value_or(U&& fallback) const& {
        return has_value() ? value() : T(std::forward<U>(fallback));
    }

  private:
    std::variant<T, Error> v_;
};

// Success without a value.
template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), ok_(false) {}

    bool has_value() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const Error& error() const { return error_; }

  private:
    // Stays empty on success, so error() can be read here in either state, unlike in the general
    // template.
    Error error_;
    bool ok_ = true;
};

}  // namespace dudovevo
