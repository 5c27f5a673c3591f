/*
 * Turns the futures instrument lists of many venues into VenueInstrument rows of one shape.
 * find_futures_list picks a table entry by venue id; the entry holds where to fetch and which
 * reader to run on the parsed reply. A reader names the keys leading to the array and maps an
 * element to a row, or to nullopt to leave it out. Where a venue counts in contracts, size step
 * and minimum are multiplied by the contract size, which is passed along too. Bitfinex stands
 * outside the table because its rows need two replies.
 */
#include <algorithm>
#include <array>
#include <boost/json/array.hpp>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/generic_rows.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo {

namespace {

namespace json = boost::json;

using Row = std::optional<VenueInstrument>;
using Rows = std::vector<VenueInstrument>;

// Keeps a zero or missing step from printing as "0".
constexpr double kApexStepFloor = 1e-10;

Rows apex_rows(const json::value& reply) {
    return rows_at(reply, {"data", "contractConfig", "perpetualContract"}, [](const json::value& e) -> Row {
        if (!key_flag(e, "enableTrade")) return std::nullopt;
        // Both steps go through the floor: 0.5 stays 0.5, while 0 becomes 1e-10. The minimum size
        // is passed on without one.
        return instrument_row(key_text(e, "crossSymbolName"), key_text(e, "baseTokenId"),
                              std::fmax(key_number(e, "tickSize"), kApexStepFloor),
                              std::fmax(key_number(e, "stepSize"), kApexStepFloor),
                              key_number(e, "minOrderSize"), 1.0,
                              leverage_limit(key_number(e, "displayMaxLeverage")));
    });
}

Rows bingx_swap_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        const std::string symbol = key_text(e, "symbol");
        // The suffix test also guards the base below, which is the symbol with "-USDT" cut off:
        // "BTC-USDT" gives "BTC". The leverage is a fixed 125, not read from the reply.
        if (key_number(e, "status") != 1.0 || !symbol.ends_with("-USDT")) return std::nullopt;
        return instrument_row(symbol, without_trailing(symbol, "-USDT"), decimal_step(e, "pricePrecision"),
                              decimal_step(e, "quantityPrecision"), key_number(e, "tradeMinQuantity"), 1.0,
                              125);
    });
}

Rows bitget_usdt_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        if (!key_is(e, "symbolStatus", "normal")) return std::nullopt;
        // priceEndStep multiplies the step of the last price place: a place step of 0.1 with
        // priceEndStep 5 gives a tick of 0.5. The lower bound of 1 keeps a missing or zero end
        // step from making the tick 0.
        const double tick = decimal_step(e, "pricePlace") * std::fmax(key_number(e, "priceEndStep"), 1.0);
        // The coarser of the two size rules wins: sizeMultiplier 0.01 against a place step of
        // 0.001 gives 0.01.
        const double step = std::fmax(key_number(e, "sizeMultiplier"), decimal_step(e, "volumePlace"));
        return instrument_row(key_text(e, "symbol"), key_text(e, "baseCoin"), tick, step,
                              key_number(e, "minTradeNum"), 1.0, leverage_limit(key_number(e, "maxLever")));
    });
}

Rows bitunix_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        if (!key_is(e, "symbolStatus", "OPEN") || !key_is(e, "quote", "USDT")) return std::nullopt;
        // The precisions are counts of decimals: quotePrecision shapes the price step,
        // basePrecision the size step.
        return instrument_row(key_text(e, "symbol"), key_text(e, "base"), decimal_step(e, "quotePrecision"),
                              decimal_step(e, "basePrecision"), key_number(e, "minTradeVolume"), 1.0,
                              leverage_limit(key_number(e, "maxLeverage")));
    });
}

Rows blofin_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        if (!key_is(e, "state", "live") || !key_is(e, "quoteCurrency", "USDT")) return std::nullopt;
        // lotSize and minSize count contracts, so both are scaled: lotSize 0.1 with contractValue
        // 0.001 gives a step of 0.0001. Scaling one without the other would leave step and minimum
        // in different units.
        const double c = key_number(e, "contractValue");
        return instrument_row(key_text(e, "instId"), key_text(e, "baseCurrency"), key_number(e, "tickSize"),
                              key_number(e, "lotSize") * c, key_number(e, "minSize") * c, c,
                              leverage_limit(key_number(e, "maxLeverage")));
    });
}

