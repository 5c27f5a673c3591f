#include "trading/order_tasks.hpp"

#include <utility>

#include "core/task.hpp"

namespace dudovevo {

// Placeholders until the tasks themselves are written: the road from the window links and runs.
boost::asio::awaitable<void> place_order_task(PlaceOrderJob) { co_return; }
boost::asio::awaitable<void> close_position_task(ClosePositionJob) { co_return; }
boost::asio::awaitable<void> cancel_order_task(CancelOrderJob) { co_return; }
boost::asio::awaitable<void> set_leverage_task(SetLeverageJob) { co_return; }

OrderStarters default_order_starters(Runtime& rt) {
    OrderStarters starters;
    starters.place = [&rt](PlaceOrderJob job) {
        spawn(rt, "place order", place_order_task(std::move(job))).detach();
    };
    starters.close = [&rt](ClosePositionJob job) {
        spawn(rt, "close position", close_position_task(std::move(job))).detach();
    };
    starters.cancel = [&rt](CancelOrderJob job) {
        spawn(rt, "cancel order", cancel_order_task(std::move(job))).detach();
    };
    starters.leverage = [&rt](SetLeverageJob job) {
        spawn(rt, "set leverage", set_leverage_task(std::move(job))).detach();
    };
    return starters;
}

}  // namespace dudovevo
