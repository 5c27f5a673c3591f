/*
 * Loads the instruments with two requests that depend on each other: the names in the market list
 * form the path of the ticker request, and the ticker prices set the price steps. Rows are built
 * from the tickers alone, so a market without a ticker gives no row.
 */
#include "venues/upbit/instruments.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"
#include "venues/upbit/markets.hpp"
#include "venues/venue_request.hpp"

namespace dudovevo::upbit {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

constexpr std::string_view kMarketsPath = "/v1/market/all";

// Market names go into the query as they are, so one holding "&", "#", "," or a blank could change
// the request; such a name is left out. UpBit's own names are letters, digits and "-".
bool is_plain_market(std::string_view market) {
    return std::all_of(market.begin(), market.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.';
    });
}

}  // namespace

// KRW-BTC, KRW-A&B and KRW-ETH give "/v1/ticker?markets=KRW-BTC,KRW-ETH". `first` is cleared by an
// accepted name, not by a skipped one, so no comma can lead the list.
std::string tickers_path(const json::value& markets) {
    std::string path = "/v1/ticker?markets=";
    bool first = true;
    for (const std::string& market : krw_markets(markets)) {
        if (!is_plain_market(market)) continue;
        if (!first) path += ',';
        path += market;
        first = false;
    }
    return path;
}

Rows instrument_rows(const json::value& tickers) {
    return rows_at(tickers, {}, [](const json::value& e) -> Row {
        const std::string market = key_text(e, "market");
        // The price step follows from the trade price in this reply, so it is a snapshot and can
        // go stale as the price moves.
        VenueInstrument row = instrument_row(market, without_leading(market, "KRW-"),
                                             krw_price_step(key_number(e, "trade_price")), 0.0, 0.0, 1.0, 1);
        row.step = "0.00000001";
        return row;
    });
}

asio::awaitable<Result<Rows>> load_instruments() {
    const std::string base = endpoint(Endpoint::UpbitRest);
    auto markets =
        co_await fetch_json(venue_get_request(VenueId::UpbitKrw, base + std::string(kMarketsPath)));
    // Has to come before the ticker request, which reads the market list out of this result.
    if (!markets) co_return markets.error();
    auto tickers = co_await fetch_json(venue_get_request(VenueId::UpbitKrw, base + tickers_path(*markets)));
    if (!tickers) co_return tickers.error();
    co_return sorted_by_symbol(instrument_rows(*tickers));
}

}  // namespace dudovevo::upbit
