#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/array.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"
#include "market/order_row.hpp"
#include "venues/dispatch/open_orders.hpp"
#include "venues/key_check.hpp"
#include "venues/spot_order_steps.hpp"
#include "venues/venue_caches.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// What the futures open-order arms of the families share.

// Walks the rows of an array: a finder stops at the next row it passes, the cursor just behind it,
// or gives nullptr at the end.
struct RowCursor {
    boost::json::array::const_iterator at;
    boost::json::array::const_iterator end;
};

// The rows of one reply's payload; the caches give the contract sizes.
using FuturesRowsReader = Result<OpenOrderList> (*)(const boost::json::value& payload,
                                                    const VenueCaches& caches, std::uint32_t connection_id);

// One signed request and the reader of its reply.
struct OpenOrdersArm {
    SignedCall call;
    FuturesRowsReader read;
};

// The contracts per coin of the symbol; 1.0 for one not in the list.
inline double contract_size(const VenueCaches& caches, std::string_view symbol) {
    return caches.contract_spec(symbol).contract_size;
}

// The number of a member, read the usual way.
inline double number_at(const boost::json::value& row, std::string_view key) {
    return json_number(json_member(row, key));
}
inline std::string text_at(const boost::json::value& row, std::string_view key) {
    return json_text(json_member(row, key));
}

// The element at `index` of an array, else nullptr.
const boost::json::value* json_element(const boost::json::value* v, std::size_t index);

// read_order_rows for a futures connection's list: the refresh words an unreadable list as it does for
// Binance and Bybit.
template <class Reader>
Result<OpenOrderList> read_futures_rows(const boost::json::value* rows, Reader read, std::size_t page = 0) {
    auto list = read_order_rows(rows, std::move(read), page);
    if (!list) return Error{"unexpected reply"};
    return list;
}

// The rows at `rows` that `find` stops at, each read by `read`, in array order; a JSON null means no
// orders, a missing member or any other value is an error.
template <class Find, class Read>
Result<OpenOrderList> read_found_rows(const boost::json::value* rows, Find find, Read read) {
    auto array = order_row_array(rows);
    // The refresh of futures connections words the same fault as its Binance and Bybit readers.
    if (!array) return Error{"unexpected reply"};
    OpenOrderList list;
    if (*array == nullptr) return list;
    RowCursor cursor{(*array)->begin(), (*array)->end()};
    while (const boost::json::value* row = find(cursor)) list.rows.push_back(read(*row));
    return list;
}

// Sends the arm's request and reads its reply.
boost::asio::awaitable<Result<OpenOrderList>> list_futures_orders(VenueSession& session, OpenOrdersArm arm,
                                                                  std::uint32_t connection_id);

}  // namespace dudovevo
