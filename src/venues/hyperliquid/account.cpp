/*
 * Reads a Hyperliquid account and its market lists: open orders, positions, balances, and the
 * coins and spot pairs by name. Account requests carry the wallet address, taken from the
 * session's API key field or passed in, with its letters lowered. Orders and positions are fetched
 * here through hyperliquid_info and parsed into rows, while the balance functions just describe a
 * call for others to send. The parsers take plain JSON values, so they work without a session.
 */
#include "venues/hyperliquid/account.hpp"

#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/hyperliquid/actions.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::hyperliquid {

// Resting orders of the perpetual venue.
const boost::json::value* is_perp_coin_row(RowCursor& rows) {
    // The cursor moves past a row before the row is tested, so the next call resumes after the one
    // returned. A coin such as "@107" or "PURR/USDC" is a spot name and is skipped; "BTC" is
    // returned. The pointer leads into the payload, which must outlive it, and null marks the end.
    while (rows.at != rows.end) {
        const boost::json::value& row = *rows.at++;
        const std::string coin = text_at(row, "coin");
        if (coin.find_first_of("@/") == std::string::npos) return &row;
    }
    return nullptr;
}

boost::json::value open_orders_request(std::string_view wallet) {
    std::string user(wallet);
    for (char& c : user) {
        // Just ASCII capitals change, whatever the locale: "0xAB" becomes "0xab".
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return boost::json::object{{"type", "openOrders"}, {"user", user}};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload,
                                       [[maybe_unused]] const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    // A side of "B" is a buy and any other text a sell. The lambda captures the connection id by
    // value and so holds no reference to this call.
    return read_found_rows(&payload, is_perp_coin_row, [connection_id](const boost::json::value& row) {
        return new_order_row(connection_id, text_at(row, "oid"), text_at(row, "coin"),
                             text_is(json_member(row, "side"), "B"), number_at(row, "limitPx"),
                             number_at(row, "sz"));
    });
}

boost::asio::awaitable<Result<OpenOrderList>> futures_open_orders(VenueSession& session,
                                                                  std::uint32_t connection_id) {
    // The wallet address sits in the api_key field. The read is not signed, so it works without a
    // wallet key.
    boost::json::value request = open_orders_request(session.keys().api_key);
    auto payload = co_await hyperliquid_info(session, std::move(request));
    if (!payload) co_return payload.error();
    co_return read_open_orders(*payload, session.caches(), connection_id);
}

namespace json = boost::json;

namespace {

constexpr std::string_view kWalletAccepted = "кошелёк подключён (ордера и позиции обновляются раз в 3 с)";
constexpr std::uint64_t kSpotAssetBase = 10000;

// Gives an empty array when the member is absent or of another type, so callers can loop without a
// test. The empty one is static because a reference is returned; otherwise the reference leads
// into `v`, which must stay alive.
const json::array& array_member(const json::value& v, std::string_view key) {
    static const json::array kEmpty;
    const json::value* member = json_member(v, key);
    return member != nullptr && member->is_array() ? member->as_array() : kEmpty;
}

// A non-negative integer, or none.
std::optional<std::uint64_t> index_of(const json::value* v) {
    // Boost.JSON parses ordinary whole numbers as int64 and turns to uint64 above that range, so
    // both kinds have to be accepted.
    if (v == nullptr) return std::nullopt;
    if (v->is_uint64()) return v->as_uint64();
    if (v->is_int64() && v->as_int64() >= 0) return static_cast<std::uint64_t>(v->as_int64());
    return std::nullopt;
}

std::uint64_t token_number(const json::array& tokens, std::size_t i) {
    return i < tokens.size() ? index_of(&tokens[i]).value_or(0) : 0;
}

// Both balance reads differ just in the `type` text. The result is a description of the request;
// nothing is sent here.
BalanceCall info_call(std::string_view type, std::string_view wallet) {
    std::string user(wallet);
    std::transform(user.begin(), user.end(), user.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    json::object body;
    body["type"] = type;
    body["user"] = user;
    return BalanceCall{BalanceRoad::HyperliquidInfo,
                       SignedCall{"POST", "/info", "", write_json_sorted(body)}};
}

}  // namespace

json::value meta_request() { return json::object{{"type", "meta"}}; }
json::value spot_meta_request() { return json::object{{"type", "spotMeta"}}; }

ByName<HlCoin> coin_entries(const json::value& reply) {
    ByName<HlCoin> out;
    const json::array& universe = array_member(reply, "universe");
    // The counter is the coin's place in the universe, so it must advance over every element.
    // Filtering the array beforehand would shift the place of each later coin.
    for (std::size_t i = 0; i < universe.size(); ++i) {
        out.insert_or_assign(json_text(json_member(universe[i], "name")),
                             HlCoin{i, decimals_field(json_member(universe[i], "szDecimals"))});
    }
    return out;
}

std::map<std::string, HlSpotPairRecord, std::less<>> spot_pair_entries(const json::value& reply) {
    std::map<std::string, HlSpotPairRecord, std::less<>> out;
    const json::array& tokens = array_member(reply, "tokens");
    for (const json::value& pair : array_member(reply, "universe")) {
        const auto index = index_of(json_member(pair, "index"));
        if (!index) continue;
        const json::array& numbers = array_member(pair, "tokens");
        // Tokens are found by their own "index" member, not by their position in the array, as the
        // two need not agree. The first number of a pair is the base and the second the quote.
        const json::value base = find_by_index(tokens, token_number(numbers, 0));
        const json::value quote = find_by_index(tokens, token_number(numbers, 1));
        const json::value* quote_name = json_member(quote, "name");
        if (quote_name == nullptr || !quote_name->is_string() || quote_name->as_string() != "USDC") continue;
        const std::int32_t decimals = decimals_field(json_member(base, "szDecimals"));
        // The asset number is the pair's index above the spot base, so index 107 gives 10107.
        // Negative decimals are raised to 0 before the cast, since -1 would turn into 4294967295.
        // A later pair with the same base name replaces the earlier one.
        out.insert_or_assign(json_text(json_member(base, "name")) + "/USDC",
                             HlSpotPairRecord{json_text(json_member(pair, "name")), kSpotAssetBase + *index,
                                              static_cast<std::uint32_t>(std::max(decimals, 0))});
    }
    return out;
}

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.road = KeyCheckRoad::HyperliquidWallet, .success = kWalletAccepted};
}

