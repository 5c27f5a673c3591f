/*
 * Turns the spot market lists of the generic venues into instrument rows, with one reader per
 * reply format. For a venue whose list is a single request, find_spot_list gives the path to ask
 * and the function that reads the parsed reply. Bitfinex and UpBit combine two requests, so they
 * stand outside that table with functions of their own, and hl_spot_rows starts from pairs that
 * are already parsed. Readers leave out a market by giving no row for it and otherwise keep the
 * order of the reply. Nothing is kept between calls.
 */
#include <algorithm>
#include <array>
#include <boost/json/array.hpp>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/generic_rows.hpp"
#include "venues/instrument_reading.hpp"
#include "venues/upbit_markets.hpp"

namespace dudovevo {

namespace {

namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

// The quote is judged by the ending of the symbol: "BTC-USDT" passes and leaves the base "BTC",
// while "BTC-USDC" is dropped. The last argument is the leverage, fixed at 1 because none is read
// from the entry.
Rows bingx_spot_rows(const json::value& reply) {
    return rows_at(reply, {"data", "symbols"}, [](const json::value& e) -> Row {
        const std::string symbol = key_text(e, "symbol");
        if (key_number(e, "status") != 1.0 || !symbol.ends_with("-USDT")) return std::nullopt;
        return instrument_row(symbol, without_trailing(symbol, "-USDT"), key_number(e, "tickSize"),
                              key_number(e, "stepSize"), key_number(e, "minQty"), 1.0, 1);
    });
}

// The precision fields count decimals rather than give a step, so they go through decimal_step,
// where tick sizes of other venues are read with key_number.
Rows bitget_spot_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        if (!key_is(e, "status", "online") || !key_is(e, "quoteCoin", "USDT")) return std::nullopt;
        return instrument_row(key_text(e, "symbol"), key_text(e, "baseCoin"),
                              decimal_step(e, "pricePrecision"), decimal_step(e, "quantityPrecision"),
                              key_number(e, "minTradeAmount"), 1.0, 1);
    });
}

// The ticker of every KRW coin sits under its name beside a "date" member.
Rows bithumb_rows(const json::value& reply) {
    // The entries carry no symbol field, so the coin's member name supplies both symbol and base:
    // "BTC" becomes "BTC_KRW" with base "BTC".
    Rows rows;
    for (const auto& [name, ticker] : members_by_name(reply, "data")) {
        if (name == "date") continue;
        // No price step is read from the ticker; it follows from the closing price, so a coin at
        // 1,500 won gets a step of 1.
        VenueInstrument row =
            instrument_row(std::string(name) + "_KRW", std::string(name),
                           krw_price_step(key_number(*ticker, "closing_price")), 0.0, 0.0, 1.0, 1);
        // Written as text over the 0.0 passed above, since the quantity step is a fixed value here
        // and not one from the reply.
        row.step = "0.0001";
        rows.push_back(std::move(row));
    }
    return rows;
}

// The one table reader besides Kraken's that accepts two quotes, so a base can appear once against
// USD and once against USDT. The quantity tick serves as the minimum quantity too.
Rows cdc_spot_rows(const json::value& reply) {
    return rows_at(reply, {"result", "data"}, [](const json::value& e) -> Row {
        if (!key_is(e, "inst_type", "CCY_PAIR") || !key_flag(e, "tradable")) return std::nullopt;
        if (!key_is(e, "quote_ccy", "USD") && !key_is(e, "quote_ccy", "USDT")) return std::nullopt;
        return instrument_row(key_text(e, "symbol"), key_text(e, "base_ccy"),
                              key_number(e, "price_tick_size"), key_number(e, "qty_tick_size"),
                              key_number(e, "qty_tick_size"), 1.0,
                              leverage_limit(key_number(e, "max_leverage")));
    });
}

Rows gate_spot_rows(const json::value& reply) {
    return rows_at(reply, {}, [](const json::value& e) -> Row {
        if (!key_is(e, "trade_status", "tradable") || !key_is(e, "quote", "USDT")) return std::nullopt;
        return instrument_row(key_text(e, "id"), key_text(e, "base"), decimal_step(e, "precision"),
                              decimal_step(e, "amount_precision"), key_number(e, "min_base_amount"), 1.0, 1);
    });
}

