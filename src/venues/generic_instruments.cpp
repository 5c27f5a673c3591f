/*
 * Loads a venue's instrument list by id and returns it sorted by symbol. Bitfinex, Upbit and
 * Hyperliquid spot have loaders of their own; other ids are looked up in the futures table, then
 * in the spot table, and share one fetch path. A failed fetch returns its error before any reader
 * runs, so callers get a full load or an error.
 */
#include "venues/generic_instruments.hpp"

#include <algorithm>
#include <boost/json/value.hpp>
#include <string_view>
#include <utility>

#include "core/endpoints.hpp"
#include "transport/http_client.hpp"
#include "venues/generic_rows.hpp"
#include "venues/hl_spot_meta.hpp"
#include "venues/venue_request.hpp"

namespace dudovevo {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Rows = std::vector<VenueInstrument>;

VenueRequest request_for(const GenericList& list) {
    const std::string url = endpoint(list.base) + std::string(list.path);
    // An entry without a body takes the plain GET; the rest is for venues that expect a JSON query
    // by POST.
    if (list.post_body.empty()) return venue_get_request(list.venue_id, url);
    VenueRequest out{http_client_for(list.venue_id), HttpRequest{}};
    out.request.method = "POST";
    out.request.url = url;
    out.request.headers = {{"Content-Type", "application/json"}};
    out.request.body = std::string(list.post_body);
    return out;
}

// Byte order, shorter first on a common prefix; equal symbols keep the venue's order.
Rows sorted_by_symbol(Rows rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const VenueInstrument& a, const VenueInstrument& b) { return a.symbol < b.symbol; });
    return rows;
}

// The entry is held by reference across the suspension, so it must outlive the fetch; entries of a
// static table do.
asio::awaitable<Result<Rows>> fetch_one_list(const GenericList& list) {
    auto reply = co_await fetch_json(request_for(list));
    if (!reply) co_return reply.error();
    co_return sorted_by_symbol(list.read(*reply));
}

// The pair configuration first, then every ticker for the prices; either failing ends the load.
asio::awaitable<Result<Rows>> fetch_bitfinex(std::string venue_id, std::string_view conf_path,
                                             Rows (*read)(const json::value&, const json::value&)) {
    const std::string base = endpoint(Endpoint::BitfinexPublicRest);
    auto conf = co_await fetch_json(venue_get_request(venue_id, base + std::string(conf_path)));
    if (!conf) co_return conf.error();
    auto tickers = co_await fetch_json(venue_get_request(venue_id, base + std::string(kBitfinexTickersPath)));
    if (!tickers) co_return tickers.error();
    co_return sorted_by_symbol(read(*conf, *tickers));
}

// The market list, then the tickers of its KRW markets for their prices.
asio::awaitable<Result<Rows>> fetch_upbit() {
    const std::string base = endpoint(Endpoint::UpbitRest);
    auto markets = co_await fetch_json(venue_get_request("upbit_krw", base + std::string(kUpbitMarketsPath)));
    if (!markets) co_return markets.error();
    // These requests cannot run side by side: the tickers path is built from the markets reply.
    auto tickers = co_await fetch_json(venue_get_request("upbit_krw", base + upbit_tickers_path(*markets)));
    if (!tickers) co_return tickers.error();
    co_return sorted_by_symbol(upbit_rows(*tickers));
}

asio::awaitable<Result<Rows>> fetch_hl_spot() {
    auto pairs = co_await load_hl_spot_meta();
    if (!pairs) co_return pairs.error();
    co_return sorted_by_symbol(hl_spot_rows(*pairs));
}

}  // namespace

asio::awaitable<Result<Rows>> fetch_instruments(std::string venue_id) {
    // Bitfinex's two ids share one loader and differ in configuration path and row reader.
    if (venue_id == "bitfinex_perp")
        co_return co_await fetch_bitfinex(venue_id, kBitfinexPerpConfPath, bitfinex_perp_rows);
    if (venue_id == "bitfinex_spot")
        co_return co_await fetch_bitfinex(venue_id, kBitfinexSpotConfPath, bitfinex_spot_rows);
    if (venue_id == "upbit_krw") co_return co_await fetch_upbit();
    if (venue_id == "hl_spot") co_return co_await fetch_hl_spot();
    // The futures table is asked first, so an id present in both tables would load its futures
    // list.
    if (const GenericList* list = find_futures_list(venue_id)) co_return co_await fetch_one_list(*list);
    if (const GenericList* list = find_spot_list(venue_id)) co_return co_await fetch_one_list(*list);
    // An unknown id is an error, not an empty list, so a mistyped venue is not taken for one
    // without instruments.
    co_return Error{venue_id + ": no instrument list"};
}

}  // namespace dudovevo
