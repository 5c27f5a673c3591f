/*
 * Carries spot order requests that are already built through the session and shapes what comes
 * back. Placing, listing and success-only calls first return a build error, then await
 * send_spot_call, then return its error, and only then look at the payload. The session and the
 * pair cache are held by reference across the awaits, so both must outlive the coroutine.
 */
#include "venues/spot_order_steps.hpp"

#include <utility>

namespace dudovevo {

namespace json = boost::json;

Result<const json::array*> order_row_array(const json::value* rows) {
    // The cast makes this a success holding a null pointer, which read_order_rows turns into an
    // empty list.
    if (rows != nullptr && rows->is_null()) return static_cast<const json::array*>(nullptr);
    if (rows == nullptr || !rows->is_array()) return Error{std::string(kUnreadableRows)};
    // Points into the caller's JSON tree, so it is valid only while that tree lives.
    return &rows->get_array();
}

std::optional<std::string> named_id(std::string id) {
    if (id.empty()) return std::nullopt;
    return id;
}

boost::asio::awaitable<Result<json::value>> send_spot_call(VenueSession& session, SignedCall call) {
    co_return co_await session.signed_request(std::move(call.method), std::move(call.path),
                                              std::move(call.query), std::move(call.body));
}

boost::asio::awaitable<Result<void>> send_spot_call_for_success(VenueSession& session,
                                                                Result<SignedCall> call) {
    if (!call) co_return call.error();
    auto payload = co_await send_spot_call(session, std::move(*call));
    if (!payload) co_return payload.error();
    co_return Result<void>{};
}

boost::asio::awaitable<Result<SpotPlaced>> place_spot_call(VenueSession& session, SpotPairCache& pairs,
                                                           std::string symbol, Result<SignedCall> call,
                                                           SpotIdReader read_id) {
    // Runs before the build check, so even a call that could not be built leaves its symbol noted.
    pairs.note_spot_symbol(symbol);
    if (!call) co_return call.error();
    auto payload = co_await send_spot_call(session, std::move(*call));
    if (!payload) co_return payload.error();
    // A reply that names no id is still a successful placement, just with an empty id; the status
    // is fixed, not read from the reply.
    co_return SpotPlaced{read_id(*payload), "NEW"};
}

boost::asio::awaitable<Result<OpenOrderList>> list_spot_call(VenueSession& session, Result<SignedCall> call,
                                                             SpotRowsReader read_rows,
                                                             std::uint32_t connection_id) {
    if (!call) co_return call.error();
    auto payload = co_await send_spot_call(session, std::move(*call));
    if (!payload) co_return payload.error();
    co_return read_rows(*payload, connection_id);
}

}  // namespace dudovevo
