/*
 * Shared steps for reading positions: send the signed call, find the row array, fill one row. The
 * venue's own reader is passed in as a function and does the parsing between them.
 */
#include "venues/position_steps.hpp"

#include <utility>

namespace dudovevo {

namespace json = boost::json;

Result<const json::array*> position_row_array(const json::value* rows) {
    // Null is tested before the array check, which would otherwise turn "no positions" into an
    // error.
    if (rows != nullptr && rows->is_null()) return static_cast<const json::array*>(nullptr);
    if (rows == nullptr || !rows->is_array()) return Error{std::string(kUnexpectedPositions)};
    // This points into the payload, so it is valid only while the payload lives.
    return &rows->get_array();
}

PositionRow position_row(std::string symbol, bool is_long, double size, double entry_price,
                         double liquidation_price, std::string leverage, std::uint32_t connection_id) {
    PositionRow row;
    row.symbol = std::move(symbol);
    row.leverage = std::move(leverage);
    row.size = size;
    row.close_size = size;
    row.entry_price = entry_price;
    row.liquidation_price = liquidation_price;
    row.connection_id = connection_id;
    row.is_long = is_long;
    return row;
}

boost::asio::awaitable<Result<OpenPositionList>> list_positions_call(VenueSession& session,
                                                                     Result<SignedCall> call,
                                                                     PositionsReader read_rows,
                                                                     std::uint32_t connection_id) {
    if (!call) co_return call.error();
    auto payload = co_await session.signed_request(std::move(call->method), std::move(call->path),
                                                   std::move(call->query), std::move(call->body));
    if (!payload) co_return payload.error();
    // The payload ends with this coroutine, so the reader must not return anything that points
    // into it. The caches are touched only after the request has succeeded.
    co_return read_rows(*payload, session.caches(), connection_id);
}

}  // namespace dudovevo