// The symbol stays in the venue's lower case, as in "btcusdt", and only the base is raised to
// "BTC". The field "tap" gives both the quantity step and the minimum.
Rows htx_spot_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        if (!key_is(e, "state", "online") || !key_is(e, "qc", "usdt")) return std::nullopt;
        return instrument_row(key_text(e, "sc"), upper_case(key_text(e, "bc")), decimal_step(e, "tpp"),
                              decimal_step(e, "tap"), decimal_step(e, "tap"), 1.0, 1);
    });
}

// Kraken still names bitcoin and dogecoin by their old codes.
std::string kraken_base(std::string base) {
    // Both codes must be replaced before the symbol is built, because the symbol is put together
    // from the base returned here.
    if (base == "XBT") return "BTC";
    if (base == "XDG") return "DOGE";
    return base;
}

// The pairs are members of "result" keyed by Kraken's own pair names, which are not used.
Rows kraken_spot_rows(const json::value& reply) {
    // A pair named "XBT/USD" in "wsname" ends as symbol "BTC/USD" with base "BTC". A pair without
    // a slash there is skipped, as neither base nor quote could be told apart.
    Rows rows;
    for (const auto& [name, pair] : members_by_name(reply, "result")) {
        const std::string wsname = key_text(*pair, "wsname");
        const std::size_t slash = wsname.find('/');
        if (slash == std::string::npos) continue;
        const std::string quote = wsname.substr(slash + 1);
        if ((quote != "USDT" && quote != "USD") || !key_is(*pair, "status", "online")) continue;
        std::string base = kraken_base(wsname.substr(0, slash));
        // The base is copied into the row after it has served to build the symbol. The price step
        // is read as it stands, while the lot step comes from a count of decimals.
        rows.push_back(instrument_row(base + "/" + quote, base, key_number(*pair, "tick_size"),
                                      decimal_step(*pair, "lot_decimals"), key_number(*pair, "ordermin"), 1.0,
                                      1));
    }
    return rows;
}

Rows kucoin_spot_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        if (!key_is(e, "quoteCurrency", "USDT") || !key_flag(e, "enableTrading")) return std::nullopt;
        return instrument_row(key_text(e, "symbol"), key_text(e, "baseCurrency"),
                              key_number(e, "priceIncrement"), key_number(e, "baseIncrement"),
                              key_number(e, "baseMinSize"), 1.0, 1);
    });
}

// The suffix is the only filter, and it is matched in lower case: "btc_usdt" gives the base "BTC"
// and keeps its symbol unchanged.
Rows lbank_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        const std::string symbol = key_text(e, "symbol");
        if (!symbol.ends_with("_usdt")) return std::nullopt;
        return instrument_row(symbol, upper_case(without_trailing(symbol, "_usdt")),
                              decimal_step(e, "priceAccuracy"), decimal_step(e, "quantityAccuracy"),
                              key_number(e, "minTranQua"), 1.0, 1);
    });
}

Rows okx_spot_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        if (!key_is(e, "state", "live") || !key_is(e, "quoteCcy", "USDT")) return std::nullopt;
        // The base is cut from the id, so "BTC-USDT" gives "BTC". Leverage is taken from the entry
        // through leverage_limit instead of being fixed at 1.
        const std::string id = key_text(e, "instId");
        return instrument_row(id, up_to_first(id, '-'), key_number(e, "tickSz"), key_number(e, "lotSz"),
                              key_number(e, "minSz"), 1.0, leverage_limit(key_number(e, "lever")));
    });
}

Rows whitebit_spot_rows(const json::value& reply) {
    return rows_at(reply, {}, [](const json::value& e) -> Row {
        if (!key_is(e, "type", "spot") || !key_is(e, "money", "USDT") || !key_flag(e, "tradesEnabled"))
            return std::nullopt;
        return instrument_row(key_text(e, "name"), key_text(e, "stock"), key_number(e, "tickSize"),
                              key_number(e, "stepSize"), key_number(e, "minAmount"), 1.0, 1);
    });
}