BalanceCall futures_balance_call(std::string_view wallet) { return info_call("clearinghouseState", wallet); }

BalanceCall spot_balance_call(std::string_view wallet) { return info_call("spotClearinghouseState", wallet); }

}  // namespace dudovevo::hyperliquid

namespace dudovevo::hyperliquid {

namespace json = boost::json;

// This is the same "clearinghouseState" query that futures_balance_call describes; here the reply
// is read for its positions.
json::value positions_request(std::string_view account_address) {
    std::string user(account_address);
    for (char& c : user) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return json::object{{"type", "clearinghouseState"}, {"user", std::move(user)}};
}

Result<OpenPositionList> read_venue_positions(const json::value& payload,
                                              [[maybe_unused]] VenueCaches& caches,
                                              std::uint32_t connection_id) {
    return read_position_rows(
        json_member(payload, "assetPositions"), [connection_id](const json::value& element) {
            // A static null stands in for an absent position. Both branches of the choice below
            // are lasting values, so nothing is copied and no reference to a temporary arises.
            static const json::value kNoPosition;
            const json::value* position = json_member(element, "position");
            const PositionFields f(position != nullptr ? *position : kNoPosition);
            const double amount = f.n("szi");
            // A size of zero is no open position, so the element yields no row.
            if (amount == 0.0) return std::optional<PositionRow>();
            const json::value* leverage = json_member(position, "leverage");
            // The sign of "szi" is the side and its magnitude the size: -2.5 becomes a short of
            // 2.5. Leverage is an object whose "value" member holds the number, hence the second
            // lookup.
            return std::optional<PositionRow>(
                position_row(f.t("coin"), amount > 0, std::abs(amount), f.n("entryPx"), f.n("liquidationPx"),
                             json_text(json_member(leverage, "value")), connection_id));
        });
}

// The request is built before the suspension and moved into the call, so it does not depend on a
// view of the session's key.
boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id) {
    json::value request = positions_request(session.keys().api_key);
    auto reply = co_await hyperliquid_info(session, std::move(request));
    if (!reply) co_return reply.error();
    co_return read_venue_positions(*reply, session.caches(), connection_id);
}

}  // namespace dudovevo::hyperliquid

namespace dudovevo::hyperliquid {

namespace json = boost::json;

// "withdrawable" stands at the top of the payload, while the other two figures sit inside
// "marginSummary".
BalanceSummary read_futures_balance(const json::value& payload) {
    const json::value* margin = json_member(payload, "marginSummary");
    return BalanceSummary{figure(margin, "accountValue"), figure(&payload, "withdrawable"),
                          figure(margin, "totalMarginUsed")};
}

}  // namespace dudovevo::hyperliquid
