/*
 * Sends an arm's signed request and hands the payload, with the session's caches, to the reader
 * that came with it; a failed request is returned before any reading.
 */
#include "venues/open_order_reading.hpp"

#include <utility>

namespace dudovevo {

namespace json = boost::json;

const json::value* json_element(const json::value* v, std::size_t index) {
    if (v == nullptr || !v->is_array() || index >= v->get_array().size()) return nullptr;
    return &v->get_array()[index];
}

boost::asio::awaitable<Result<OpenOrderList>> list_futures_orders(VenueSession& session, OpenOrdersArm arm,
                                                                  std::uint32_t connection_id) {
    auto payload = co_await session.signed_request(std::move(arm.call.method), std::move(arm.call.path),
                                                   std::move(arm.call.query), std::move(arm.call.body));
    // `arm.call` is moved from by now, but `arm.read` is a plain function pointer and remains
    // valid.
    if (!payload) co_return payload.error();
    co_return arm.read(*payload, session.caches(), connection_id);
}

}  // namespace dudovevo
