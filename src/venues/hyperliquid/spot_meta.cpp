/*
 * Loads the spot pairs quoted in USDC and works out a price tick and a size step for each. One
 * POST fetches a two-element array: the metadata with its universe and tokens, and the market
 * contexts. The parser joins each universe entry to its base and quote tokens by index and to its
 * context by coin, then derives the tick from the price and the size decimals. The helpers pass
 * null along for missing parts, so an odd reply loses pairs instead of failing.
 */
#include "venues/hyperliquid/spot_meta.hpp"

#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "core/venue_id.hpp"
#include "transport/http_client.hpp"
#include "venues/venue_request.hpp"

namespace dudovevo::hyperliquid {

namespace {

namespace json = boost::json;

const json::array* array_of(const json::value* v) { return v && v->is_array() ? &v->get_array() : nullptr; }

// A null array and an index past the end both give null, so lookups can be chained without a check
// at each step.
const json::value* element_at(const json::array* a, std::size_t i) {
    return a && i < a->size() ? &(*a)[i] : nullptr;
}

std::string text_of(const json::value* v) { return v && v->is_string() ? std::string(v->get_string()) : ""; }

// Token indices count only as non-negative JSON integers; 1.0 or "1" do not.
std::optional<std::uint64_t> index_of(const json::value* v) {
    if (!v) return std::nullopt;
    // Boost.JSON parses an integer as int64 when it fits and as uint64 only above that, so both
    // kinds have to be accepted.
    if (v->is_uint64()) return v->get_uint64();
    if (v->is_int64() && v->get_int64() >= 0) return static_cast<std::uint64_t>(v->get_int64());
    return std::nullopt;
}

// The first token that is an object carrying this "index"; the list's position means nothing.
const json::value* find_by_index(const json::array& tokens, std::uint64_t index) {
    for (const json::value& token : tokens) {
        // A token without a valid index yields nullopt, which never equals a number, so it cannot
        // match even index 0.
        if (token.is_object() && index_of(json_member(token, "index")) == index) return &token;
    }
    return nullptr;
}

// Truncated toward zero and saturated, NaN giving 0.
std::int64_t saturated_int64(double x) {
    if (std::isnan(x)) return 0;
    constexpr double kTop = 9223372036854775808.0;  // 2^63, just past the largest int64
    if (x >= kTop) return std::numeric_limits<std::int64_t>::max();
    // The lower test is strict because -2^63 is itself an int64. Both tests must come before the
    // cast, which is undefined for values out of range.
    if (x < -kTop) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(x);
}

double pow10(std::int64_t exponent) {
    // Narrowing to int needs the clamp first. At either end the power has long since become 0 or
    // infinity, so the clamp does not alter the result.
    const auto e = std::clamp<std::int64_t>(exponent, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max());
    return std::pow(10.0, static_cast<int>(e));
}

// A step of about five significant figures of the price.
double five_figure_step(double price) {
    // Written as a negation so that NaN takes this branch along with zero and negative prices.
    if (!(price > 0.0)) return 1.0;
    // For 23456.7 the logarithm floors to 4, the exponent is 0 and the step 1. For 0.01234 it
    // floors to -2, giving 10^-6.
    const double e = std::floor(std::log10(price)) - 4.0;
    return pow10(std::isnan(e) ? 0 : saturated_int64(e));
}

// fmax already prefers the number over a NaN.
double tick_of(double price, std::int64_t decimals) {
    // Subtracting 8 would overflow for the lowest eight values of int64, so those stay at the
    // minimum.
    const std::int64_t floor_exp = decimals < std::numeric_limits<std::int64_t>::min() + 8
                                       ? std::numeric_limits<std::int64_t>::min()
                                       : decimals - 8;
    // The coarser of the two steps wins. With 5 size decimals the second is 10^-3, so a price of
    // 0.5, whose five-figure step is 10^-5, gets 0.001, while a price of 60000 gets 1.
    return std::fmax(five_figure_step(price), pow10(floor_exp));
}

// By coin first; the position in the universe only when no context names the coin.
const json::value* context_for(const json::array* contexts, std::string_view coin, std::size_t i) {
    if (contexts) {
        for (const json::value& ctx : *contexts) {
            const json::value* c = json_member(ctx, "coin");
            if (c && c->is_string() && c->get_string() == coin) return &ctx;
        }
    }
    return element_at(contexts, i);
}

double price_of(const json::value* ctx) {
    const double mid = json_number(json_member(ctx, "midPx"));
    // The mark price stands in when the mid is not above zero.
    return mid > 0.0 ? mid : json_number(json_member(ctx, "markPx"));
}

}  // namespace

std::vector<SpotPair> parse_spot_meta(const json::value& reply) {
    const json::array* top = array_of(&reply);
    const json::value* meta = element_at(top, 0);
    const json::array* contexts = array_of(element_at(top, 1));
    const json::array* universe = array_of(json_member(meta, "universe"));
    if (!universe) return {};
    static const json::array kNoTokens;
    const json::array* tokens_ptr = array_of(json_member(meta, "tokens"));
    const json::array& tokens = tokens_ptr ? *tokens_ptr : kNoTokens;

    std::vector<SpotPair> pairs;
    for (std::size_t i = 0; i < universe->size(); ++i) {
        const json::value& entry = (*universe)[i];
        const json::array* pair_tokens = array_of(json_member(entry, "tokens"));
        // An index that is missing or not a valid integer counts as token 0, here and for the
        // quote.
        const auto base_index = index_of(element_at(pair_tokens, 0)).value_or(0);
        const auto quote_index = index_of(element_at(pair_tokens, 1)).value_or(0);
        const json::value* base = find_by_index(tokens, base_index);
        const json::value* quote = find_by_index(tokens, quote_index);
        std::string base_name = text_of(json_member(base, "name"));
        if (text_of(json_member(quote, "name")) != "USDC" || base_name.empty()) continue;

        const std::int64_t decimals = saturated_int64(json_number(json_member(base, "szDecimals")));
        std::string coin = text_of(json_member(entry, "name"));
        const double price = price_of(context_for(contexts, coin, i));
        // The lowest int64 has no positive counterpart, so negating it would overflow; the largest
        // value is used instead. Ordinary counts are simply negated: 2 decimals give a step of
        // 0.01.
        const double step = pow10(decimals == std::numeric_limits<std::int64_t>::min()
                                      ? std::numeric_limits<std::int64_t>::max()
                                      : -decimals);
        // Braced initializers run left to right, so the display text is built from base_name
        // before base_name is moved from. Reordering the fields of SpotPair would break this.
        pairs.push_back(SpotPair{base_name + "/USDC", std::move(coin), std::move(base_name),
                                 tick_of(price, decimals), step});
    }
    return pairs;
}

boost::asio::awaitable<Result<std::vector<SpotPair>>> load_spot_meta() {
    VenueRequest request{http_client_for(stored_id(VenueId::HlSpot)), HttpRequest{}};
    request.request.method = "POST";
    request.request.url = endpoint(Endpoint::HyperliquidApi) + "/info";
    request.request.headers = {{"Content-Type", "application/json"}};
    request.request.body = R"({"type":"spotMetaAndAssetCtxs"})";
    auto reply = co_await fetch_json(std::move(request));
    if (!reply) co_return reply.error();
    co_return parse_spot_meta(*reply);
}

}  // namespace dudovevo::hyperliquid