// Quote and base come in lower case, hence the comparison with "usdt" and the raised base. The
// quantity precision gives both the step and the minimum.
Rows xt_spot_rows(const json::value& reply) {
    return rows_at(reply, {"result", "symbols"}, [](const json::value& e) -> Row {
        if (!key_is(e, "quoteCurrency", "usdt") || !key_flag(e, "tradingEnabled")) return std::nullopt;
        return instrument_row(key_text(e, "symbol"), upper_case(key_text(e, "baseCurrency")),
                              decimal_step(e, "pricePrecision"), decimal_step(e, "quantityPrecision"),
                              decimal_step(e, "quantityPrecision"), 1.0, 1);
    });
}

// Each entry ties an id to its request and its reader, so a new one-request venue needs a reader
// above and a line here. The fourth field is empty throughout, which makes these requests GETs.
constexpr std::array kSpotLists = {
    GenericList{"bingx_spot", Endpoint::BingxRest, "/openApi/spot/v1/common/symbols", "", bingx_spot_rows},
    GenericList{"bitget_spot", Endpoint::BitgetRest, "/api/v2/spot/public/symbols", "", bitget_spot_rows},
    GenericList{"bithumb_krw", Endpoint::BithumbRest, "/public/ticker/ALL_KRW", "", bithumb_rows},
    GenericList{"cdc_spot", Endpoint::CdcRest, "/exchange/v1/public/get-instruments", "", cdc_spot_rows},
    GenericList{"gate_spot", Endpoint::GateRest, "/api/v4/spot/currency_pairs", "", gate_spot_rows},
    GenericList{"htx_spot", Endpoint::HtxSpotRest, "/v2/settings/common/symbols", "", htx_spot_rows},
    GenericList{"kraken_spot", Endpoint::KrakenSpotRest, "/0/public/AssetPairs", "", kraken_spot_rows},
    GenericList{"kucoin_spot", Endpoint::KucoinSpotRest, "/api/v2/symbols", "", kucoin_spot_rows},
    GenericList{"lbank_spot", Endpoint::LbankRest, "/v2/accuracy.do", "", lbank_rows},
    GenericList{"okx_spot", Endpoint::OkxRest, "/api/v5/public/instruments?instType=SPOT", "", okx_spot_rows},
    GenericList{"whitebit_spot", Endpoint::WhitebitRest, "/api/v4/public/markets", "", whitebit_spot_rows},
    GenericList{"xt_spot", Endpoint::XtSpotRest, "/v4/public/symbol", "", xt_spot_rows},
};

// "BTC:USD" splits at the colon; a name without one must be two three-letter codes.
std::optional<std::pair<std::string, std::string>> bitfinex_base_and_quote(const std::string& name) {
    // The first colon decides, whatever the lengths of the two sides: "DOGE:USD" gives "DOGE" and
    // "USD".
    if (const std::size_t colon = name.find(':'); colon != std::string::npos)
        return std::pair{name.substr(0, colon), name.substr(colon + 1)};
    // Without a colon only a split after three bytes is possible, so "BTCUSD" gives "BTC" and
    // "USD" and a name of any other length is refused.
    if (name.size() != 6) return std::nullopt;
    // The third byte must end a character, or the split would cut one in two.
    if ((static_cast<unsigned char>(name[3]) & 0xC0) == 0x80) return std::nullopt;
    return std::pair{name.substr(0, 3), name.substr(3)};
}

