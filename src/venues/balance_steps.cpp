/*
 * Sends balance and P&L requests and adds up the rows that come back. read_balance_call and
 * read_pnl_call follow the same path: a call that failed to build returns its error before
 * anything is sent, a failed request returns its own, and only a payload reaches the reader. The
 * add_ functions change the caller's PnlTotals in place, one row at a time, and differ in how they
 * treat fee signs and count trades.
 */
#include "venues/balance_steps.hpp"

#include <cmath>
#include <utility>

#include "core/json.hpp"
#include "venues/hyperliquid/actions.hpp"
#include "venues/spot_row_shapes.hpp"

namespace dudovevo {

namespace json = boost::json;

const json::array* json_array(const json::value* v) {
    return v != nullptr && v->is_array() ? &v->as_array() : nullptr;
}

double figure(const json::value* v, std::string_view key) { return json_number(json_member(v, key)); }

double text_figure(const json::value* v, std::string_view key) {
    const json::value* member = json_member(v, key);
    if (member == nullptr || !member->is_string()) return 0.0;
    return json_number_text(member->as_string());
}

bool member_is(const json::value* v, std::string_view key, std::string_view text) {
    return is_json_text(json_member(v, key), text);
}

namespace {

// The sum of the members, from the first one's value so that one key adds nothing of its own.
template <class Read>
double member_sum(const json::value& row, std::initializer_list<std::string_view> keys, Read read) {
    // With no keys the result stays 0. Each member goes through read before it is added, which is
    // what lets the fee sum below drop signs member by member.
    double sum = 0.0;
    bool first = true;
    for (std::string_view key : keys) {
        const double value = read(figure(&row, key));
        sum = first ? value : sum + value;
        first = false;
    }
    return sum;
}

}  // namespace

void add_closed_position(PnlTotals& totals, const json::value& row,
                         std::initializer_list<std::string_view> pnl_keys,
                         std::initializer_list<std::string_view> fee_keys) {
    totals.pnl += member_sum(row, pnl_keys, [](double v) { return v; });
    // Taking the size per member keeps opposite signs from cancelling: fees of -0.2 and 0.5 add
    // 0.7, not 0.3.
    totals.fees += member_sum(row, fee_keys, [](double v) { return std::fabs(v); });
    ++totals.trades;
}

// The fee is added with the sign it comes with, unlike in add_closed_position, so the caller must
// pass a paid fee as a positive number.
void add_fill_pnl(PnlTotals& totals, double realised, double fee) {
    totals.pnl += realised;
    totals.fees += fee;
    if (realised != 0.0) ++totals.trades;
}

void add_income_row(PnlTotals& totals, const json::value& row, double amount, std::string_view fee_type) {
    if (member_is(&row, "incomeType", "REALIZED_PNL")) {
        totals.pnl += amount;
        ++totals.trades;
    } else if (member_is(&row, "incomeType", "FUNDING_FEE")) {
        totals.pnl += amount;
    } else if (member_is(&row, "incomeType", fee_type)) {
        // Subtracting turns a negative income into a positive fee: an amount of -0.5 raises fees
        // by 0.5, and a positive amount lowers them.
        totals.fees -= amount;
    }
}

boost::asio::awaitable<Result<json::value>> send_balance_call(VenueSession& session, BalanceCall call) {
    switch (call.road) {
        case BalanceRoad::Signed:
            co_return co_await session.signed_request(std::move(call.call.method), std::move(call.call.path),
                                                      std::move(call.call.query), std::move(call.call.body));
        case BalanceRoad::HyperliquidInfo: {
            // The body arrives as JSON text but hyperliquid_info takes a parsed value; text that
            // does not parse returns here, before any request.
            auto request = parse_json(call.call.body);
            if (!request) co_return request.error();
            co_return co_await hyperliquid::hyperliquid_info(session, std::move(*request));
        }
        // No request is made, yet the caller's reader still runs, on an empty array.
        case BalanceRoad::None: co_return json::value(json::array());
    }
    co_return json::value();
}

// The session is held by reference across the awaits, so it must outlive the coroutine.
boost::asio::awaitable<Result<BalanceSummary>> read_balance_call(VenueSession& session,
                                                                 Result<BalanceCall> call,
                                                                 BalanceReader read) {
    if (!call) co_return call.error();
    auto payload = co_await send_balance_call(session, std::move(*call));
    if (!payload) co_return payload.error();
    co_return read(*payload);
}

boost::asio::awaitable<Result<PnlTotals>> read_pnl_call(VenueSession& session, Result<SignedCall> call,
                                                        std::int64_t start_ms, PnlReader read) {
    // start_ms goes to the reader alone and is not added to the request, so any time limit in the
    // query must already be in the call.
    if (!call) co_return call.error();
    auto payload = co_await session.signed_request(std::move(call->method), std::move(call->path),
                                                   std::move(call->query), std::move(call->body));
    if (!payload) co_return payload.error();
    co_return read(*payload, start_ms);
}

}  // namespace dudovevo
