/*
 * Builds the unsigned order calls (method, path, query, empty body) and reads the reply to a
 * placement. The builders hand their pairs to query_of in a fixed order and do not check symbol,
 * price or quantity, so callers must pass texts the venue accepts. On the way back,
 * read_place_reply goes from the HTTP status to the JSON body to its "status" text, and resting_id
 * then uses that text to decide whether an order id is kept.
 */
#include "venues/binance/orders.hpp"

#include <boost/json/value.hpp>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "core/json.hpp"
#include "venues/reply_text.hpp"
#include "venues/request_text.hpp"

namespace dudovevo::binance {

namespace json = boost::json;

namespace {

constexpr std::string_view kOrderPath = "/fapi/v1/order";
// The signed request quotes at most this much of a refusal.
constexpr std::size_t kErrorBodyChars = 300;

std::string side_text(bool buy) { return buy ? "BUY" : "SELL"; }

// "k=v&k=v" in the order given; the values are symbols, decimals and ids, which need no escaping.
std::string query_of(std::initializer_list<ParamPair> pairs) {
    std::string out;
    for (const std::string& piece : format_param_pairs(pairs)) {
        // The separator waits until out holds text, so the query never starts with "&". An empty
        // list gives an empty query.
        if (!out.empty()) out += '&';
        out += piece;
    }
    return out;
}

// Only an order that still rests keeps its row; one filled at once leaves nothing to show.
bool resting(std::string_view status) { return status == "NEW" || status == "PARTIALLY_FILLED"; }

std::optional<std::string> resting_id(const json::value& reply, std::string_view status) {
    // The status is tested before the id, so a "FILLED" reply gives no id even when it carries
    // one.
    if (!resting(status)) return std::nullopt;
    const json::value* id = json_member(reply, "orderId");
    if (id == nullptr) return std::nullopt;
    if (id->is_int64()) return std::to_string(id->as_int64());
    // Ids stay within the signed 64-bit range: 9223372036854775807 is the largest one kept. A
    // larger number, a fraction or a text gives no id.
    if (id->is_uint64() &&
        id->as_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::to_string(id->as_uint64());
    }
    return std::nullopt;
}

}  // namespace

SignedCall place_limit_call(std::string_view symbol, bool is_buy, std::string_view price,
                            std::string_view quantity) {
    return SignedCall{"POST", std::string(kOrderPath),
                      query_of({{"symbol", std::string(symbol)},
                                {"side", side_text(is_buy)},
                                {"type", "LIMIT"},
                                {"timeInForce", "GTC"},
                                {"price", std::string(price)},
                                {"quantity", std::string(quantity)}}),
                      ""};
}

SignedCall close_position_call(std::string_view symbol, bool is_long, std::string_view quantity) {
    // Closing trades against the position: a long passes false to side_text and sells, a short
    // buys back. With reduceOnly set, a quantity above the position's size cannot open one the
    // other way.
    return SignedCall{"POST", std::string(kOrderPath),
                      query_of({{"symbol", std::string(symbol)},
                                {"side", side_text(!is_long)},
                                {"type", "MARKET"},
                                {"quantity", std::string(quantity)},
                                {"reduceOnly", "true"}}),
                      ""};
}

SignedCall set_leverage_call(std::string_view symbol, std::uint32_t leverage) {
    return SignedCall{"POST", "/fapi/v1/leverage",
                      query_of({{"symbol", std::string(symbol)}, {"leverage", std::to_string(leverage)}}),
                      ""};
}

SignedCall cancel_order_call(std::string_view symbol, std::string_view order_id) {
    return SignedCall{"DELETE", std::string(kOrderPath),
                      query_of({{"symbol", std::string(symbol)}, {"orderId", std::string(order_id)}}), ""};
}
Result<PlaceOutcome> read_place_reply(int http_status, std::string_view body) {
    // The HTTP status comes before parsing, so a refusal whose body is not JSON is still quoted in
    // the error. 200 and 299 pass, 300 does not.
    if (http_status < 200 || http_status > 299) {
        return Error{http_error_text(http_status, body, kErrorBodyChars)};
    }
    auto parsed = parse_json(body);
    if (!parsed) return parsed.error();
    const json::value* status = json_member(*parsed, "status");
    if (status == nullptr || !status->is_string()) return Error{"нет status в ответе"};
    PlaceOutcome outcome;
    outcome.status = std::string(status->as_string());
    // status must be filled first, because resting_id reads it from outcome. A missing id is no
    // error, as the venue has already taken the order: "NEW" with orderId 42 gives "42", while
    // "NEW" without a usable id gives an empty order_id.
    outcome.order_id = resting_id(*parsed, outcome.status);
    return outcome;
}

}  // namespace dudovevo::binance