// The steps the exchange allows for KRW prices, from the dearest coins down.
struct KrwBand {
    // Lowest price of the band, itself included.
    double from;
    double step;
};
// The order from high to low matters, since the first band whose start is reached wins. With the
// lowest band first, every price from 1 up would get the step 0.001.
constexpr std::array kKrwBands = {
    KrwBand{2'000'000, 1000}, KrwBand{1'000'000, 500}, KrwBand{500'000, 100},
    KrwBand{100'000, 50},     KrwBand{10'000, 10},     KrwBand{1'000, 1},
    KrwBand{100, 0.1},        KrwBand{10, 0.01},       KrwBand{1, 0.001},
};
// For prices below 1, the start of the lowest band.
constexpr double kKrwSmallestStep = 0.0001;

// Market names go into the query as they are, so one holding "&", "#", "," or a blank could change
// the request; such a name is left out. UpBit's own names are letters, digits and "-".
bool is_plain_market(std::string_view market) {
    // The ranges are spelled out in ASCII, so the check does not depend on the locale and a byte
    // of a multi-byte character fails it.
    return std::all_of(market.begin(), market.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.';
    });
}

}  // namespace

// The match is exact and case-sensitive. The pointer leads into the constant table, so it stays
// valid for the whole run and the caller must not free it.
const GenericList* find_spot_list(std::string_view venue_id) {
    const auto it = std::find_if(kSpotLists.begin(), kSpotLists.end(),
                                 [&](const GenericList& list) { return list.venue_id == venue_id; });
    return it == kSpotLists.end() ? nullptr : &*it;
}

double krw_price_step(double price) {
    // A price of 1,500,000 misses the first band and takes 500 from the second; exactly 100 takes
    // 0.1. Zero, negative and NaN prices reach no band and fall through to the smallest step.
    for (const KrwBand& band : kKrwBands) {
        if (price >= band.from) return band.step;
    }
    return kKrwSmallestStep;
}

std::vector<VenueInstrument> bitfinex_spot_rows(const json::value& conf, const json::value& tickers) {
    // Prices are gathered first so that each configured pair can be looked up by its ticker
    // symbol.
    const auto prices = bitfinex_price_map(tickers);
    Rows rows;
    for (const BitfinexPairEntry& entry : bitfinex_pair_entries(conf)) {
        auto split = bitfinex_base_and_quote(entry.name);
        // "UST" is Bitfinex's code for Tether, so both dollar quotes are kept.
        if (!split || (split->second != "USD" && split->second != "UST")) continue;
        const auto price = prices.find("t" + entry.name);
        // The price step is derived from the last price, so a pair without a ticker is left out.
        // The negated comparison also drops NaN, which "<= 0.0" would let through.
        if (price == prices.end() || !(price->second > 0.0)) continue;
        VenueInstrument row =
            instrument_row("t" + entry.name, std::move(split->first), five_figure_step(price->second), 0.0,
                           entry.info_number(3), 1.0, 1);
        row.step = "0.00000001";
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string upbit_tickers_path(const json::value& markets) {
    std::string path = "/v1/ticker?markets=";
    bool first = true;
    for (const std::string& market : upbit_krw_markets(markets)) {
        if (!is_plain_market(market)) continue;
        // The comma depends on a name having been added, not on the loop position, so a skipped
        // first market leaves no stray comma. If no market is kept, the path ends at "markets=".
        if (!first) path += ',';
        path += market;
        first = false;
    }
    return path;
}

std::vector<VenueInstrument> upbit_rows(const json::value& tickers) {
    // No quote filter is applied here: the KRW choice was made when upbit_tickers_path built the
    // request. "KRW-BTC" stays the symbol and yields the base "BTC".
    return rows_at(tickers, {}, [](const json::value& e) -> Row {
        const std::string market = key_text(e, "market");
        VenueInstrument row = instrument_row(market, without_leading(market, "KRW-"),
                                             krw_price_step(key_number(e, "trade_price")), 0.0, 0.0, 1.0, 1);
        row.step = "0.00000001";
        return row;
    });
}

std::vector<VenueInstrument> hl_spot_rows(const std::vector<HlSpotPair>& pairs) {
    Rows rows;
    rows.reserve(pairs.size());
    for (const HlSpotPair& pair : pairs) {
        // The step fills the minimum quantity as well, and every pair given becomes a row.
        rows.push_back(instrument_row(pair.display, pair.base_name, pair.tick, pair.step, pair.step, 1.0, 1));
    }
    return rows;
}

}  // namespace dudovevo