Rows cdc_perp_rows(const json::value& reply) {
    return rows_at(reply, {"result", "data"}, [](const json::value& e) -> Row {
        if (!key_is(e, "inst_type", "PERPETUAL_SWAP") || !key_flag(e, "tradable")) return std::nullopt;
        // USD and USDT quotes both pass, unlike the readers that accept USDT alone.
        if (!key_is(e, "quote_ccy", "USD") && !key_is(e, "quote_ccy", "USDT")) return std::nullopt;
        // qty_tick_size serves as step and as minimum, so the smallest order is one step.
        return instrument_row(key_text(e, "symbol"), key_text(e, "base_ccy"),
                              key_number(e, "price_tick_size"), key_number(e, "qty_tick_size"),
                              key_number(e, "qty_tick_size"), 1.0,
                              leverage_limit(key_number(e, "max_leverage")));
    });
}

Rows gate_usdt_rows(const json::value& reply) {
    // The empty key path takes the reply itself as the array.
    return rows_at(reply, {}, [](const json::value& e) -> Row {
        if (key_flag(e, "in_delisting")) return std::nullopt;
        const std::string name = key_text(e, "name");
        // Gate orders count whole contracts, so the multiplier is itself the size step: 0.0001
        // with order_size_min 1 makes step and minimum both 0.0001. The base is the name up to the
        // underscore, "BTC" of "BTC_USDT".
        const double c = key_number(e, "quanto_multiplier");
        return instrument_row(name, up_to_first(name, '_'), key_number(e, "order_price_round"), c,
                              key_number(e, "order_size_min") * c, c,
                              leverage_limit(key_number(e, "leverage_max")));
    });
}

Rows grvt_rows(const json::value& reply) {
    return rows_at(reply, {"result"}, [](const json::value& e) -> Row {
        // No active flag is tested here, because the request body in the table already asks for
        // active instruments. min_size doubles as the size step, and the leverage is a fixed 50.
        if (!key_is(e, "kind", "PERPETUAL")) return std::nullopt;
        return instrument_row(key_text(e, "instrument"), key_text(e, "base"), key_number(e, "tick_size"),
                              key_number(e, "min_size"), key_number(e, "min_size"), 1.0, 50);
    });
}

Rows htx_linear_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        if (key_number(e, "contract_status") != 1.0) return std::nullopt;
        // One contract is step, minimum and contract size at once: a contract_size of 0.001 fills
        // all three arguments with 0.001.
        const double c = key_number(e, "contract_size");
        return instrument_row(key_text(e, "contract_code"), key_text(e, "symbol"),
                              key_number(e, "price_tick"), c, c, c, 100);
    });
}

// [meta, contexts]: the contexts stand at the same positions as the universe's coins.
Rows hyperliquid_rows(const json::value& reply) {
    Rows rows;
    // A reply that is no array, is empty or lacks the universe gives no rows and no error. Missing
    // contexts are tolerated; the coins are then listed without a price.
    if (!reply.is_array()) return rows;
    const json::array& parts = reply.get_array();
    const json::array* universe = parts.empty() ? nullptr : array_at(parts[0], {"universe"});
    if (!universe) return rows;
    const json::array* contexts = parts.size() > 1 ? array_at(parts[1], {}) : nullptr;
    // The index must keep counting over delisted coins, since the contexts are looked up by the
    // same i. Filtering the universe first would pair coins with other coins' prices.
    for (std::size_t i = 0; i < universe->size(); ++i) {
        const json::value& e = (*universe)[i];
        if (key_flag(e, "isDelisted")) continue;
        // szDecimals sets both steps: with 5, the size step is 10^-5 and the price exponent 5 - 6
        // = -1, so the tick is at least 0.1. The comparison before subtracting 6 prevents signed
        // overflow near the lowest int64, which would be undefined behaviour.
        const std::int64_t decimals = truncated_count(key_number(e, "szDecimals"));
        const double price = contexts && i < contexts->size() ? key_number((*contexts)[i], "markPx") : 0.0;
        // The tick is the larger of this step and the decimal limit, as a price must satisfy both.
        // Without a positive price this part is 1.
        const double figures = price > 0.0 ? five_figure_step(price) : 1.0;
        // Prices carry at most six decimals less the size decimals.
        const std::int64_t floor_exponent =
            decimals < std::numeric_limits<std::int64_t>::min() + 6 ? decimals : decimals - 6;
        const double size_step = pow10_negated(decimals);
        const std::string name = key_text(e, "name");
        rows.push_back(instrument_row(name, name, std::fmax(figures, pow10_of(floor_exponent)), size_step,
                                      size_step, 1.0, leverage_limit(key_number(e, "maxLeverage"))));
    }
    return rows;
}

