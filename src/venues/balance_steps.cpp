#include "venues/balance_steps.hpp"

#include <utility>

#include "core/json.hpp"
#include "venues/hyperliquid/actions.hpp"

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
    const json::value* member = json_member(v, key);
    return member != nullptr && member->is_string() && member->as_string() == text;
}

boost::asio::awaitable<Result<json::value>> send_balance_call(VenueSession& session, BalanceCall call) {
    switch (call.road) {
        case BalanceRoad::Signed:
            co_return co_await session.signed_request(std::move(call.call.method), std::move(call.call.path),
                                                      std::move(call.call.query), std::move(call.call.body));
        case BalanceRoad::HyperliquidInfo: {
            auto request = parse_json(call.call.body);
            if (!request) co_return request.error();
            co_return co_await hyperliquid::hyperliquid_info(session, std::move(*request));
        }
        case BalanceRoad::None: co_return json::value(json::array());
    }
    co_return json::value();
}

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
    if (!call) co_return call.error();
    auto payload = co_await session.signed_request(std::move(call->method), std::move(call->path),
                                                   std::move(call->query), std::move(call->body));
    if (!payload) co_return payload.error();
    co_return read(*payload, start_ms);
}

}  // namespace dudovevo
