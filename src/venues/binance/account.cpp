/*
 * Builds account requests and turns account replies into rows or verdicts. Two families sit side
 * by side. The readers that take a raw body parse it here and pass the array elements to
 * single-row readers through read_array_reply. The COIN-M readers get parsed JSON and hand a row
 * lambda to the shared venue helpers. That lambda also converts contracts into coins, while the
 * raw-body rows keep the amounts they were sent. No state is held between calls, and the
 * connection id is copied into each row built.
 */
#include "venues/binance/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/decimal_format.hpp"
#include "core/json.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::binance {

// Resting orders of the COIN-M venue.
OpenOrdersArm coinm_open_orders_arm() {
    // The request and its reader travel together, so a change of the path has to fit what
    // read_coinm_open_orders expects of a row.
    return OpenOrdersArm{.call = {"GET", "/dapi/v1/openOrders", "", ""}, .read = read_coinm_open_orders};
}

Result<OpenOrderList> read_coinm_open_orders(const boost::json::value& payload,
                                             [[maybe_unused]] const VenueCaches& caches,
                                             std::uint32_t connection_id) {
    return read_futures_rows(
        &payload, [connection_id](const boost::json::value& row) -> std::optional<OrderRow> {
            // Other order types, and rows whose type is missing, give no row here, unlike
            // read_binance_futures_open_order, which does not look at the type.
            if (!text_is(json_member(row, "type"), "LIMIT")) return std::nullopt;
            std::string symbol = text_at(row, "symbol");
            const double price = number_at(row, "price");
            // What is still unfilled: 8 contracts ordered with 3 executed leaves 5.
            const double contracts = number_at(row, "origQty") - number_at(row, "executedQty");
            // The face value has to be worked out before the symbol is moved into the row below.
            const double face = symbol.starts_with("BTCUSD") ? 100.0 : 10.0;
            // 5 contracts of a BTCUSD symbol at a price of 50000 are 5 * 100 / 50000 = 0.01 coins.
            // A price of 0 gives 0 coins instead of a division by zero.
            const double coins = price > 0 ? contracts * face / price : 0.0;
            return new_order_row(connection_id, text_at(row, "orderId"), std::move(symbol),
                                 text_is(json_member(row, "side"), "BUY"), price, coins);
        });
}

namespace json = boost::json;

namespace {

constexpr std::string_view kCoinmAccepted =
    "ключи приняты (ордера и позиции обновляются раз в 3 с; размер — целые контракты: BTC по $100, "
    "остальные по $10)";

// A missing member or one that is no JSON boolean counts as one-way, so the text "true" does not
// report hedge mode.
bool dual_side(const json::value& payload) {
    const json::value* dual = json_member(payload, "dualSidePosition");
    return dual != nullptr && dual->is_bool() && dual->as_bool();
}

// A decimal sent as text; anything else, or text that is no number, reads as 0.
std::optional<double> text_decimal(const json::value& element, std::string_view key) {
    const json::value* v = json_member(element, key);
    // A JSON number is not converted: it gives no value, just like a missing key. Callers pick the
    // fallback, which lets read_binance_position drop the row where the other readers put 0.
    if (v == nullptr || !v->is_string()) return std::nullopt;
    return parse_decimal(v->as_string());
}

// A member of another type gives an empty text, so a leverage sent as a number would show up
// empty.
std::string string_member(const json::value& element, std::string_view key) {
    const json::value* v = json_member(element, key);
    return v != nullptr && v->is_string() ? std::string(v->as_string()) : std::string();
}

// Read returns an optional row, and an empty one skips that element without failing the reply. A
// body that does not parse or is no array is an error, which callers can tell from an empty list.
template <class Row, class Read>
Result<std::vector<Row>> read_array_reply(std::string_view body, Read read) {
    auto parsed = parse_json(body);
    if (!parsed || !parsed->is_array()) return Error{"unexpected reply"};
    std::vector<Row> rows;
    for (const json::value& element : parsed->as_array()) {
        if (auto row = read(element)) rows.push_back(std::move(*row));
    }
    return rows;
}

}  // namespace

// Both quantities are sent as text: "2.5" ordered and "1" executed leave 1.5 to show. An
// unreadable quantity counts as 0 in the subtraction, so the row is still built.
OrderRow read_binance_futures_open_order(const json::value& element, std::uint32_t connection_id) {
    const json::value* id = json_member(element, "orderId");
    const double remaining =
        text_decimal(element, "origQty").value_or(0.0) - text_decimal(element, "executedQty").value_or(0.0);
    return OrderRow{
        .order_id = id != nullptr && id->is_int64() ? std::to_string(id->as_int64()) : std::string(),
        .symbol = string_member(element, "symbol"),
        .side = string_member(element, "side"),
        .qty_text = format_trimmed_decimal(remaining),
        .price = text_decimal(element, "price").value_or(0.0),
        .connection_id = connection_id,
    };
}