// Only the flexible perpetuals (PF_); the fixed-maturity contracts have other prefixes.
Rows kraken_perp_rows(const json::value& reply) {
    return rows_at(reply, {"instruments"}, [](const json::value& e) -> Row {
        const std::string symbol = key_text(e, "symbol");
        if (!symbol.starts_with("PF_") || !key_flag(e, "tradeable")) return std::nullopt;
        // "PF_XBTUSD" loses its prefix to "XBTUSD", then its suffix to "XBT", and ends as "BTC".
        // The rename comes last and touches the base alone; the symbol stays as listed.
        const std::string base =
            replace_all(without_trailing(without_leading(symbol, "PF_"), "USD"), "XBT", "BTC");
        const double step = decimal_step(e, "contractValueTradePrecision");
        return instrument_row(symbol, base, key_number(e, "tickSize"), step, step, 1.0, 50);
    });
}

Rows kucoin_usdt_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        if (!key_is(e, "quoteCurrency", "USDT") || !key_is(e, "status", "Open")) return std::nullopt;
        const double c = key_number(e, "multiplier");
        // lotSize counts contracts and is taken as at least 1, so a missing one with multiplier
        // 0.001 still gives 0.001 and not 0. The result is also the minimum.
        const double step = std::fmax(key_number(e, "lotSize"), 1.0) * c;
        return instrument_row(key_text(e, "symbol"), replace_all(key_text(e, "baseCurrency"), "XBT", "BTC"),
                              key_number(e, "tickSize"), step, step, c,
                              leverage_limit(key_number(e, "maxLeverage")));
    });
}

Rows lighter_rows(const json::value& reply) {
    return rows_at(reply, {"order_books"}, [](const json::value& e) -> Row {
        if (!key_is(e, "market_type", "perp") || !key_is(e, "status", "active")) return std::nullopt;
        // The symbol is used for the base as well. Price and size steps come from decimal counts,
        // while the minimum is already an amount in the base coin.
        const std::string symbol = key_text(e, "symbol");
        return instrument_row(symbol, symbol, decimal_step(e, "supported_price_decimals"),
                              decimal_step(e, "supported_size_decimals"), key_number(e, "min_base_amount"),
                              1.0, 50);
    });
}

// MEXC and Ourbit share one contract list format; a missing "state" reads as 0, which is "enabled".
Rows mexc_style_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        if (!key_is(e, "quoteCoin", "USDT") || key_number(e, "state") != 0.0) return std::nullopt;
        // volUnit is held to at least one contract before scaling, minVol is not: with
        // contractSize 0.0001, a volUnit of 0 and minVol 2, the step is 0.0001 and the minimum
        // 0.0002.
        const double c = key_number(e, "contractSize");
        return instrument_row(key_text(e, "symbol"), key_text(e, "baseCoin"), key_number(e, "priceUnit"),
                              std::fmax(key_number(e, "volUnit"), 1.0) * c, key_number(e, "minVol") * c, c,
                              leverage_limit(key_number(e, "maxLeverage")));
    });
}

Rows okx_swap_rows(const json::value& reply) {
    return rows_at(reply, {"data"}, [](const json::value& e) -> Row {
        if (!key_is(e, "state", "live") || !key_is(e, "settleCcy", "USDT") || !key_is(e, "ctType", "linear"))
            return std::nullopt;
        const std::string id = key_text(e, "instId");
        // Lot and minimum count contracts: lotSz 0.1 with ctVal 0.01 gives a step of 0.001. The
        // base is the id up to its first dash, "BTC" of "BTC-USDT-SWAP".
        const double c = key_number(e, "ctVal");
        return instrument_row(id, up_to_first(id, '-'), key_number(e, "tickSz"), key_number(e, "lotSz") * c,
                              key_number(e, "minSz") * c, c, leverage_limit(key_number(e, "lever")));
    });
}

