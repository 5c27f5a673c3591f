/*
 * Fetches Bitfinex's trade history from a start time and keeps the perpetual fills. fills_call
 * bundles the JSON request with read_fills and the page size, and futures_fills passes that to
 * single_fill_call.
 */
#include "venues/bitfinex/fills.hpp"

#include <boost/json/object.hpp>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/date_time.hpp"
#include "core/json.hpp"

namespace dudovevo::bitfinex {

namespace {

const boost::json::value* element(const boost::json::value& row, std::size_t i) {
    // Gives null for a row that is no array or is too short, so the reader below need not check
    // lengths.
    if (!row.is_array() || i >= row.get_array().size()) return nullptr;
    return &row.get_array()[i];
}

}  // namespace

FillCall fills_call(std::int64_t start_ms, std::int64_t /*now_ms*/) {
    boost::json::object body;
    body["start"] = start_ms;
    // The same 1000 is returned below as the size of a full page; change both together.
    body["limit"] = 1000;
    return {{"POST", "/v2/auth/r/trades/hist", "", write_json_sorted(body)}, read_fills, 1000};
}

FillPage read_fills(const boost::json::value& payload, const VenueSession& /*session*/) {
    return read_fill_rows(payload.is_array() ? &payload : nullptr, [](const boost::json::value& row) {
        const boost::json::value* pair = element(row, 1);
        // Pairs without "F0:" are not perpetuals and yield no fill.
        if (pair == nullptr || !pair->is_string() ||
            pair->get_string().find("F0:") == std::string_view::npos) {
            return std::optional<FillRow>();
        }
        const double amount = json_number(element(row, 4));
        // The signed amount gives side and size, so -0.3 is a sell of 0.3. The fee in element 9 is
        // stored without its sign: -1.2 becomes 1.2.
        return std::optional<FillRow>(FillRow{json_text(pair), json_time_ms(element(row, 2)),
                                              std::abs(amount), json_number(element(row, 5)),
                                              std::abs(json_number(element(row, 9))), amount > 0});
    });
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms) {
    co_return co_await single_fill_call(session, fills_call(start_ms, now_ms));
}

}  // namespace dudovevo::bitfinex
