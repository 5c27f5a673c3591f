/*
 * Builds the GRVT requests for open orders, positions, balance and active instruments, and turns
 * their replies into the program's own rows. The three account calls take the trading account id
 * from the passphrase, and a passphrase that does not parse ends them with the parser's error
 * before a request is built. The coroutines join such a call with its reader and leave the sending
 * to shared helpers. The readers take the payload alone and keep no state, so they can run without
 * a session.
 */
#include "venues/grvt/account.hpp"

#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/grvt/orders.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::grvt {

// Resting orders of the trading account.
namespace {

// A missing member, a null or the text "true" all count as false, so an order without "is_market"
// is kept.
bool is_true(const boost::json::value* v) { return v != nullptr && v->is_bool() && v->get_bool(); }

}  // namespace

Result<SignedCall> open_orders_call(std::string_view passphrase) {
    auto account = parse_grvt_account_id(passphrase);
    if (!account) return account.error();
    // The body can be joined by hand because the id is a parsed number and needs no escaping. The
    // venue gets it as a string: account 42 ends the body with "sub_account_id":"42".
    return SignedCall{"POST", "/full/v1/open_orders", "",
                      R"({"kind":["PERPETUAL"],"sub_account_id":")" + std::to_string(*account) + "\"}"};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload,
                                       [[maybe_unused]] const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    return read_futures_rows(
        &payload, [connection_id](const boost::json::value& row) -> std::optional<OrderRow> {
            // A market order gives no row, so the list holds orders with a limit price.
            if (is_true(json_member(row, "is_market"))) return std::nullopt;
            // Instrument, side and price come from the first leg and the size from the first
            // "book_size" entry. The two indexes must stay equal, or the size would belong to
            // another leg.
            const boost::json::value* leg = json_element(json_member(row, "legs"), 0);
            const boost::json::value* size =
                json_element(json_member(json_member(row, "state"), "book_size"), 0);
            return new_order_row(connection_id, text_at(row, "order_id"),
                                 json_text(json_member(leg, "instrument")),
                                 is_true(json_member(leg, "is_buying_asset")),
                                 json_number(json_member(leg, "limit_price")), json_number(size));
        });
}

boost::asio::awaitable<Result<OpenOrderList>> futures_open_orders(VenueSession& session,
                                                                  std::uint32_t connection_id) {
    auto call = open_orders_call(session.keys().passphrase);
    // A bad passphrase stops here, before anything is sent.
    if (!call) co_return call.error();
    co_return co_await list_futures_orders(session, OpenOrdersArm{std::move(*call), read_open_orders},
                                           connection_id);
}

namespace json = boost::json;

namespace {

// Every leading "0x" dropped, then up to 16 hex digits.
std::optional<std::uint64_t> instrument_hash(std::string_view text) {
    while (text.starts_with("0x")) text.remove_prefix(2);
    // Sixteen hex digits fill 64 bits exactly. A longer text is refused even if its extra digits
    // are leading zeros, and a bare "0x" is empty by now.
    if (text.empty() || text.size() > 16) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // from_chars stops quietly at the first character that is no hex digit, so the end must be
    // compared too: "1f" gives 31, while "1fz" is refused instead of being read as 31.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

HttpRequest all_instruments_request() {
    HttpRequest request;
    request.method = "POST";
    request.url = endpoint(Endpoint::GrvtMarketData) + "/full/v1/all_instruments";
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = R"({"is_active":true})";
    return request;
}

std::vector<std::pair<std::string, GrvtInstrument>> instrument_entries(const json::value& reply) {
    std::vector<std::pair<std::string, GrvtInstrument>> out;
    const json::value* result = json_member(reply, "result");
    // A reply without a "result" array gives an empty list, not an error.
    if (result == nullptr || !result->is_array()) return out;
    for (const json::value& row : result->as_array()) {
        const auto hash = instrument_hash(json_text(json_member(row, "instrument_hash")));
        if (!hash) continue;
        // Negative decimals are raised to 0 before the cast, as -1 would otherwise turn into
        // 4294967295.
        const std::int32_t decimals = decimals_field(json_member(row, "base_decimals"));
        out.emplace_back(json_text(json_member(row, "instrument")),
                         GrvtInstrument{*hash, static_cast<std::uint32_t>(std::max(decimals, 0))});
    }
    return out;
}

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.road = KeyCheckRoad::GrvtWallet, .success = kKeysAcceptedRefresh};
}

Result<BalanceCall> futures_balance_call(std::string_view passphrase) {
    auto account = parse_grvt_account_id(passphrase);
    if (!account) return account.error();
    // The id goes in as text, as in the other account calls.
    json::object body;
    body["sub_account_id"] = std::to_string(*account);
    return signed_balance("POST", "/full/v1/account_summary", "", write_json_sorted(body));
}

}  // namespace dudovevo::grvt

namespace dudovevo::grvt {

namespace json = boost::json;

Result<SignedCall> positions_call(std::string_view passphrase) {
    auto account = parse_grvt_account_id(passphrase);
    if (!account) return account.error();
    // "kind" is a list even for a single kind, so the string is wrapped in an array.
    const json::object body{{"kind", json::array{"PERPETUAL"}}, {"sub_account_id", std::to_string(*account)}};
    return SignedCall{"POST", "/full/v1/positions", "", write_json_sorted(body)};
}

Result<OpenPositionList> read_venue_positions(const json::value& payload,
                                              [[maybe_unused]] VenueCaches& caches,
                                              std::uint32_t connection_id) {
    // The sign of "size" carries the side: -2.5 becomes a short position of 2.5. A size of zero is
    // no open position and gives no row. Both returns name the optional type because the lambda's
    // return type is deduced and must be the same in each.
    return read_position_rows(&payload, [connection_id](const json::value& row) {
        const PositionFields f(row);
        const double amount = f.n("size");
        if (amount == 0.0) return std::optional<PositionRow>();
        return std::optional<PositionRow>(position_row(f.t("instrument"), amount > 0, std::abs(amount),
                                                       f.n("entry_price"), f.n("est_liquidation_price"),
                                                       f.t("leverage"), connection_id));
    });
}

boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id) {
    // The result of positions_call is handed on unopened, so a passphrase error travels inside it.
    co_return co_await list_positions_call(session, positions_call(session.keys().passphrase),
                                           read_venue_positions, connection_id);
}

}  // namespace dudovevo::grvt

namespace dudovevo::grvt {

namespace json = boost::json;

BalanceSummary read_futures_balance(const json::value& payload) {
    // The fields are filled by position, so their order must follow BalanceSummary.
    return BalanceSummary{figure(&payload, "total_equity"), figure(&payload, "available_balance"),
                          figure(&payload, "initial_margin")};
}

}  // namespace dudovevo::grvt
