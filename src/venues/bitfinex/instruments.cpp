/*
 * Builds the lists of Bitfinex perpetuals and spot pairs from two public REST replies. Each loader
 * hands its venue, configuration path and row reader to fetch_pairs, which fetches the pair
 * configuration, then the tickers, and sorts what the reader returns. The readers keep a pair only
 * when its name fits the market and its ticker has a positive price, since the price step is
 * worked out from that price.
 */
#include "venues/bitfinex/instruments.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_fetch.hpp"
#include "venues/instrument_reading.hpp"
#include "venues/venue_request.hpp"

namespace dudovevo::bitfinex {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

using Rows = std::vector<VenueInstrument>;

constexpr std::string_view kFuturesConfPath = "/v2/conf/pub:info:pair:futures";
constexpr std::string_view kSpotConfPath = "/v2/conf/pub:info:pair";
constexpr std::string_view kTickersPath = "/v2/tickers?symbols=ALL";

// The leverage of a Bitfinex derivative is one over its initial margin; without a margin, 100.
std::uint32_t bitfinex_leverage(double initial_margin) {
    // Written as a negated test so that NaN takes this branch too, along with zero and negative
    // margins.
    if (!(initial_margin > 0.0)) return 100;
    // A margin of 0.05 gives 20 and 0.3 gives 3. The clamp must come before the cast, because
    // converting a double outside the 32-bit range is undefined.
    return static_cast<std::uint32_t>(std::clamp(std::round(1.0 / initial_margin), 0.0, 4294967295.0));
}

// "BTC:USD" splits at the colon; a name without one must be two three-letter codes.
std::optional<std::pair<std::string, std::string>> bitfinex_base_and_quote(const std::string& name) {
    // The colon is looked for first, so codes of other lengths split correctly: "DOGE:USD" gives
    // "DOGE" and "USD".
    if (const std::size_t colon = name.find(':'); colon != std::string::npos)
        return std::pair{name.substr(0, colon), name.substr(colon + 1)};
    if (name.size() != 6) return std::nullopt;
    // The third byte must end a character, or the split would cut one in two.
    if ((static_cast<unsigned char>(name[3]) & 0xC0) == 0x80) return std::nullopt;
    return std::pair{name.substr(0, 3), name.substr(3)};
}

// An awaitable does not start until it is awaited, so conf_path must view text that outlives the
// call; both loaders pass constants.
asio::awaitable<Result<Rows>> fetch_pairs(VenueId venue, std::string_view conf_path,
                                          Rows (*read)(const json::value&, const json::value&)) {
    const std::string base = endpoint(Endpoint::BitfinexPublicRest);
    auto conf = co_await fetch_json(venue_get_request(venue, base + std::string(conf_path)));
    if (!conf) co_return conf.error();
    auto tickers = co_await fetch_json(venue_get_request(venue, base + std::string(kTickersPath)));
    if (!tickers) co_return tickers.error();
    co_return sorted_by_symbol(read(*conf, *tickers));
}

}  // namespace

Rows futures_instrument_rows(const json::value& conf, const json::value& tickers) {
    const auto prices = bitfinex_price_map(tickers);
    Rows rows;
    for (const BitfinexPairEntry& entry : bitfinex_pair_entries(conf)) {
        // "BTCF0:USTF0" passes and becomes symbol "tBTCF0:USTF0" with base "BTC".
        if (!entry.name.ends_with("F0:USTF0") || entry.name.starts_with("TEST")) continue;
        const auto price = prices.find("t" + entry.name);
        // A pair without a ticker, or with a zero or NaN price, is left out: five_figure_step
        // needs a real price.
        if (price == prices.end() || !(price->second > 0.0)) continue;
        VenueInstrument row = instrument_row("t" + entry.name, without_trailing(entry.name, "F0:USTF0"),
                                             five_figure_step(price->second), 0.0, entry.info_number(3), 1.0,
                                             bitfinex_leverage(entry.info_number(8)));
        row.step = "0.00000001";
        rows.push_back(std::move(row));
    }
    return rows;
}

Rows spot_instrument_rows(const json::value& conf, const json::value& tickers) {
    const auto prices = bitfinex_price_map(tickers);
    Rows rows;
    for (const BitfinexPairEntry& entry : bitfinex_pair_entries(conf)) {
        auto split = bitfinex_base_and_quote(entry.name);
        // The quote test also keeps derivatives out, as "BTCF0:USTF0" splits to the quote "USTF0".
        if (!split || (split->second != "USD" && split->second != "UST")) continue;
        const auto price = prices.find("t" + entry.name);
        if (price == prices.end() || !(price->second > 0.0)) continue;
        // The base can be moved out because the split is not read again; spot rows get a fixed
        // leverage of 1.
        VenueInstrument row =
            instrument_row("t" + entry.name, std::move(split->first), five_figure_step(price->second), 0.0,
                           entry.info_number(3), 1.0, 1);
        row.step = "0.00000001";
        rows.push_back(std::move(row));
    }
    return rows;
}

asio::awaitable<Result<Rows>> load_futures_instruments() {
    return fetch_pairs(VenueId::BitfinexPerp, kFuturesConfPath, futures_instrument_rows);
}

asio::awaitable<Result<Rows>> load_spot_instruments() {
    return fetch_pairs(VenueId::BitfinexSpot, kSpotConfPath, spot_instrument_rows);
}

}  // namespace dudovevo::bitfinex
