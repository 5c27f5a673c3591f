#pragma once

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "core/runtime.hpp"
#include "sessions/vornex_web_session.hpp"

namespace dudovevo {

// One leg of a web-session order: "BUY_OPEN", "SELL_OPEN", "BUY_CLOSE" or "SELL_CLOSE".
struct OrderLeg {
    std::string side;
    std::string quantity_text;

    bool operator==(const OrderLeg&) const = default;
};

// What the web-session tasks share: the client, the session flag they clear on an authentication
// failure, and the log.
struct VornexTaskContext {
    std::shared_ptr<VornexWebClient> client;
    std::shared_ptr<std::atomic<bool>> session_live;
    std::shared_ptr<LogBuffer> log;
};

struct VornexPlaceJob {
    VornexTaskContext context;
    std::vector<OrderLeg> legs;  // a closing leg first when there is one
    std::string symbol;
    std::string price_text;
    std::string leverage_text;
};

struct VornexCancelJob {
    VornexTaskContext context;
    std::string order_id;
};

struct VornexCloseJob {
    VornexTaskContext context;
    std::string symbol;
    bool is_long = true;
};

// "LONG", "SHORT", "закрыть SHORT" or "закрыть LONG".
std::string leg_label(const std::string& side);

// Each request writes one log line; nothing is retried. A second leg goes only after the first was
// taken, so an opening order never lands beside the position it was meant to replace.
boost::asio::awaitable<void> vornex_place_order_task(VornexPlaceJob job);
boost::asio::awaitable<void> vornex_cancel_order_task(VornexCancelJob job);
boost::asio::awaitable<void> vornex_close_position_task(VornexCloseJob job);

// How the window starts the web-session tasks; tests put recording ones in.
struct VornexOrderStarters {
    std::function<void(VornexPlaceJob)> place;
    std::function<void(VornexCancelJob)> cancel;
    std::function<void(VornexCloseJob)> close;
};

VornexOrderStarters default_vornex_order_starters(Runtime& rt);

}  // namespace dudovevo
