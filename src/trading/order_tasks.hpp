#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "account/refresh_flag.hpp"
#include "account/row_lists.hpp"
#include "core/log.hpp"
#include "core/runtime.hpp"
#include "trading/connection_client.hpp"
#include "trading/leverage_sync.hpp"

namespace dudovevo {

// What one placement carries into its task. The placeholder row with `placeholder_id` is already in
// `orders`; the task gives it the venue's id or removes it.
struct PlaceOrderJob {
    ConnectionClient client;
    std::string side;  // "BUY" or "SELL"
    bool is_buy = true;
    std::string symbol;
    std::string price_text;
    std::string quantity_text;
    std::string placeholder_id;
    std::shared_ptr<OrderList> orders;
    std::shared_ptr<RefreshFlag> refresh_requested;
    std::shared_ptr<LogBuffer> log;
    std::uint32_t leverage = 1;
    std::uint32_t connection_id = 0;
};

struct ClosePositionJob {
    ConnectionClient client;
    std::string symbol;
    std::string quantity_text;
    bool is_long = true;  // the direction of the position being closed
    std::shared_ptr<RefreshFlag> refresh_requested;
    std::shared_ptr<LogBuffer> log;
};

struct CancelOrderJob {
    ConnectionClient client;
    std::string symbol;
    std::string order_id;  // the venue's id
    std::shared_ptr<RefreshFlag> refresh_requested;
    std::shared_ptr<LogBuffer> log;
};

struct SetLeverageJob {
    ConnectionClient client;
    std::string symbol;
    std::uint32_t leverage = 1;
    std::uint32_t connection_id = 0;
    std::shared_ptr<LogBuffer> log;
    // Told whether the venue took the value; none outside the frame's sync.
    std::shared_ptr<LeverageSync> sync;
};

// One attempt each, never retried, at most one log line. Place, close and cancel ask for a refresh
// of orders and positions when they end.
boost::asio::awaitable<void> place_order_task(PlaceOrderJob job);
boost::asio::awaitable<void> close_position_task(ClosePositionJob job);
boost::asio::awaitable<void> cancel_order_task(CancelOrderJob job);
boost::asio::awaitable<void> set_leverage_task(SetLeverageJob job);

// How the window starts the order tasks; tests put recording ones in.
struct OrderStarters {
    std::function<void(PlaceOrderJob)> place;
    std::function<void(ClosePositionJob)> close;
    std::function<void(CancelOrderJob)> cancel;
    std::function<void(SetLeverageJob)> leverage;
};

// Each task spawned on the runtime and left to run.
OrderStarters default_order_starters(Runtime& rt);

}  // namespace dudovevo