// The sign of the amount carries the direction and the sizes carry the magnitude: "-0.5" becomes a
// short of 0.5 and "0.5" a long of 0.5.
std::optional<PositionRow> read_binance_position(const json::value& element, std::uint32_t connection_id) {
    const std::optional<double> amount = text_decimal(element, "positionAmt");
    if (!amount || *amount == 0.0) return std::nullopt;
    return PositionRow{
        .symbol = string_member(element, "symbol"),
        .leverage = string_member(element, "leverage"),
        .size = std::fabs(*amount),
        .close_size = std::fabs(*amount),
        .entry_price = text_decimal(element, "entryPrice").value_or(0.0),
        .liquidation_price = text_decimal(element, "liquidationPrice").value_or(0.0),
        .connection_id = connection_id,
        .is_long = *amount > 0.0,
    };
}

Result<std::vector<OrderRow>> read_open_orders_reply(std::string_view body, std::uint32_t connection_id) {
    return read_array_reply<OrderRow>(body, [&](const json::value& element) {
        // The row is wrapped in an optional to fit read_array_reply. It is never empty, so the
        // list has as many rows as the array has elements.
        return std::optional<OrderRow>(read_binance_futures_open_order(element, connection_id));
    });
}

Result<std::vector<PositionRow>> read_positions_reply(std::string_view body, std::uint32_t connection_id) {
    return read_array_reply<PositionRow>(
        body, [&](const json::value& element) { return read_binance_position(element, connection_id); });
}

// The order of the checks matters: the mode may be read only once the body is known to be an
// object. Hedge mode is then reported before the success text, because working keys alone are not
// enough for orders in that mode.
std::string position_mode_text(std::string_view label, std::string_view body) {
    auto parsed = parse_json(body);
    if (!parsed) return keys_refused_text(label, parsed.error().text);
    if (!parsed->is_object()) return keys_refused_text(label, not_object_error(*parsed));
    if (dual_side(*parsed)) {
        return labelled(label,
                        "включён хедж-режим — переключи на односторонний (настройки фьючерсов → режим "
                        "позиции), иначе ордера будут отклонены");
    }
    return labelled(label, "ключи приняты, режим позиций односторонний");
}

// Describes the check as data: dual_side is passed as the hedge test, so this arm reads the mode
// by the same rule as position_mode_text.
KeyCheckArm coinm_key_check_arm() {
    KeyCheckArm arm;
    arm.call = SignedCall{"GET", "/dapi/v1/positionSide/dual", "", ""};
    arm.hedge = dual_side;
    arm.success = kCoinmAccepted;
    arm.needs_object = true;
    return arm;
}

BalanceCall coinm_futures_balance_call() { return signed_balance("GET", "/dapi/v1/account"); }

}  // namespace dudovevo::binance

namespace dudovevo::binance {

namespace json = boost::json;

// Rows with a "positionSide" of "LONG" or "SHORT" belong to hedge mode and do not pass, nor does a
// flat one-way row.
bool is_binance_one_way_position(const json::value& row) {
    const PositionFields f(row);
    return f.n("positionAmt") != 0.0 && f.is("positionSide", "BOTH");
}

SignedCall coinm_positions_call() { return SignedCall{"GET", "/dapi/v1/positionRisk", "", ""}; }

// A reader with the signature list_positions_call is given below; the caches are part of it but
// are not used.
Result<OpenPositionList> read_coinm_positions(const json::value& payload,
                                              [[maybe_unused]] VenueCaches& caches,
                                              std::uint32_t connection_id) {
    return read_position_rows(&payload, [connection_id](const json::value& row) {
        // An empty optional leaves the row out. The amount is known to be nonzero from here on, so
        // amount > 0 below cleanly separates long from short.
        if (!is_binance_one_way_position(row)) return std::optional<PositionRow>();
        const PositionFields f(row);
        std::string symbol = f.t("symbol");
        const double amount = f.n("positionAmt");
        const double entry = f.n("entryPrice");
        // Contracts of a fixed USD face value, turned into coins at the entry price.
        const double face = symbol.starts_with("BTCUSD") ? 100.0 : 10.0;
        // -20 contracts of an ETHUSD symbol with an entry of 2000 are 20 * 10 / 2000 = 0.1 coins,
        // held short. Without a positive entry price the size is 0.
        const double size = entry > 0 ? std::abs(amount) * face / entry : 0.0;
        return std::optional<PositionRow>(position_row(std::move(symbol), amount > 0, size, entry,
                                                       f.n("liquidationPrice"), f.t("leverage"),
                                                       connection_id));
    });
}

boost::asio::awaitable<Result<OpenPositionList>> coinm_venue_positions(VenueSession& session,
                                                                       std::uint32_t connection_id) {
    co_return co_await list_positions_call(session, coinm_positions_call(), read_coinm_positions,
                                           connection_id);
}

}  // namespace dudovevo::binance
