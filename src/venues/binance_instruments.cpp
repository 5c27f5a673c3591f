/*
 * Loads a venue's exchangeInfo list and turns its tradable symbols into instrument rows. The
 * config's flags are reduced to one Market value, which picks the address, the test a symbol must
 * pass and the way its row is built. load_binance_exchange_info sends the request and leaves the
 * body to parse_binance_exchange_info, which filters and converts in one pass. A new dialect
 * therefore needs a case in kept, row_of and binance_exchange_info_url alike.
 */
#include "venues/binance_instruments.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <charconv>
#include <cstdint>
#include <utility>

#include "core/json.hpp"
#include "net/http_client.hpp"
#include "venues/decimal_text.hpp"

namespace dudovevo {

namespace {

namespace json = boost::json;

// The three dialects of the list; the flags of a row pick one.
enum class Market : std::uint8_t { UsdtFutures, Spot, CoinMargined };

Market market_of(const BinanceFeedConfig& config) {
    // Spot is tested first, so it wins if both flags are set; with neither, the row is a USDT
    // futures venue.
    if (config.is_spot) return Market::Spot;
    if (config.is_coin_margined) return Market::CoinMargined;
    return Market::UsdtFutures;
}

// Strict: a number or a missing member never equals a text.
bool member_equals(const json::value& element, std::string_view key, std::string_view expected) {
    const json::value* v = json_member(&element, key);
    // The type test has to come before get_string, which must not be called on a value of another
    // kind.
    return v && v->is_string() && v->get_string() == expected;
}

std::string member_text(const json::value& element, std::string_view key) {
    const json::value* v = json_member(&element, key);
    return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

// The member of the first filter of that type, whatever its JSON type; null when there is none.
const json::value* filter_member(const json::value& element, std::string_view filter_type,
                                 std::string_view member) {
    const json::value* filters = json_member(&element, "filters");
    if (!filters || !filters->is_array()) return nullptr;
    for (const json::value& filter : filters->get_array()) {
        if (!filter.is_object() || !member_equals(filter, "filterType", filter_type)) continue;
        // The first matching filter ends the search even when it lacks the member; a later filter
        // of the same type is not tried.
        return json_member(&filter, member);
    }
    return nullptr;
}

// The whole text must read as a number; anything else, the empty text included, is 0.
double decimal_or_zero(std::string_view text) {
    double value = 0.0;
    // from_chars takes no leading space or plus sign and stops at the first character it cannot
    // use. "0.001" gives 0.001, while "1x" stops before the end and gives 0; a number out of range
    // also gives 0.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0.0;
}

bool usdt_futures_kept(const json::value& e) {
    // All three must match: a quarterly contract, a halted symbol or a USDC quote is left out.
    return member_equals(e, "contractType", "PERPETUAL") && member_equals(e, "status", "TRADING") &&
           member_equals(e, "quoteAsset", "USDT");
}

bool spot_kept(const json::value& e) {
    // Spot symbols are not contracts, so no contract type is asked for.
    return member_equals(e, "status", "TRADING") && member_equals(e, "quoteAsset", "USDT");
}

// COIN-M reports its state in "contractStatus" and quotes in USD or the coin itself.
bool coin_margined_kept(const json::value& e) {
    return member_equals(e, "contractType", "PERPETUAL") && member_equals(e, "contractStatus", "TRADING");
}

bool kept(Market market, const json::value& e) {
    switch (market) {
        case Market::UsdtFutures: return usdt_futures_kept(e);
        case Market::Spot: return spot_kept(e);
        case Market::CoinMargined: return coin_margined_kept(e);
    }
    // Reached only by a value outside the enum, for which nothing is kept.
    return false;
}

// Shared by USDT futures and spot, whose filters have the same shape; only the leverage differs
// and comes from the caller.
VenueInstrument usdt_row(const json::value& e, std::uint32_t max_leverage) {
    VenueInstrument row;
    row.symbol = member_text(e, "symbol");
    row.base = member_text(e, "baseAsset");
    row.tick = trim_decimal_text(binance_filter_value(e, "PRICE_FILTER", "tickSize"));
    row.step = trim_decimal_text(binance_filter_value(e, "LOT_SIZE", "stepSize"));
    // The minimum is kept as a number, while tick and step stay texts so that their decimal places
    // are not lost; a missing minimum becomes 0.
    row.min_qty = decimal_or_zero(binance_filter_value(e, "LOT_SIZE", "minQty"));
    row.max_leverage = max_leverage;
    return row;
}

// Quantities on COIN-M are whole contracts, so its own step and minimum are not used.
VenueInstrument coin_margined_row(const json::value& e) {
    VenueInstrument row;
    row.symbol = member_text(e, "symbol");
    row.base = member_text(e, "baseAsset");
    const json::value* tick = filter_member(e, "PRICE_FILTER", "tickSize");
    // Only a missing or non-text tick falls back to "0.1"; a text is used whatever it says.
    // filter_member is called directly to tell the two cases apart, since binance_filter_value
    // gives empty text for both a missing and an empty tick.
    row.tick = tick && tick->is_string() ? trim_decimal_text(tick->get_string()) : std::string("0.1");
    row.step = "0.00000001";
    row.min_qty = 0.0;
    row.max_leverage = 125;
    return row;
}

VenueInstrument row_of(Market market, const json::value& e) {
    switch (market) {
        case Market::UsdtFutures: return usdt_row(e, 125);
        // Spot is unleveraged, hence 1.
        case Market::Spot: return usdt_row(e, 1);
        case Market::CoinMargined: return coin_margined_row(e);
    }
    return {};
}

}  // namespace

std::string binance_exchange_info_url(const BinanceFeedConfig& config) {
    switch (market_of(config)) {
        case Market::Spot: return config.rest_base() + "/api/v3/exchangeInfo?permissions=SPOT";
        case Market::CoinMargined: return config.rest_base() + "/dapi/v1/exchangeInfo";
        case Market::UsdtFutures: return config.rest_base() + "/fapi/v1/exchangeInfo";
    }
    return {};
}

std::string binance_filter_value(const json::value& element, std::string_view filter_type,
                                 std::string_view member) {
    const json::value* v = filter_member(element, filter_type, member);
    // A member that is a number gives the empty text as well, so callers see one result for every
    // unusable filter.
    return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

Result<std::vector<VenueInstrument>> parse_binance_exchange_info(const BinanceFeedConfig& config,
                                                                 std::string_view body) {
    auto doc = parse_json(body);
    if (!doc) return doc.error();
    const json::value* symbols = json_member(&*doc, "symbols");
    if (!symbols || !symbols->is_array()) return Error{"exchangeInfo: no symbols"};
    // Worked out once, as the dialect is the same for the whole list.
    const Market market = market_of(config);
    std::vector<VenueInstrument> rows;
    for (const json::value& element : symbols->get_array()) {
        // The test comes first, so rows are built for tradable symbols only. A USDT perpetual with
        // status "TRADING" gives a row, one with "SETTLING" gives none, and a list with no match
        // gives an empty result, not an error.
        if (kept(market, element)) rows.push_back(row_of(market, element));
    }
    return rows;
}

// config is taken by value because the coroutine uses it again after the wait, when a caller's
// temporary could be gone.
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> load_binance_exchange_info(
    BinanceFeedConfig config) {
    HttpRequest request;
    request.url = binance_exchange_info_url(config);
    auto client = http_client_for(stored_id(config.venue));
    // request is given up here; the parse needs only config and the reply's body.
    auto reply = co_await client->send(std::move(request));
    if (!reply) co_return reply.error();
    co_return parse_binance_exchange_info(config, reply->body);
}

}  // namespace dudovevo
