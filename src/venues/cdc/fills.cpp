/*
 * Fetches perpetual trades for a time window and converts them to fill rows. One call description
 * carries the request, its reader and the page size together, and a shared helper sends it.
 */
#include "venues/cdc/fills.hpp"

#include <boost/json/object.hpp>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"

namespace dudovevo::cdc {

FillCall fills_call(std::int64_t start_ms, std::int64_t now_ms) {
    boost::json::object body;
    body["start_time"] = start_ms;
    body["end_time"] = now_ms;
    // The same 100 is given again as the last member of the returned call; change both together.
    body["limit"] = 100;
    return {{"POST", "private/get-trades", "", write_json_sorted(body)}, read_fills, 100};
}

FillPage read_fills(const boost::json::value& payload, const VenueSession& /*session*/) {
    return read_fill_rows(fill_array_at(payload, "data"), [](const boost::json::value& row) {
        const boost::json::value* name = json_member(row, "instrument_name");
        // The name is checked for being text before get_string, which requires a string value.
        // Empty results drop the row.
        if (name == nullptr || !name->is_string() || !name->get_string().ends_with("-PERP")) {
            return std::optional<FillRow>();
        }
        const FillFields f(row);
        // Quantity and fee are stored as magnitudes, so fees of -0.12 becomes 0.12; the direction
        // is carried by the BUY flag.
        return std::optional<FillRow>(FillRow{f.t("instrument_name"), f.time("create_time"),
                                              std::abs(f.n("traded_quantity")), f.n("traded_price"),
                                              std::abs(f.n("fees")), f.is("side", "BUY")});
    });
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms) {
    co_return co_await single_fill_call(session, fills_call(start_ms, now_ms));
}

}  // namespace dudovevo::cdc
