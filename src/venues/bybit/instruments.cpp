/*
 * Fetches the instrument list of one Bybit category and turns it into instrument rows. The load
 * builds the URL, waits for the HTTP reply and hands the body to the parser, which walks
 * "result"."list" and keeps the elements that pass the market filter. A failed request, unreadable
 * JSON or a missing list ends the load with an error, whereas a kept element that lacks a field
 * gets a fallback value.
 */
#include "venues/bybit/instruments.hpp"

#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "core/venue_id.hpp"
#include "transport/http_client.hpp"
#include "venues/decimal_text.hpp"

namespace dudovevo::bybit {

namespace {

namespace json = boost::json;

// The largest std::uint32_t, which a double holds exactly; clamping to it keeps the later cast
// defined.
constexpr double kMaxLeverage = 4294967295.0;

// A member that is a text; a number or anything else counts as missing.
const json::string* text_member(const json::value* v, std::string_view key) {
    const json::value* m = json_member(v, key);
    // The pointer leads into the parsed tree, so it must not be used after that tree is gone.
    return m && m->is_string() ? &m->get_string() : nullptr;
}

bool member_equals(const json::value& element, std::string_view key, std::string_view expected) {
    const json::string* text = text_member(&element, key);
    return text && *text == expected;
}

std::string member_text(const json::value& element, std::string_view key) {
    const json::string* text = text_member(&element, key);
    return text ? std::string(*text) : std::string();
}

// The whole text must read as a finite decimal number.
std::optional<double> decimal_of(const json::string* text) {
    if (!text) return std::nullopt;
    double value = 0.0;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    // std::from_chars stops at the first character it cannot use, so "10x" is caught by the end
    // check; it also accepts "inf" and "nan", which the finite check turns away.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool kept(const json::value& e, std::string_view category) {
    if (category != "spot" && !member_equals(e, "contractType", "LinearPerpetual")) return false;
    return member_equals(e, "quoteCoin", "USDT") && member_equals(e, "status", "Trading");
}

std::string tick_of(const json::value& e) {
    const json::string* tick = text_member(json_member(&e, "priceFilter"), "tickSize");
    return trim_decimal_text(tick ? std::string_view(*tick) : std::string_view("0.01"));
}

// Spot lists give "basePrecision" where the derivatives give "qtyStep".
std::string step_of(const json::value& e) {
    const json::value* lot = json_member(&e, "lotSizeFilter");
    if (const json::string* step = text_member(lot, "qtyStep")) return trim_decimal_text(*step);
    if (const json::string* precision = text_member(lot, "basePrecision"))
        return trim_decimal_text(*precision);
    // Neither member is a text, so the step falls back to whole units.
    return "1";
}

std::uint32_t max_leverage_of(const json::value& e) {
    const auto leverage = decimal_of(text_member(json_member(&e, "leverageFilter"), "maxLeverage"));
    if (!leverage) return 1;
    // "12.5" becomes 12 because the cast drops the fraction, and "0.5" is raised to 1, so the
    // result is never 0.
    return static_cast<std::uint32_t>(std::clamp(*leverage, 1.0, kMaxLeverage));
}

}  // namespace

std::string instruments_url(std::string_view category) {
    return endpoint(Endpoint::BybitRest) + "/v5/market/instruments-info?category=" + std::string(category) +
           "&limit=1000";
}

std::optional<VenueInstrument> parse_instrument(const json::value& element, std::string_view category) {
    if (!element.is_object() || !kept(element, category)) return std::nullopt;
    VenueInstrument row;
    row.symbol = member_text(element, "symbol");
    row.base = member_text(element, "baseCoin");
    row.tick = tick_of(element);
    row.step = step_of(element);
    // An absent or unreadable minimum becomes 0 and does not drop the row.
    row.min_qty =
        decimal_of(text_member(json_member(&element, "lotSizeFilter"), "minOrderQty")).value_or(0.0);
    row.max_leverage = max_leverage_of(element);
    return row;
}

Result<std::vector<VenueInstrument>> parse_instruments(std::string_view body, std::string_view category) {
    auto doc = parse_json(body);
    if (!doc) return doc.error();
    const json::value* result = json_member(&*doc, "result");
    const json::value* list = json_member(result, "list");
    if (!list || !list->is_array()) return Error{"instruments-info: no list"};
    std::vector<VenueInstrument> rows;
    for (const json::value& element : list->get_array()) {
        if (auto row = parse_instrument(element, category)) rows.push_back(std::move(*row));
    }
    return rows;
}

// The category is taken by value so that the coroutine's own copy is still there for the parse
// after the co_await.
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> load_instruments(std::string category) {
    HttpRequest request;
    request.url = instruments_url(category);
    auto client = http_client_for(stored_id(category == "spot" ? VenueId::BybitSpot : VenueId::BybitLinear));
    auto reply = co_await client->send(std::move(request));
    if (!reply) co_return reply.error();
    co_return parse_instruments(reply->body, category);
}

}  // namespace dudovevo::bybit
