/*
 * Places, cancels and lists spot orders on Hyperliquid, and sells at market by way of a low limit.
 * Symbols are resolved through the pair cache to the asset number and size decimals that an action
 * needs. Order and cancel actions are built first and then sent through the exchange call, while
 * mid prices and open orders come from the info call. Each step's error is returned at once, so
 * nothing is sent when an action cannot be built.
 */
#include "venues/hyperliquid/spot_orders.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/json.hpp"
#include "venues/hyperliquid/actions.hpp"
#include "venues/hyperliquid/orders.hpp"
#include "venues/order_values.hpp"
#include "venues/reply_rules.hpp"
#include "venues/request_text.hpp"
#include "venues/spot_order_parts.hpp"

namespace dudovevo::hyperliquid {

namespace json = boost::json;

namespace {

// What a sell at market gives up against the mid so that it fills at once.
constexpr double kSellBelowMid = 0.95;

}  // namespace

std::string hl_spot_price_text(double price, std::uint32_t sz_decimals) {
    // Zero, negative and NaN prices have no significant figures to round to, so they go straight
    // to the plain decimal text.
    if (!(price > 0)) return wire_decimal_text(price);
    // The perpetual rule with two decimals more.
    return hl_price_text(price, static_cast<std::int32_t>(sz_decimals) - 2);
}

std::string hl_spot_size_text(double size, std::uint32_t sz_decimals) {
    const double scale = std::pow(10.0, static_cast<double>(sz_decimals));
    // Scaling, flooring and scaling back drops the extra digits: 1.239 with 2 decimals becomes
    // 123.9, then 123, then 1.23. A size below one step becomes 0.
    return wire_decimal_text(std::floor(size * scale) / scale);
}

Result<OrderAction> hl_spot_order_action(const SpotPairCache& pairs, std::string_view symbol, bool is_buy,
                                         double price, double size, std::string_view tif) {
    // The asset number and the decimals come from the same cache entry, so price and size are
    // rounded by the rules of the pair being traded.
    auto pair = pairs.hl_spot_pair(symbol);
    if (!pair) return pair.error();
    OrderAction order = hl_map({
        {"a", hl_unsigned(pair->asset)},
        {"b", hl_bool(is_buy)},
        {"p", hl_text(hl_spot_price_text(price, pair->size_decimals))},
        {"s", hl_text(hl_spot_size_text(size, pair->size_decimals))},
        {"r", hl_bool(false)},
        {"t", hl_map({{"limit", hl_map({{"tif", hl_text(std::string(tif))}})}})},
    });
    return hl_map({
        {"type", hl_text("order")},
        {"orders", hl_array({std::move(order)})},
        {"grouping", hl_text("na")},
    });
}

Result<OrderAction> hl_spot_cancel_action(const SpotPairCache& pairs, std::string_view symbol,
                                          std::string_view order_id) {
    auto pair = pairs.hl_spot_pair(symbol);
    if (!pair) return pair.error();
    // The id is sent as a JSON-style number and not as text, so one that does not read as an
    // integer fails here, before any request.
    auto oid = integer_order_id(order_id);
    if (!oid) return oid.error();
    return hl_map({
        {"type", hl_text("cancel")},
        {"cancels", hl_array({hl_map({{"a", hl_unsigned(pair->asset)}, {"o", hl_unsigned(*oid)}})})},
    });
}

json::value hl_open_orders_request(std::string_view account_address) {
    std::string user(account_address);
    // The cast to unsigned char is required, since tolower is undefined for a negative char.
    for (char& c : user) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return json::object{{"type", "openOrders"}, {"user", std::move(user)}};
}

SpotPlaced read_spot_place_reply(const json::value& data) {
    // The result when no resting oid is found: status NEW without an order id. Callers must
    // therefore be ready for a successful reply that has no id to cancel by.
    SpotPlaced placed{std::nullopt, "NEW"};
    const json::value* statuses = json_member(data, "statuses");
    // The emptiness test has to come before front(), which is undefined on an empty array.
    if (statuses == nullptr || !statuses->is_array() || statuses->get_array().empty()) return placed;
    std::string id = json_text(reply::member(&statuses->get_array().front(), "resting", "oid"));
    if (!id.empty()) placed.order_id = std::move(id);
    return placed;
}

std::optional<OrderRow> read_hl_open_order(
    const json::value& row, const std::map<std::string, std::string, std::less<>>& pairs_by_coin,
    std::uint32_t connection_id) {
    // The row names its pair by the venue's coin id, and the map turns that into the terminal's
    // name. Coins outside the map, such as those of perpetuals, are skipped.
    const auto pair = pairs_by_coin.find(json_text(json_member(row, "coin")));
    if (pair == pairs_by_coin.end()) return std::nullopt;
    return new_order_row(connection_id, json_text(json_member(row, "oid")), pair->second,
                         reply::is_string(json_member(row, "side"), "B"),
                         json_number(json_member(row, "limitPx")), json_number(json_member(row, "sz")));
}

boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order) {
    pairs.note_spot_symbol(order.symbol);
    // The price and quantity texts become numbers here and are written out again under the pair's
    // own rounding rules, so the text sent can differ from the text given.
    auto action = hl_spot_order_action(pairs, order.symbol, order.is_buy, json_number_text(order.price_text),
                                       json_number_text(order.quantity_text), "Gtc");
    if (!action) co_return action.error();
    auto data = co_await hyperliquid_exchange_action(session, std::move(*action));
    if (!data) co_return data.error();
    co_return read_spot_place_reply(*data);
}

boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, SpotPairCache& pairs,
                                                      std::string symbol, std::string quantity_text) {
    // The pair is resolved before the mids are fetched because the reply is looked up by coin id,
    // such as "@107", and not by the symbol.
    auto pair = pairs.hl_spot_pair(symbol);
    if (!pair) co_return pair.error();
    json::value request = all_mids_request();
    auto mids = co_await hyperliquid_info(session, std::move(request));
    if (!mids) co_return mids.error();
    const double mid = json_number(json_member(*mids, pair->coin));
    // A missing, zero or NaN mid stops the sale, since the limit is a share of the mid and would
    // otherwise be meaningless.
    if (!(mid > 0)) co_return Error{"нет цены " + symbol};
    // With a mid of 20 the limit is 19. That is the lowest price accepted, not the expected one:
    // the order matches the best bids first, and whatever cannot fill at once is cancelled by
    // "Ioc" instead of resting.
    auto action = hl_spot_order_action(pairs, symbol, false, mid * kSellBelowMid,
                                       json_number_text(quantity_text), "Ioc");
    if (!action) co_return action.error();
    auto data = co_await hyperliquid_exchange_action(session, std::move(*action));
    if (!data) co_return data.error();
    co_return Result<void>{};
}

boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, SpotPairCache& pairs,
                                                       std::string symbol, std::string order_id) {
    auto action = hl_spot_cancel_action(pairs, symbol, order_id);
    if (!action) co_return action.error();
    auto data = co_await hyperliquid_exchange_action(session, std::move(*action));
    if (!data) co_return data.error();
    co_return Result<void>{};
}

boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session, SpotPairCache& pairs,
                                                               std::uint32_t connection_id) {
    // Held in a local before the request goes out, so all rows are read against one state of the
    // map even if the cache changes during the wait.
    const auto pairs_by_coin = pairs.hl_pairs_by_coin();
    json::value request = hl_open_orders_request(session.keys().api_key);
    auto reply = co_await hyperliquid_info(session, std::move(request));
    if (!reply) co_return reply.error();
    auto rows = read_resting_rows(&*reply, [&](const json::value& row) {
        return read_hl_open_order(row, pairs_by_coin, connection_id);
    });
    if (!rows) co_return rows.error();
    co_return OpenOrderList{std::move(*rows), false};
}

}  // namespace dudovevo::hyperliquid
