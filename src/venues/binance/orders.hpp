#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "venues/key_check.hpp"

namespace dudovevo::binance {

// The order requests of the USD-M and AsterDex clients; the session appends the time stamp, the
// receive window and the signature to the query.
SignedCall place_limit_call(std::string_view symbol, bool is_buy, std::string_view price,
                            std::string_view quantity);
// A reduce-only market order against the position's direction.
SignedCall close_position_call(std::string_view symbol, bool is_long, std::string_view quantity);
SignedCall set_leverage_call(std::string_view symbol, std::uint32_t leverage);
SignedCall cancel_order_call(std::string_view symbol, std::string_view order_id);

// A placement the venue took: the id only while the order rests on the book.
struct PlaceOutcome {
    std::optional<std::string> order_id;
    std::string status;

    bool operator==(const PlaceOutcome&) const = default;
};

// The placement reply: "HTTP {}: {}" outside 2xx, the parser's text for a body that is no JSON and
// "нет status в ответе" without a text "status".
Result<PlaceOutcome> read_place_reply(int http_status, std::string_view body);

}  // namespace dudovevo::binance
