#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace dudovevo::bybit {

inline constexpr std::string_view kPrivateStreamPath = "/v5/private";
inline constexpr std::string_view kPrivateSubscribe = R"({"args":["order","position"],"op":"subscribe"})";
inline constexpr std::string_view kPrivatePing = R"({"op":"ping"})";

// The sign-in message: the key, `expires` (wall ms plus the server offset plus the grace) and the
// HMAC-SHA256 of "GET/realtime{expires}" under the secret.
std::string private_auth_message(std::string_view api_key, std::string_view api_secret, std::int64_t expires);

// One linear order of an "order" message.
struct PrivateOrderUpdate {
    std::string symbol;
    std::string order_id;
    std::string side;  // "BUY" for "Buy", else "SELL"
    std::string status;
    std::string type;
    double price = 0.0;
    double quantity = 0.0;
    double filled = 0.0;
};

// One linear element of a "position" message.
struct PrivatePositionUpdate {
    std::string symbol;
    boost::json::value element;  // for read_bybit_position
};

// What one text frame of the private stream says.
struct PrivateMessage {
    enum class Kind { Ignored, AuthRefused, Orders, Positions };

    Kind kind = Kind::Ignored;
    std::string refusal;  // the venue's ret_msg, for AuthRefused
    std::vector<PrivateOrderUpdate> orders;
    std::vector<PrivatePositionUpdate> positions;
};

// Text that is not JSON is an error with the parser's text; elements of other categories are left
// out, so an "order" or "position" message may carry none.
Result<PrivateMessage> read_private_message(std::string_view text);

// A new or partly filled limit order stays listed; every other update removes it.
bool stays_listed(const PrivateOrderUpdate& order);

}  // namespace dudovevo::bybit
