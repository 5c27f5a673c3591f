#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/array.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "market/order_row.hpp"
#include "venues/dispatch/open_orders.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/key_check.hpp"
#include "venues/spot_pair_caches.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// What the spot order arms of the families share.

// Rows that are not where the venue puts them: the refresh keeps the connection's rows rather than
// wipe them on a reply it cannot read.
inline constexpr std::string_view kUnreadableRows = "непонятный ответ";

// The row array at `rows`: a JSON null means no orders (nullptr); a missing member or anything but an
// array is "непонятный ответ".
Result<const boost::json::array*> order_row_array(const boost::json::value* rows);

// The rows the reader keeps, in the venue's order. `page` is the most the request asks for: a reply
// that fills it is marked cut (0: the venue gives everything at once).
template <class Reader>
Result<OpenOrderList> read_order_rows(const boost::json::value* rows, Reader read, std::size_t page = 0) {
    auto array = order_row_array(rows);
    if (!array) return array.error();
    OpenOrderList list;
    if (*array == nullptr) return list;
    for (const boost::json::value& row : **array) {
        if (std::optional<OrderRow> kept = read(row)) list.rows.push_back(std::move(*kept));
    }
    list.cut = page != 0 && (*array)->size() >= page;
    return list;
}

// The order id a reply names; an empty text is none.
std::optional<std::string> named_id(std::string id);

// The member is a JSON string of exactly these bytes.
inline bool text_is(const boost::json::value* v, std::string_view text) {
    return v != nullptr && v->is_string() && v->get_string() == text;
}

// The side texts of the venues: "buy"/"sell" and "BUY"/"SELL".
inline const char* lower_side(bool is_buy) { return is_buy ? "buy" : "sell"; }
inline const char* upper_side(bool is_buy) { return is_buy ? "BUY" : "SELL"; }

// Sends one built request through the session's signed road; the payload or its error.
boost::asio::awaitable<Result<boost::json::value>> send_spot_call(VenueSession& session, SignedCall call);
// The same for a call whose reply only has to be a success (a sell, a cancel); a call that could not
// be built fails with its text before anything is sent.
boost::asio::awaitable<Result<void>> send_spot_call_for_success(VenueSession& session,
                                                                Result<SignedCall> call);

// A placement: the symbol noted as traded first (whether or not the venue takes the order), then the
// call, then the id its reply names, status "NEW".
using SpotIdReader = std::optional<std::string> (*)(const boost::json::value& payload);
boost::asio::awaitable<Result<SpotPlaced>> place_spot_call(VenueSession& session, SpotPairCache& pairs,
                                                           std::string symbol, Result<SignedCall> call,
                                                           SpotIdReader read_id);

// A listing: the call, then the rows of its reply.
using SpotRowsReader = Result<OpenOrderList> (*)(const boost::json::value& payload,
                                                 std::uint32_t connection_id);
boost::asio::awaitable<Result<OpenOrderList>> list_spot_call(VenueSession& session, Result<SignedCall> call,
                                                             SpotRowsReader read_rows,
                                                             std::uint32_t connection_id);

}  // namespace dudovevo