Rows orangex_rows(const json::value& reply) {
    return rows_at(reply, {"result"}, [](const json::value& e) -> Row {
        if (!key_flag(e, "is_active") || !key_is(e, "kind", "perpetual")) return std::nullopt;
        const std::string name = key_text(e, "instrument_name");
        // Step and minimum come from two different keys here, min_trade_amount and min_qty, with
        // no rule tying one to the other.
        return instrument_row(name, up_to_first(name, '-'), key_number(e, "tick_size"),
                              key_number(e, "min_trade_amount"), key_number(e, "min_qty"), 1.0,
                              leverage_limit(key_number(e, "leverage")));
    });
}

Rows phemex_rows(const json::value& reply) {
    return rows_at(reply, {"data", "perpProductsV2"}, [](const json::value& e) -> Row {
        if (!key_is(e, "status", "Listed") || !key_is(e, "settleCurrency", "USDT")) return std::nullopt;
        // qtyStepSize is passed twice, so the minimum equals one step.
        return instrument_row(key_text(e, "symbol"), key_text(e, "baseCurrency"), key_number(e, "tickSize"),
                              key_number(e, "qtyStepSize"), key_number(e, "qtyStepSize"), 1.0,
                              leverage_limit(key_number(e, "maxLeverage")));
    });
}

Rows weex_rows(const json::value& reply) {
    return rows_at(reply, {"symbols"}, [](const json::value& e) -> Row {
        if (!key_is(e, "contractType", "PERPETUAL") || !key_is(e, "quoteAsset", "USDT")) return std::nullopt;
        const double q = decimal_step(e, "quantityPrecision");
        // The minimum is raised to one size step if it is lower: minOrderSize 0 with a step of
        // 0.001 gives 0.001.
        return instrument_row(
            key_text(e, "symbol"), key_text(e, "baseAsset"), decimal_step(e, "pricePrecision"), q,
            std::fmax(key_number(e, "minOrderSize"), q), 1.0, leverage_limit(key_number(e, "maxLeverage")));
    });
}

Rows whitebit_usdt_rows(const json::value& reply) {
    return rows_at(reply, {}, [](const json::value& e) -> Row {
        if (!key_is(e, "type", "futures") || !key_is(e, "money", "USDT") || !key_flag(e, "tradesEnabled"))
            return std::nullopt;
        // "stock" names the base and "money", tested above, the quote. The leverage is a fixed
        // 100.
        return instrument_row(key_text(e, "name"), key_text(e, "stock"), key_number(e, "tickSize"),
                              key_number(e, "stepSize"), key_number(e, "minAmount"), 1.0, 100);
    });
}

Rows xt_usdt_rows(const json::value& reply) {
    return rows_at(reply, {"result"}, [](const json::value& e) -> Row {
        // The quote is compared in lower case, as the venue writes its coins; the base is
        // upper-cased below so that "btc" becomes "BTC" like the other venues' bases.
        if (!key_is(e, "quoteCoin", "usdt") || !key_flag(e, "tradeSwitch") ||
            !key_is(e, "contractType", "PERPETUAL"))
            return std::nullopt;
        // One contract is both the step and the minimum, so sizes are multiples of contractSize.
        const double c = key_number(e, "contractSize");
        return instrument_row(key_text(e, "symbol"), upper_case(key_text(e, "baseCoin")),
                              decimal_step(e, "pricePrecision"), c, c, c, 100);
    });
}

