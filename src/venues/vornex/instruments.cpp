/*
 * Loads the futures symbols of Vornex for USDT and USDC and puts them into the shared catalogue.
 * load_instruments drives the work: for each business type it asks the web session first and falls
 * back on fetch_instruments, and either body goes through parse_instruments into one common
 * vector. That vector is then sorted, cut to one row per symbol and handed over in a single
 * replacement. When no row could be read, the catalogue keeps what it had.
 */
#include "venues/vornex/instruments.hpp"

#include <algorithm>
#include <boost/json/value.hpp>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "core/venue_id.hpp"
#include "transport/http_client.hpp"

namespace dudovevo::vornex {

namespace {

namespace json = boost::json;

constexpr std::string_view kSymbolPath = "/capi/v3/basic/symbol/futures";

// Compares with the ASCII blanks directly, so the result does not depend on the C locale, and a
// negative char needs no cast as it would for std::isspace.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The result is a view into the caller's text and must not outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// Only JSON texts count; a number member reads as missing.
std::optional<std::string> text_member(const json::object& o, std::string_view key) {
    const json::value* v = o.if_contains(key);
    if (v == nullptr || !v->is_string()) return std::nullopt;
    return std::string(v->as_string());
}

std::optional<double> parse_decimal(std::string_view text) {
    // strtod needs a terminating zero, which a string_view does not promise, hence the copy.
    const std::string s(trim(text));
    if (s.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // The whole text has to be consumed, so "10x" is refused. The finite test turns away "inf" and
    // "nan" as well as "1e999", which overflows to infinity.
    if (end != s.c_str() + s.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

// Fractions are cut off: "125" gives 125 and "12.9" gives 12. A missing or unreadable text, a
// negative number and anything below 1, such as "0.5", end up at the default of 20.
std::uint32_t leverage_from(const std::optional<std::string>& text) {
    constexpr std::uint32_t kDefault = 20;
    const auto d = text ? parse_decimal(*text) : std::nullopt;
    if (!d) return kDefault;
    // Limits the value to the range of uint32_t first, because converting a double outside that
    // range is undefined behaviour.
    const double limited = std::clamp(*d, 0.0, 4294967295.0);
    const auto value = static_cast<std::uint32_t>(limited);
    return value == 0 ? kDefault : value;
}

}  // namespace

std::vector<std::string> split_price_steps(std::string_view digit_merge) {
    std::vector<std::string> steps;
    std::size_t start = 0;
    // The bound includes size() so that the last piece is handled like the others. For "0.1,1"
    // start runs 0, 4, 6: the pieces are "0.1" and "1", and 6 is past the length of 5. After a
    // trailing comma start equals size(), which substr allows, and the empty piece is dropped.
    while (start <= digit_merge.size()) {
        const auto end = std::min(digit_merge.find(',', start), digit_merge.size());
        const std::string_view piece = trim(digit_merge.substr(start, end - start));
        if (!piece.empty()) steps.emplace_back(piece);
        start = end + 1;
    }
    return steps;
}

void parse_instruments(std::string_view body, std::vector<InstrumentInfo>& rows) {
    const auto doc = parse_json(body);
    if (!doc || !doc->is_object()) return;
    const json::value* data = doc->as_object().if_contains("data");
    if (data == nullptr || !data->is_object()) return;
    const json::value* list = data->as_object().if_contains("futuresSymbol");
    if (list == nullptr || !list->is_array()) return;
    for (const json::value& element : list->as_array()) {
        if (!element.is_object()) continue;
        const json::object& o = element.as_object();
        const auto symbol = text_member(o, "symbolId");
        // The symbol is the key for the later sort and merge, so an element without one cannot
        // become a row.
        if (!symbol) continue;
        // Both stay empty when "baseTokenFutures" is absent or not an object; the row is still
        // added, with a contract size of 1 and the default leverage.
        std::optional<std::string> multiplier;
        std::optional<std::string> leverage;
        if (const json::value* futures = o.if_contains("baseTokenFutures"); futures && futures->is_object()) {
            multiplier = text_member(futures->as_object(), "contractMultiplier");
            leverage = text_member(futures->as_object(), "maxLeverage");
        }
        // A plain double: g++ 12 wrongly warns that an optional one may be used uninitialised.
        const double size = multiplier ? parse_decimal(*multiplier).value_or(0.0) : 0.0;
        // Missing and unreadable multipliers were folded into 0 above, so this one test covers
        // them together with zero and negative ones. It also guards the dereference of multiplier
        // below.
        const bool size_usable = size > 0.0;
        const auto min_qty_text = text_member(o, "minTradeQuantity");
        const auto min_qty = min_qty_text ? parse_decimal(*min_qty_text) : std::nullopt;
        const auto digit_merge = text_member(o, "digitMerge");
        // The quantity step and the contract size come from the same multiplier and fall back
        // together: "0.001" is kept as text for the step and as 0.001 for the size, otherwise they
        // are "1" and 1.0.
        rows.push_back(InstrumentInfo{
            .symbol = *symbol,
            .base = text_member(o, "symbolName").value_or(""),
            .price_steps = digit_merge ? split_price_steps(*digit_merge) : std::vector<std::string>{},
            .qty_step = size_usable ? *multiplier : "1",
            .venue_id = std::string(stored_id(VenueId::Vornex)),
            .min_qty = min_qty.value_or(0.0),
            .contract_size = size_usable ? size : 1.0,
            .max_leverage = leverage_from(leverage),
        });
    }
}

// Takes the text by value, so the coroutine frame owns it for as long as the request is suspended.
boost::asio::awaitable<Result<std::string>> fetch_instruments(std::string business_type) {
    const std::string origin = endpoint(Endpoint::VornexWebOrigin);
    HttpRequest request;
    request.url = endpoint(Endpoint::VornexWebApi) + std::string(kSymbolPath) +
                  "?business_type=" + business_type + "&Platform=";
    request.headers = {
        {"Origin", origin},
        {"Referer", origin + "/"},
        {"platformId", "30"},
        {"channel", "official"},
        {"User-Agent", std::string(kVornexUserAgent)},
    };
    // The venue's client, not a bare one: a user who routes Vornex through a proxy never wants its
    // host reached from the plain address, not even for the public list.
    auto reply = co_await http_client_for(stored_id(VenueId::Vornex))->send(std::move(request));
    if (!reply) co_return reply.error();
    // A transport error was passed on as it came; here a reply that did arrive but has a status
    // outside 2xx becomes an error, so its body never reaches the parser.
    if (reply->status < 200 || reply->status > 299) co_return Error{"HTTP " + status_text(reply->status)};
    co_return std::move(reply->body);
}

boost::asio::awaitable<void> load_instruments(std::shared_ptr<VornexWebAccess> web,
                                              std::shared_ptr<LogBuffer> log,
                                              std::shared_ptr<InstrumentCatalog> catalog) {
    std::vector<InstrumentInfo> rows;
    for (std::string_view business_type : {std::string_view("USDT"), std::string_view("USDC")}) {
        if (web) {
            auto body = co_await web->get_body(kSymbolPath, "&business_type=" + std::string(business_type));
            if (body) {
                parse_instruments(*body, rows);
                // The session has answered for this business type, so the public request, which
                // would fetch the same list again, is left out.
                continue;
            }
        }
        auto body = co_await fetch_instruments(std::string(business_type));
        if (body) parse_instruments(*body, rows);
    }
    // Returns before the replacement, since an empty vector would wipe the rows of an earlier
    // load.
    if (rows.empty()) {
        append_log_line(log, "Vornex symbol list ERROR: could not load");
        co_return;
    }
    // Stability decides which duplicate survives: USDT rows were appended first, so they stay
    // ahead of USDC rows with the same symbol, and std::unique keeps the first of each run. The
    // sort is also what brings equal symbols next to each other.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const InstrumentInfo& a, const InstrumentInfo& b) { return a.symbol < b.symbol; });
    rows.erase(
        std::unique(rows.begin(), rows.end(),
                    [](const InstrumentInfo& a, const InstrumentInfo& b) { return a.symbol == b.symbol; }),
        rows.end());
    // The count is taken after the merge and before the rows are moved away in the next statement.
    append_log_line(log, "инструменты Vornex: " + std::to_string(rows.size()));
    catalog->replace_venue_rows(stored_id(VenueId::Vornex), std::move(rows));
}

}  // namespace dudovevo::vornex
