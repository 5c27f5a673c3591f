/*
 * Asks GRVT for the perpetual fills of the trading account from a start time on and reads them
 * into fill rows. futures_fills builds the call from the session's passphrase, and the call
 * carries read_fills along as its reader.
 */
#include "venues/grvt/fills.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cmath>
#include <optional>
#include <utility>

#include "core/json.hpp"
#include "venues/grvt/orders.hpp"

namespace dudovevo::grvt {

namespace {

// Milliseconds as a decimal count of nanoseconds, written out so that no product can overflow.
std::string nanoseconds_text(std::int64_t ms) { return ms == 0 ? "0" : std::to_string(ms) + "000000"; }

}  // namespace

Result<FillCall> fills_call(std::string_view passphrase, std::int64_t start_ms) {
    auto account = parse_grvt_account_id(passphrase);
    if (!account) return account.error();
    boost::json::object body;
    body["sub_account_id"] = std::to_string(*account);
    body["kind"] = boost::json::array{"PERPETUAL"};
    // The venue counts in nanoseconds: 1700000000000 ms is sent as "1700000000000000000", and 0
    // stays "0".
    body["start_time"] = nanoseconds_text(start_ms);
    body["limit"] = 1000;
    // Repeats the "limit" of the body, so the two must change together.
    return FillCall{{"POST", "/full/v1/fill_history", "", write_json_sorted(body)}, read_fills, 1000};
}

FillPage read_fills(const boost::json::value& payload, const VenueSession& /*session*/) {
    // A payload that is no array is passed on as a null pointer.
    return read_fill_rows(payload.is_array() ? &payload : nullptr, [](const boost::json::value& row) {
        const FillFields f(row);
        const boost::json::value* buyer = json_member(row, "is_buyer");
        // The side comes from "is_buyer" alone, and anything but a true boolean there reads as a
        // sale. The size loses its sign, the fee keeps it.
        return std::optional<FillRow>(FillRow{f.t("instrument"), f.time("event_time"), std::abs(f.n("size")),
                                              f.n("price"), f.n("fee"),
                                              buyer != nullptr && buyer->is_bool() && buyer->get_bool()});
    });
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t /*now_ms*/) {
    auto call = fills_call(session.keys().passphrase, start_ms);
    if (!call) co_return call.error();
    co_return co_await single_fill_call(session, std::move(*call));
}

}  // namespace dudovevo::grvt