// An entry holds venue id, host, path with any query, body and reader. A non-empty body makes the
// request a POST, an empty one a GET. The id is the lookup key and the first match wins, so a
// repeated id would hide the later entry.
constexpr std::array kFuturesLists = {
    GenericList{"apex_usdt", Endpoint::ApexRest, "/api/v3/symbols", "", apex_rows},
    GenericList{"bingx_swap", Endpoint::BingxRest, "/openApi/swap/v2/quote/contracts", "", bingx_swap_rows},
    GenericList{"bitget_usdt", Endpoint::BitgetRest, "/api/v2/mix/market/contracts?productType=USDT-FUTURES",
                "", bitget_usdt_rows},
    GenericList{"bitunix_usdt", Endpoint::BitunixRest, "/api/v1/futures/market/trading_pairs", "",
                bitunix_rows},
    GenericList{"blofin_usdt", Endpoint::BlofinRest, "/api/v1/market/instruments?instType=SWAP", "",
                blofin_rows},
    GenericList{"cdc_perp", Endpoint::CdcRest, "/exchange/v1/public/get-instruments", "", cdc_perp_rows},
    GenericList{"gate_usdt", Endpoint::GateRest, "/api/v4/futures/usdt/contracts", "", gate_usdt_rows},
    GenericList{"grvt_perp", Endpoint::GrvtMarketData, "/full/v1/all_instruments", R"({"is_active":true})",
                grvt_rows},
    GenericList{"htx_linear", Endpoint::HtxFuturesRest,
                "/linear-swap-api/v1/swap_contract_info?business_type=swap", "", htx_linear_rows},
    GenericList{"hyperliquid", Endpoint::HyperliquidApi, "/info", R"({"type":"metaAndAssetCtxs"})",
                hyperliquid_rows},
    GenericList{"kraken_perp", Endpoint::KrakenFuturesRest, "/derivatives/api/v3/instruments", "",
                kraken_perp_rows},
    GenericList{"kucoin_usdt", Endpoint::KucoinFuturesRest, "/api/v1/contracts/active", "", kucoin_usdt_rows},
    GenericList{"lighter_perp", Endpoint::LighterRest, "/api/v1/orderBooks", "", lighter_rows},
    GenericList{"mexc_usdt", Endpoint::MexcRest, "/api/v1/contract/detail", "", mexc_style_rows},
    GenericList{"okx_swap", Endpoint::OkxRest, "/api/v5/public/instruments?instType=SWAP", "", okx_swap_rows},
    GenericList{"orangex_usdt", Endpoint::OrangexRest, "/api/v1/public/get_instruments?currency=PERPETUAL",
                "", orangex_rows},
    GenericList{"ourbit_usdt", Endpoint::OurbitRest, "/api/v1/contract/detail", "", mexc_style_rows},
    GenericList{"phemex_usdt", Endpoint::PhemexRest, "/public/products", "", phemex_rows},
    GenericList{"weex_usdt", Endpoint::WeexRest, "/capi/v3/market/exchangeInfo", "", weex_rows},
    GenericList{"whitebit_usdt", Endpoint::WhitebitRest, "/api/v4/public/markets", "", whitebit_usdt_rows},
    GenericList{"xt_usdt", Endpoint::XtFuturesRest, "/future/market/v1/public/symbol/list", "", xt_usdt_rows},
};

// The leverage of a Bitfinex derivative is one over its initial margin; without a margin, 100.
std::uint32_t bitfinex_leverage(double initial_margin) {
    // The negated comparison also catches NaN, so that case takes 100 like zero and negative
    // margins.
    if (!(initial_margin > 0.0)) return 100;
    // A margin of 0.05 gives 20, and 0.3 gives 3.33, rounded to 3. The clamp must precede the
    // cast: a margin of 1e-12 gives 1e12, and converting a double beyond the uint32 range is
    // undefined.
    return static_cast<std::uint32_t>(std::clamp(std::round(1.0 / initial_margin), 0.0, 4294967295.0));
}

}  // namespace

const GenericList* find_futures_list(std::string_view venue_id) {
    const auto it = std::find_if(kFuturesLists.begin(), kFuturesLists.end(),
                                 [&](const GenericList& list) { return list.venue_id == venue_id; });
    // The pointer refers to the static table, so it stays valid for the whole run and the caller
    // must not free it. nullptr means the id has no entry here.
    return it == kFuturesLists.end() ? nullptr : &*it;
}

std::vector<VenueInstrument> bitfinex_perp_rows(const json::value& conf, const json::value& tickers) {
    const auto prices = bitfinex_price_map(tickers);
    Rows rows;
    for (const BitfinexPairEntry& entry : bitfinex_pair_entries(conf)) {
        if (!entry.name.ends_with("F0:USTF0") || entry.name.starts_with("TEST")) continue;
        // Ticker symbols carry a leading "t" that the pair names lack, so it is added for the
        // lookup and again for the row's symbol.
        const auto price = prices.find("t" + entry.name);
        // The tick is worked out from the price, so a pair without a positive one is left out. The
        // negated test drops NaN too.
        if (price == prices.end() || !(price->second > 0.0)) continue;
        // For "BTCF0:USTF0" the symbol is "tBTCF0:USTF0" and the base "BTC".
        VenueInstrument row = instrument_row("t" + entry.name, without_trailing(entry.name, "F0:USTF0"),
                                             five_figure_step(price->second), 0.0, entry.info_number(3), 1.0,
                                             bitfinex_leverage(entry.info_number(8)));
        // Replaces the step made from the 0.0 above with a fixed text of eight decimals.
        row.step = "0.00000001";
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace dudovevo
