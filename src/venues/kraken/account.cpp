/*
 * Maps Kraken's futures and spot payloads to order, position, pair and balance values. Orders and
 * positions take the same path: a function describes the request, a reader picks the list member
 * out of the payload, and a row function converts one element or returns nothing to leave it out.
 * The caches travel along to the row functions, which do not use them. Only venue_positions
 * performs a request; the other call functions merely describe one.
 */
#include "venues/kraken/account.hpp"

#include <algorithm>
#include <boost/json/object.hpp>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::kraken {

// Resting orders of the futures venue.
namespace {

// Changes only a to z, so the result does not depend on the locale.
std::string upper_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::optional<OrderRow> read_futures_order(const boost::json::value& row,
                                           [[maybe_unused]] const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    // Only limit orders become rows; an order of another type is dropped without an error.
    if (!text_is(json_member(row, "orderType"), "lmt")) return std::nullopt;
    std::string symbol = upper_ascii(text_at(row, "symbol"));
    const double left = number_at(row, "unfilledSize");
    // The flag is true for "buy" and false for any other side text. The last argument is the
    // unfilled part, not the size the order was placed with.
    return new_order_row(connection_id, text_at(row, "order_id"), std::move(symbol),
                         text_is(json_member(row, "side"), "buy"), number_at(row, "limitPrice"), left);
}

}  // namespace

OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{.call = {"GET", "/api/v3/openorders", "", ""}, .read = read_open_orders};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    // The member is passed on unchecked, so read_futures_rows decides what a missing or malformed
    // list means.
    return read_futures_rows(json_member(payload, "openOrders"),
                             [&caches, connection_id](const boost::json::value& row) {
                                 return read_futures_order(row, caches, connection_id);
                             });
}

namespace json = boost::json;

namespace {

// Kraken still names bitcoin and dogecoin by their old codes.
std::string display_base(std::string_view base) {
    if (base == "XBT") return "BTC";
    if (base == "XDG") return "DOGE";
    return std::string(base);
}

}  // namespace

std::vector<SpotPairRow> pair_rows(const json::value& reply) {
    std::vector<SpotPairRow> rows;
    const json::value* result = json_member(reply, "result");
    // A reply without a result object gives an empty list, not an error.
    if (result == nullptr || !result->is_object()) return rows;
    // The reply is const, so pointers to its members are sorted instead of the members. They stay
    // valid because nothing alters the reply meanwhile.
    std::vector<const json::key_value_pair*> members;
    for (const auto& member : result->as_object()) members.push_back(&member);
    std::stable_sort(members.begin(), members.end(),
                     [](const auto* a, const auto* b) { return a->key() < b->key(); });
    for (const auto* member : members) {
        const std::string wsname = json_text(json_member(member->value(), "wsname"));
        const auto slash = wsname.find('/');
        if (slash == std::string::npos) continue;
        const std::string base = display_base(std::string_view(wsname).substr(0, slash));
        // For key "XXBTZUSD" with wsname "XBT/USD", altname "XBTUSD" and base "XXBT", the row is
        // "BTC/USD", "XBTUSD", "XXBTZUSD", "XXBT", "BTC". Only the part before the slash is
        // renamed; the quote is copied as sent.
        rows.push_back(SpotPairRow{
            base + "/" + wsname.substr(slash + 1), json_text(json_member(member->value(), "altname")),
            std::string(member->key()), json_text(json_member(member->value(), "base")), base});
    }
    return rows;
}

KeyCheckArm key_check_arm() {
    // No hedge function is set and no object is required, so any payload that reaches
    // key_check_reply_text gives the success text. The request is the same as the one for the
    // futures balance.
    return KeyCheckArm{.call = {"GET", "/api/v3/accounts", "", ""}, .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() { return signed_balance("GET", "/api/v3/accounts", "", ""); }

BalanceCall spot_balance_call() { return signed_balance("POST", "/0/private/BalanceEx", "", ""); }

}  // namespace dudovevo::kraken

namespace dudovevo::kraken {

namespace json = boost::json;

namespace {

std::optional<PositionRow> read_position(const json::value& row, [[maybe_unused]] const VenueCaches& caches,
                                         std::uint32_t connection_id) {
    const PositionFields f(row);
    // A position of size zero is no open position and gives no row.
    if (f.n("size") == 0.0) return std::nullopt;
    std::string symbol = f.t("symbol");
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : symbol) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Direction lives in the flag alone, so the size is stored without a sign: side "short" with
    // size 3 gives false and 3. The 0.0 and "cross" are fixed here, not read from the payload.
    return position_row(std::move(symbol), f.is("side", "long"), std::abs(f.n("size")), f.n("price"), 0.0,
                        "cross", connection_id);
}

}  // namespace

SignedCall positions_call() { return SignedCall{"GET", "/api/v3/openpositions", "", ""}; }

Result<OpenPositionList> read_venue_positions(const json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id) {
    return read_position_rows(json_member(payload, "openPositions"),
                              [&caches, connection_id](const json::value& row) {
                                  return read_position(row, caches, connection_id);
                              });
}

// The session is held by reference and must stay alive until the awaited result is there.
boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id) {
    co_return co_await list_positions_call(session, positions_call(), read_venue_positions, connection_id);
}

}  // namespace dudovevo::kraken

namespace dudovevo::kraken {

namespace json = boost::json;

BalanceSummary read_futures_balance(const json::value& payload) {
    // Only the "flex" account is read; figures of other accounts in the payload do not enter the
    // summary.
    const json::value* account = json_member(json_member(payload, "accounts"), "flex");
    return BalanceSummary{figure(account, "portfolioValue"), figure(account, "availableMargin"),
                          figure(account, "initialMargin")};
}

}  // namespace dudovevo::kraken
