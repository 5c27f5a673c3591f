#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "core/result.hpp"
#include "trading/connection_client.hpp"
#include "venues/dispatch/close_position.hpp"
#include "venues/dispatch/place_limit_order.hpp"

namespace dudovevo {

// A placement the venue took, as every client kind reports it: the venue's id while the order rests
// (none when it filled at once or the reply names none) and the venue's status word.
struct PlaceOutcome {
    std::optional<std::string> order_id;
    std::string status;

    bool operator==(const PlaceOutcome&) const = default;
};

// One request of one connection, chosen by the client's kind. Errors come back as the venue's or the
// transport's text, without a prefix.
boost::asio::awaitable<Result<PlaceOutcome>> send_place_order(ConnectionClient client, LimitOrder order);
boost::asio::awaitable<Result<void>> send_close_position(ConnectionClient client, MarketClose close);
// A leverage Bybit already has counts as set; a spot client has none and sends nothing.
boost::asio::awaitable<Result<void>> send_set_leverage(ConnectionClient client, std::string symbol,
                                                       std::uint32_t leverage);
boost::asio::awaitable<Result<void>> send_cancel_order(ConnectionClient client, std::string symbol,
                                                       std::string order_id);

}  // namespace dudovevo
