#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "venues/key_check.hpp"

namespace dudovevo::bybit {

// The linear order requests: POST bodies written compactly with their keys sorted, as they are signed.
SignedCall place_limit_call(std::string_view symbol, bool is_buy, std::string_view price,
                            std::string_view quantity);
// A reduce-only market order against the position's direction.
SignedCall close_position_call(std::string_view symbol, bool is_long, std::string_view quantity);
SignedCall set_leverage_call(std::string_view symbol, std::uint32_t leverage);
SignedCall cancel_order_call(std::string_view symbol, std::string_view order_id);

struct PlaceOutcome {
    std::optional<std::string> order_id;
    std::string status;

    bool operator==(const PlaceOutcome&) const = default;
};

// The placement reply: the venue's refusal as "{code}: {retMsg}", else the result's text "orderId";
// an accepted order is "NEW".
Result<PlaceOutcome> read_place_reply(int http_status, std::string_view body);
// A leverage that is already set ("110043") is no failure.
Result<void> read_leverage_reply(int http_status, std::string_view body);
bool leverage_already_set(std::string_view error_text);

}  // namespace dudovevo::bybit
