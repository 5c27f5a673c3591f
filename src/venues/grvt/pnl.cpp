#include "venues/grvt/pnl.hpp"

#include <string>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/grvt/orders.hpp"

namespace dudovevo::grvt {

namespace json = boost::json;

Result<SignedCall> pnl_call(std::string_view passphrase, std::int64_t start_ms) {
    auto account = parse_grvt_account_id(passphrase);
    if (!account) return account.error();
    // Nanoseconds overflow a JSON number's exact range, so the venue takes them as text.
    const std::string start_ns = std::to_string(start_ms) + "000000";
    json::object body;
    body["kind"] = json::array{"PERPETUAL"};
    body["limit"] = kPnlPageLimit;
    body["start_time"] = start_ms == 0 ? std::string("0") : start_ns;
    body["sub_account_id"] = std::to_string(*account);
    return SignedCall{"POST", "/full/v1/fill_history", "", write_json_sorted(body)};
}

PnlTotals read_realized_pnl(const json::value& payload, std::int64_t /*start_ms*/) {
    return pnl_row_totals(json_array(&payload), kPnlPageLimit, [](PnlTotals& t, const json::value& row) {
        // The venue gives the fee with its sign: a rebate is negative.
        add_fill_pnl(t, figure(&row, "realized_pnl"), figure(&row, "fee"));
    });
}

}  // namespace dudovevo::grvt
