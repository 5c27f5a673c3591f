#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/array.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "market/position_row.hpp"
#include "venues/dispatch/positions.hpp"
#include "venues/key_check.hpp"
#include "venues/row_fields.hpp"
#include "venues/venue_caches.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// What the position arms of the futures families share.

// Rows that are not where the venue puts them: the refresh keeps the connection's rows and the
// client's caches rather than wipe them on a reply it cannot read.
inline constexpr std::string_view kUnexpectedPositions = "unexpected reply";

// The row array at `rows`: a JSON null means no positions (nullptr); a missing member or anything but
// an array is "unexpected reply".
Result<const boost::json::array*> position_row_array(const boost::json::value* rows);

using PositionFields = RowFields;

// One open position; what a market close sends is the whole size.
PositionRow position_row(std::string symbol, bool is_long, double size, double entry_price,
                         double liquidation_price, std::string leverage, std::uint32_t connection_id);

// The rows the reader keeps, in the venue's order.
template <class Reader>
Result<OpenPositionList> read_position_rows(const boost::json::value* rows, Reader read) {
    auto array = position_row_array(rows);
    if (!array) return array.error();
    OpenPositionList list;
    if (*array == nullptr) return list;
    for (const boost::json::value& row : **array) {
        if (std::optional<PositionRow> kept = read(row)) list.rows.push_back(std::move(*kept));
    }
    return list;
}

// The reader of one arm: the rows of a payload, with the caches it keeps written only when the
// payload is readable.
using PositionsReader = Result<OpenPositionList> (*)(const boost::json::value& payload, VenueCaches& caches,
                                                     std::uint32_t connection_id);

// The call through the session's signed road, then the rows of its payload; a call that could not be
// built fails with its text before anything is sent.
boost::asio::awaitable<Result<OpenPositionList>> list_positions_call(VenueSession& session,
                                                                     Result<SignedCall> call,
                                                                     PositionsReader read_rows,
                                                                     std::uint32_t connection_id);

}  // namespace dudovevo
