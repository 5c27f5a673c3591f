/*
 * Checks how the instrument lists of many futures venues become uniform rows: which entries are
 * kept, and how base coin, price tick, quantity step, minimum, contract size and leverage are
 * derived from them. The JSON constants are the replies, and a case ties a venue key to the
 * request paths that serve them and to the rows expected, written as text. One test runs full
 * replies mixed with entries to be rejected. The other strips entries to little more than the keep
 * conditions need, so the defaults show. Step and minimum are in coins, so venues that count in
 * contracts have theirs multiplied by the contract size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "venues/generic_list_fixture.hpp"

namespace dudovevo {
namespace {

// Replies shaped as the venues' public docs show them, trimmed to a few rows; each list holds rows
// that its keep conditions reject.

const char* const kApex =
    R"({"data":{"spotConfig":{},"contractConfig":{"assets":[],"tokens":[],"perpetualContract":[
  {"baselineSymbol":"BTC-USDT","crossSymbolId":"1","crossSymbolName":"BTCUSDT","symbol":"BTC-USDT",
   "enableTrade":true,"enableDisplay":true,"enableOpenPosition":true,"baseTokenId":"BTC","settleAssetId":"USDT",
   "tickSize":"0.1","stepSize":"0.001","minOrderSize":"0.001","maxOrderSize":"100","displayMaxLeverage":"100",
   "status":"ONLINE"},
  {"crossSymbolName":"ETHUSDT","baseTokenId":"ETH","enableTrade":true,"tickSize":"0.01","stepSize":"0",
   "minOrderSize":"0.01","displayMaxLeverage":"50"},
  {"crossSymbolName":"DOGEUSDT","baseTokenId":"DOGE","enableTrade":false,"tickSize":"0.00001","stepSize":"1"},
  {"crossSymbolName":"XUSDT","baseTokenId":"X","enableTrade":"true","tickSize":"0.1","stepSize":"1"}
]}}})";

// Tick and step are powers of ten taken from the precisions: pricePrecision 1 gives 0.1,
// quantityPrecision 4 gives 0.0001, and a precision of 0 gives a step of 1. LUNA-USDT falls out by
// its status 0 and BTC-USDC by its quote coin, while SOL-USDT stays because the text "1" counts as
// the number 1. ETH-USDT and SOL-USDT list no leverage and still read 125.
const char* const kBingxSwap = R"({"code":0,"msg":"","data":[
  {"contractId":"100","symbol":"BTC-USDT","size":"0.0001","quantityPrecision":4,"pricePrecision":1,
   "feeRate":0.0005,"makerFeeRate":0.0002,"takerFeeRate":0.0005,"tradeMinLimit":0,"tradeMinQuantity":0.0001,
   "tradeMinUSDT":2,"maxLongLeverage":125,"maxShortLeverage":125,"currency":"USDT","asset":"BTC","status":1,
   "apiStateOpen":"true","apiStateClose":"true"},
  {"symbol":"ETH-USDT","quantityPrecision":2,"pricePrecision":2,"tradeMinQuantity":0.01,"status":1},
  {"symbol":"LUNA-USDT","quantityPrecision":0,"pricePrecision":4,"status":0},
  {"symbol":"BTC-USDC","quantityPrecision":4,"pricePrecision":1,"status":1},
  {"symbol":"SOL-USDT","quantityPrecision":0,"pricePrecision":3,"tradeMinQuantity":"1","status":"1"}
]})";

// The tick is priceEndStep units of the last decimal place: ETHUSDT has 5 and pricePlace 2, so 5 *
// 0.01 = 0.05. PEPEUSDT has a priceEndStep of 0, which counts as 1 and gives 0.00000001 instead of
// a zero tick. Its step is the sizeMultiplier 100, although volumePlace 0 alone would suggest 1.
// Only the status "normal" is kept, so both "maintain" and "off" are rejected.
const char* const kBitgetUsdt = R"({"code":"00000","msg":"success","requestTime":1700000000000,"data":[
  {"symbol":"BTCUSDT","baseCoin":"BTC","quoteCoin":"USDT","buyLimitPriceRatio":"0.9","sellLimitPriceRatio":"0.9",
   "makerFeeRate":"0.0002","takerFeeRate":"0.0006","supportMarginCoins":["USDT"],"minTradeNum":"0.001",
   "priceEndStep":"1","volumePlace":"3","pricePlace":"1","sizeMultiplier":"0.001","symbolType":"perpetual",
   "minTradeUSDT":"5","symbolStatus":"normal","offTime":"-1","limitOpenTime":"-1","fundInterval":"8",
   "minLever":"1","maxLever":"125","posLimit":"0.05"},
  {"symbol":"ETHUSDT","baseCoin":"ETH","quoteCoin":"USDT","minTradeNum":"0.01","priceEndStep":"5",
   "volumePlace":"2","pricePlace":"2","sizeMultiplier":"0.01","symbolStatus":"normal","maxLever":"100"},
  {"symbol":"PEPEUSDT","baseCoin":"PEPE","quoteCoin":"USDT","minTradeNum":"100","priceEndStep":"0",
   "volumePlace":"0","pricePlace":"8","sizeMultiplier":"100","symbolStatus":"normal","maxLever":"50"},
  {"symbol":"LUNAUSDT","baseCoin":"LUNA","quoteCoin":"USDT","symbolStatus":"maintain","maxLever":"20"},
  {"symbol":"OLDUSDT","baseCoin":"OLD","quoteCoin":"USDT","symbolStatus":"off","maxLever":"20"}
]})";

// Tick and step come from quotePrecision and basePrecision as powers of ten, so ADAUSDT with 4 and
// 0 gets 0.0001 and 1. ETHUSDC is open but has the wrong quote coin, and XRPUSDT has the right one
// but is CANCEL_ONLY, so each of the two conditions is tested alone. Leverage is read from the
// number 125 and from the text "75" alike.
const char* const kBitunix = R"({"code":0,"data":[
  {"symbol":"BTCUSDT","base":"BTC","quote":"USDT","minTradeVolume":"0.0001","minBuyPriceOffset":"-0.5",
   "maxSellPriceOffset":"1","maxLimitOrderVolume":"100","maxMarketOrderVolume":"50","basePrecision":4,
   "quotePrecision":1,"maxLeverage":125,"minLeverage":1,"defaultLeverage":20,"defaultMarginMode":"ISOLATION",
   "priceProtectScope":"0.02","symbolStatus":"OPEN"},
  {"symbol":"ETHUSDC","base":"ETH","quote":"USDC","basePrecision":3,"quotePrecision":2,"symbolStatus":"OPEN"},
  {"symbol":"XRPUSDT","base":"XRP","quote":"USDT","basePrecision":0,"quotePrecision":4,
   "symbolStatus":"CANCEL_ONLY"},
  {"symbol":"ADAUSDT","base":"ADA","quote":"USDT","minTradeVolume":"1","basePrecision":0,"quotePrecision":4,
   "maxLeverage":"75","symbolStatus":"OPEN"}
],"msg":"Success"})";

const char* const kBlofin = R"({"code":"0","msg":"success","data":[
  {"instId":"BTC-USDT","baseCurrency":"BTC","quoteCurrency":"USDT","contractValue":"0.001",
   "listTime":"1678419714000","expireTime":"4070880000000","maxLeverage":"150","minSize":"0.1","lotSize":"0.1",
   "tickSize":"0.1","instType":"SWAP","contractType":"linear","maxLimitSize":"100000","maxMarketSize":"4000",
   "state":"live"},
  {"instId":"ETH-USDC","baseCurrency":"ETH","quoteCurrency":"USDC","contractValue":"0.01","state":"live"},
  {"instId":"OLD-USDT","baseCurrency":"OLD","quoteCurrency":"USDT","contractValue":"1","state":"suspend"},
  {"instId":"DOGE-USDT","baseCurrency":"DOGE","quoteCurrency":"USDT","contractValue":"1000","maxLeverage":"75",
   "minSize":"1","lotSize":"1","tickSize":"0.00001","state":"live"}
]})";

// One list of every instrument type; cdc_spot reads the same reply.
const char* const kCdc = R"({"id":1,"method":"public/get-instruments","code":0,"result":{"data":[
  {"symbol":"BTCUSD-PERP","inst_type":"PERPETUAL_SWAP","display_name":"BTCUSD Perpetual","base_ccy":"BTC",
   "quote_ccy":"USD","quote_decimals":1,"quantity_decimals":4,"price_tick_size":"0.1","qty_tick_size":"0.0001",
   "max_leverage":"100","tradable":true,"expiry_timestamp_ms":0,"underlying_symbol":"BTCUSD-INDEX"},
  {"symbol":"ETHUSDT-PERP","inst_type":"PERPETUAL_SWAP","base_ccy":"ETH","quote_ccy":"USDT",
   "price_tick_size":"0.01","qty_tick_size":"0.001","max_leverage":"50","tradable":true},
  {"symbol":"BTC_USD","inst_type":"CCY_PAIR","base_ccy":"BTC","quote_ccy":"USD","price_tick_size":"0.01",
   "qty_tick_size":"0.00001","max_leverage":"10","tradable":true},
  {"symbol":"ETH_USDT","inst_type":"CCY_PAIR","base_ccy":"ETH","quote_ccy":"USDT","price_tick_size":"0.01",
   "qty_tick_size":"0.0001","tradable":true},
  {"symbol":"BTC_EUR","inst_type":"CCY_PAIR","base_ccy":"BTC","quote_ccy":"EUR","price_tick_size":"0.01",
   "qty_tick_size":"0.00001","tradable":true},
  {"symbol":"SOL_USD","inst_type":"CCY_PAIR","base_ccy":"SOL","quote_ccy":"USD","tradable":false},
  {"symbol":"SOLUSD-PERP","inst_type":"PERPETUAL_SWAP","base_ccy":"SOL","quote_ccy":"USD","tradable":false},
  {"symbol":"BTCEUR-PERP","inst_type":"PERPETUAL_SWAP","base_ccy":"BTC","quote_ccy":"EUR","tradable":true},
  {"symbol":"BTCUSD-251226","inst_type":"FUTURE","base_ccy":"BTC","quote_ccy":"USD","tradable":true}
]}})";

// The quanto_multiplier is the contract size and also the step, since orders are whole contracts.
// The minimum is order_size_min times that size: 1 * 0.0001 = 0.0001 for BTC_USDT. The base is not
// a member of its own in these entries; it is the part of the name before _USDT. LUNA_USDT has the
// JSON value true in in_delisting and is dropped.
const char* const kGateUsdt = R"([
  {"name":"BTC_USDT","type":"direct","quanto_multiplier":"0.0001","ref_discount_rate":"0","order_price_deviate":"0.5",
   "maintenance_rate":"0.005","mark_type":"index","last_price":"38026","mark_price":"37985.6",
   "index_price":"37954.92","mark_price_round":"0.01","funding_offset":0,"in_delisting":false,
   "interest_rate":"0.0003","order_price_round":"0.1","order_size_min":1,"funding_interval":28800,
   "leverage_min":"1","leverage_max":"100","maker_fee_rate":"-0.00025","taker_fee_rate":"0.00075",
   "order_size_max":1000000,"orders_limit":50,"enable_bonus":true,"create_time":1669688556},
  {"name":"LUNA_USDT","quanto_multiplier":"1","order_price_round":"0.0001","order_size_min":1,"in_delisting":true,
   "leverage_max":"20"},
  {"name":"ETH_USDT","quanto_multiplier":"0.01","order_price_round":"0.01","order_size_min":1,"in_delisting":"true",
   "leverage_max":"100"}
])";

// The option ETH_USDT_Call_20Oct23_2800 shares base and quote with a perpetual, so only its kind
// keeps it out. There is no step member, and min_size serves as both step and minimum: 0.001 for
// BTC_USDT_Perp. The entries name no maximum leverage either, and the rows carry 50.
const char* const kGrvt = R"({"result":[
  {"instrument":"BTC_USDT_Perp","instrument_hash":"0x030501","base":"BTC","quote":"USDT","kind":"PERPETUAL",
   "venues":["ORDERBOOK","RFQ"],"settlement_period":"PERPETUAL","base_decimals":9,"quote_decimals":6,
   "tick_size":"0.1","min_size":"0.001","create_time":"1727000000000000000","max_position_size":"1000.0"},
  {"instrument":"ETH_USDT_Call_20Oct23_2800","base":"ETH","quote":"USDT","kind":"CALL","tick_size":"0.1",
   "min_size":"0.01"},
  {"instrument":"ETH_USDT_Perp","base":"ETH","quote":"USDT","kind":"PERPETUAL","tick_size":"0.01","min_size":"0.01"}
]})";

// The contract_size fills three columns at once: for BTC-USDT the step, the minimum and the
// contract size are all 0.001, because the smallest order is one contract. LUNA-USDT is dropped by
// its contract_status 5, where the kept entries have 1. These numbers are plain JSON numbers
// rather than text. No leverage is listed, and the rows carry 100.
const char* const kHtxLinear = R"({"status":"ok","data":[
  {"symbol":"BTC","contract_code":"BTC-USDT","contract_size":0.001,"price_tick":0.1,"delivery_date":"",
   "delivery_time":"","create_date":"20201021","contract_status":1,"settlement_date":"1700000000000",
   "support_margin_mode":"all","business_type":"swap","pair":"BTC-USDT","contract_type":"swap",
   "trade_partition":"USDT"},
  {"symbol":"LUNA","contract_code":"LUNA-USDT","contract_size":1,"price_tick":0.0001,"contract_status":5},
  {"symbol":"ETH","contract_code":"ETH-USDT","contract_size":0.01,"price_tick":0.01,"contract_status":1}
],"ts":1700000000000})";

// The contexts match the universe by position, the delisted coin included.
const char* const kHyperliquid = R"([{"universe":[
  {"name":"BTC","szDecimals":5,"maxLeverage":50,"marginTableId":56},
  {"name":"ETH","szDecimals":4,"maxLeverage":25},
  {"name":"MATIC","szDecimals":1,"maxLeverage":20,"isDelisted":true},
  {"name":"kPEPE","szDecimals":0,"maxLeverage":10},
  {"name":"NOCTX","szDecimals":2,"maxLeverage":3,"onlyIsolated":true}
],"marginTables":[]},[
  {"funding":"0.0000125","openInterest":"1","prevDayPx":"65000","dayNtlVlm":"1","premium":"0","oraclePx":"65430",
   "markPx":"65432.1","midPx":"65432.5","impactPxs":["65432","65433"],"dayBaseVlm":"1"},
  {"markPx":"3456.7"},
  {"markPx":"0.5"},
  {"markPx":"0.000123"}
]])";

// The step is 10 to the power of minus contractValueTradePrecision. The precision may be negative:
// -1 for PF_DOGEUSD gives a step of 10, so it must not be read as unsigned or clamped at 0.
// FI_XBTUSD_250627 is tradeable but of another type, and PF_LUNAUSD has the right type but is not
// tradeable. The base is cut from between PF_ and USD, and XBT is renamed to BTC. Leverage is 50
// even for PF_ETHUSD, which lists no margin levels.
const char* const kKrakenPerp = R"({"result":"success","instruments":[
  {"symbol":"PF_XBTUSD","type":"flexible_futures","underlying":"rr_xbtusd","tickSize":1,"contractSize":1,
   "tradeable":true,"impactMidSize":1,"maxPositionSize":1000000,"openingDate":"2022-01-01T00:00:00.000Z",
   "marginLevels":[{"numNonContractUnits":0,"initialMargin":0.02,"maintenanceMargin":0.01}],
   "fundingRateCoefficient":8,"maxRelativeFundingRate":0.001,"isin":"GB00J62YGL67",
   "contractValueTradePrecision":4,"postOnly":false,"category":"Layer 1","tags":[]},
  {"symbol":"PF_ETHUSD","type":"flexible_futures","tickSize":0.1,"tradeable":true,"contractValueTradePrecision":3},
  {"symbol":"FI_XBTUSD_250627","type":"futures_inverse","tickSize":0.5,"tradeable":true,
   "contractValueTradePrecision":0},
  {"symbol":"PF_LUNAUSD","type":"flexible_futures","tickSize":0.0001,"tradeable":false,
   "contractValueTradePrecision":0},
  {"symbol":"PF_DOGEUSD","type":"flexible_futures","tickSize":"0.000001","tradeable":true,
   "contractValueTradePrecision":-1}
]})";

// Step and minimum are one lot in coins, lotSize times multiplier: 1 * 0.001 = 0.001 for XBTUSDTM.
// ETHUSDTM has a lotSize of 0, and without a replacement its step would be 0 instead of 0.01.
// XBTUSDM is quoted in USD and carries a negative multiplier, so keeping it would give a negative
// contract size. LUNAUSDTM is dropped because it is paused. The base XBT comes out as BTC, while
// the symbol keeps the venue's spelling.
const char* const kKucoinUsdt = R"({"code":"200000","data":[
  {"symbol":"XBTUSDTM","rootSymbol":"USDT","type":"FFWCSX","firstOpenDate":1585555200000,"baseCurrency":"XBT",
   "quoteCurrency":"USDT","settleCurrency":"USDT","maxOrderQty":1000000,"maxPrice":1000000.0,"lotSize":1,
   "tickSize":0.1,"indexPriceTickSize":0.01,"multiplier":0.001,"initialMargin":0.008,"maintainMargin":0.004,
   "makerFeeRate":0.0002,"takerFeeRate":0.0006,"isDeleverage":true,"isQuanto":true,"isInverse":false,
   "markMethod":"FairPrice","status":"Open","maxLeverage":125},
  {"symbol":"XBTUSDM","baseCurrency":"XBT","quoteCurrency":"USD","lotSize":1,"tickSize":0.1,"multiplier":-1,
   "status":"Open","maxLeverage":100},
  {"symbol":"ETHUSDTM","baseCurrency":"ETH","quoteCurrency":"USDT","lotSize":0,"tickSize":0.01,"multiplier":0.01,
   "status":"Open","maxLeverage":100},
  {"symbol":"LUNAUSDTM","baseCurrency":"LUNA","quoteCurrency":"USDT","lotSize":1,"tickSize":0.0001,
   "multiplier":1,"status":"Paused","maxLeverage":20}
]})";

// The step comes from supported_size_decimals and the minimum from min_base_amount, and the two
// may differ: ETH has 4 decimals, so a step of 0.0001, but a minimum of 0.005. Tick is the power
// of ten for supported_price_decimals. OLD is a perpetual that is not active, and ETH/USDC is
// active but a spot market, so type and status are each tested alone. Leverage is not listed and
// reads 50.
const char* const kLighter = R"({"code":200,"order_books":[
  {"symbol":"ETH","market_id":0,"market_type":"perp","status":"active","taker_fee":"0.0000","maker_fee":"0.0000",
   "liquidation_fee":"1.0000","min_base_amount":"0.0050","min_quote_amount":"10.000000",
   "supported_size_decimals":4,"supported_price_decimals":2,"supported_quote_decimals":6},
  {"symbol":"BTC","market_id":1,"market_type":"perp","status":"active","min_base_amount":"0.00020",
   "supported_size_decimals":5,"supported_price_decimals":1},
  {"symbol":"OLD","market_id":2,"market_type":"perp","status":"inactive","supported_size_decimals":0},
  {"symbol":"ETH/USDC","market_id":2048,"market_type":"spot","status":"active","supported_size_decimals":4}
]})";

// MEXC and Ourbit write the same contract list.
const char* const kMexcStyle = R"({"success":true,"code":0,"data":[
  {"symbol":"BTC_USDT","displayName":"BTC_USDT永续","displayNameEn":"BTC_USDT PERPETUAL","positionOpenType":3,
   "baseCoin":"BTC","quoteCoin":"USDT","settleCoin":"USDT","contractSize":0.0001,"minLeverage":1,
   "maxLeverage":200,"priceScale":1,"volScale":0,"amountScale":4,"priceUnit":0.1,"volUnit":1,"minVol":1,
   "maxVol":1000000,"takerFeeRate":0.0002,"makerFeeRate":0,"maintenanceMarginRate":0.004,
   "initialMarginRate":0.005,"indexOrigin":["BINANCE"],"state":0,"isNew":false,"isHot":true,"isHidden":false},
  {"symbol":"ETH_USDT","baseCoin":"ETH","quoteCoin":"USDT","contractSize":0.01,"maxLeverage":200,
   "priceUnit":0.01,"minVol":1},
  {"symbol":"SOL_USDT","baseCoin":"SOL","quoteCoin":"USDT","contractSize":1,"maxLeverage":100,"priceUnit":0.001,
   "volUnit":0,"minVol":2,"state":"0"},
  {"symbol":"LUNA_USDT","baseCoin":"LUNA","quoteCoin":"USDT","contractSize":1,"priceUnit":0.0001,"state":4},
  {"symbol":"BTC_USD","baseCoin":"BTC","quoteCoin":"USD","contractSize":100,"priceUnit":0.5,"state":0}
]})";

// Lot and minimum are in contracts of ctVal coins: DOGE-USDT-SWAP has 0.01 * 1000 = 10 for both,
// while its contract size stays 1000. ETH-USDT-SWAP settles in USDT and is live, so only its
// ctType "inverse" rejects it, and SOL-USDT-SWAP fails by its state alone. BTC-USD-SWAP fails on
// both settlement coin and type. The base has to come from instId, because baseCcy is empty even
// for the full BTC entry.
const char* const kOkxSwap = R"({"code":"0","msg":"","data":[
  {"alias":"","baseCcy":"","category":"1","ctMult":"1","ctType":"linear","ctVal":"0.01","ctValCcy":"BTC",
   "expTime":"","instFamily":"BTC-USDT","instId":"BTC-USDT-SWAP","instType":"SWAP","lever":"100",
   "listTime":"1611916828000","lotSz":"1","maxIcebergSz":"100000000","maxLmtAmt":"20000000",
   "maxLmtSz":"100000000","maxMktAmt":"","maxMktSz":"12000","maxStopSz":"12000","maxTriggerSz":"100000000",
   "maxTwapSz":"100000000","minSz":"1","optType":"","quoteCcy":"","settleCcy":"USDT","state":"live","stk":"",
   "tickSz":"0.1","uly":"BTC-USDT"},
  {"instId":"BTC-USD-SWAP","ctType":"inverse","ctVal":"100","settleCcy":"BTC","state":"live","tickSz":"0.1",
   "lotSz":"1","minSz":"1","lever":"100"},
  {"instId":"ETH-USDT-SWAP","ctType":"inverse","ctVal":"0.1","settleCcy":"USDT","state":"live","tickSz":"0.01",
   "lotSz":"1","minSz":"1","lever":"100"},
  {"instId":"SOL-USDT-SWAP","ctType":"linear","ctVal":"1","settleCcy":"USDT","state":"suspend","tickSz":"0.01",
   "lotSz":"1","minSz":"1","lever":"50"},
  {"instId":"DOGE-USDT-SWAP","ctType":"linear","ctVal":"1000","settleCcy":"USDT","state":"live",
   "tickSz":"0.00001","lotSz":"0.01","minSz":"0.01","lever":"75"}
]})";

// ETH-USDT-PERPETUAL has the right kind but is not active, and BTC-27DEC24 is active but a dated
// future, so one row is left. Unlike most numbers here, leverage is a JSON number and not text.
// Sizes are already in coins, so 0.001 passes through unscaled and the contract size is 1.
const char* const kOrangex =
    R"({"jsonrpc":"2.0","usIn":1700000000000001,"usOut":1700000000000002,"usDiff":1,"result":[
  {"tick_size":"0.1","taker_commission":"0.0005","settlement_period":"perpetual","quote_currency":"USDT",
   "min_trade_amount":"0.001","min_qty":"0.001","maker_commission":"0.0002","leverage":100,"kind":"perpetual",
   "is_active":true,"instrument_name":"BTC-USDT-PERPETUAL","currency":"BTC","creation_timestamp":"1",
   "base_currency":"BTC"},
  {"tick_size":"0.01","min_trade_amount":"0.01","min_qty":"0.01","leverage":50,"kind":"perpetual",
   "is_active":false,"instrument_name":"ETH-USDT-PERPETUAL"},
  {"tick_size":"0.5","min_trade_amount":"1","min_qty":"1","leverage":20,"kind":"future","is_active":true,
   "instrument_name":"BTC-27DEC24"}
]})";

// Only perpProductsV2 is read: BTCUSD in the older products array is listed and perpetual, yet has
// no row. Of the rest, ETHUSDC is rejected by its coin and LUNAUSDT by its status "Delisted". The
// minimum is one qtyStepSize, 0.001 for BTCUSDT. priceScale and ratioScale are 0 there, and the
// tick is taken from tickSize as it stands.
const char* const kPhemex = R"({"code":0,"msg":"","data":{"ratioScale":8,"currencies":[],
 "products":[{"symbol":"BTCUSD","type":"Perpetual","status":"Listed","settleCurrency":"BTC","tickSize":"0.5"}],
 "perpProductsV2":[
  {"symbol":"BTCUSDT","code":41541,"type":"PerpetualV2","displaySymbol":"BTC / USDT","indexSymbol":".BTCUSDT",
   "markSymbol":".MBTCUSDT","fundingRateSymbol":".BTCUSDTFR","contractUnderlyingAssets":"BTC",
   "settleCurrency":"USDT","quoteCurrency":"USDT","tickSize":"0.1","priceScale":0,"ratioScale":0,
   "pricePrecision":1,"baseCurrency":"BTC","description":"BTC/USDT perpetual","status":"Listed","tipOrderQty":0,
   "listTime":1668225600000,"majorSymbol":true,"defaultLeverage":"-10","fundingInterval":28800,
   "maxLeverage":100,"qtyPrecision":3,"qtyStepSize":"0.001"},
  {"symbol":"ETHUSDC","settleCurrency":"USDC","quoteCurrency":"USDC","tickSize":"0.01","baseCurrency":"ETH",
   "status":"Listed","maxLeverage":100,"qtyStepSize":"0.01"},
  {"symbol":"LUNAUSDT","settleCurrency":"USDT","quoteCurrency":"USDT","tickSize":"0.0001","baseCurrency":"LUNA",
   "status":"Delisted","maxLeverage":20,"qtyStepSize":"1"}
 ]}})";

// The step is 10 to the power of minus quantityPrecision, and the minimum is the larger of that
// step and minOrderSize. BTCUSDT has 0.0001 against a step of 0.001 and gets 0.001, while ETHUSDT
// has 0.5 against 0.01 and keeps 0.5. contractVal is not used for scaling, so the contract size is
// 1. BTCUSD falls out by its quote coin and BTCUSDT_250926 by its contract type. Leverage is
// accepted as a number or as text.
const char* const kWeex = R"({"assets":[],"symbols":[
  {"symbol":"BTCUSDT","baseAsset":"BTC","quoteAsset":"USDT","marginAsset":"USDT","pricePrecision":1,
   "quantityPrecision":3,"baseAssetPrecision":4,"quotePrecision":4,"contractVal":"0.0001",
   "delivery":["00:00:00","08:00:00","16:00:00"],"forwardContractFlag":true,"minLeverage":1,"maxLeverage":400,
   "buyLimitPriceRatio":"0.01","sellLimitPriceRatio":"0.01","makerFeeRate":"0.0002","takerFeeRate":"0.0008",
   "minOrderSize":"0.0001","maxOrderSize":"1200","maxPositionSize":"1000000","marketOpenLimitSize":"100",
   "contractType":"PERPETUAL"},
  {"symbol":"ETHUSDT","baseAsset":"ETH","quoteAsset":"USDT","pricePrecision":2,"quantityPrecision":2,
   "minOrderSize":"0.5","maxLeverage":"200","contractType":"PERPETUAL"},
  {"symbol":"BTCUSD","baseAsset":"BTC","quoteAsset":"USD","pricePrecision":1,"quantityPrecision":0,
   "contractType":"PERPETUAL"},
  {"symbol":"BTCUSDT_250926","baseAsset":"BTC","quoteAsset":"USDT","pricePrecision":1,"quantityPrecision":3,
   "contractType":"DELIVERY"}
]})";

// Futures and spot markets in one list; whitebit_spot reads the same reply.
const char* const kWhitebit = R"([
  {"name":"BTC_PERP","stock":"BTC","money":"USDT","stockPrec":"4","moneyPrec":"1","feePrec":"6","makerFee":"0.01",
   "takerFee":"0.055","minAmount":"0.0001","minTotal":"5","maxTotal":"17500000","tradesEnabled":true,
   "isCollateral":true,"type":"futures","tickSize":"0.1","stepSize":"0.0001"},
  {"name":"BTC_USDT","stock":"BTC","money":"USDT","stockPrec":"5","moneyPrec":"2","minAmount":"0.00001",
   "minTotal":"5","tradesEnabled":true,"isCollateral":true,"type":"spot","tickSize":"0.01","stepSize":"0.00001"},
  {"name":"ETH_PERP","stock":"ETH","money":"USDT","minAmount":"0.001","tradesEnabled":false,"type":"futures",
   "tickSize":"0.01","stepSize":"0.001"},
  {"name":"ETH_USDC","stock":"ETH","money":"USDC","minAmount":"0.001","tradesEnabled":true,"type":"spot",
   "tickSize":"0.01","stepSize":"0.001"},
  {"name":"DOGE_USDT","stock":"DOGE","money":"USDT","minAmount":"1","tradesEnabled":true,"type":"spot",
   "tickSize":"0.000001","stepSize":"1"}
])";

// Quantities are in contracts, so contractSize gives the step: 0.0001 for btc_usdt. eth_usdt has
// no minQty and gets a minimum of one contract, 0.01. The leverages listed, 125 and "75", are both
// passed over for 100. The three rejected entries differ from a kept one in a single condition
// each: btc_usd in the quote coin, sol_usdt in tradeSwitch and btc_usdt_250926 in the contract
// type. The symbol stays in lower case, since only the base is converted.
const char* const kXtUsdt = R"({"returnCode":0,"msgInfo":"success","error":null,"result":[
  {"id":1,"symbol":"btc_usdt","symbolGroupId":1,"pair":"btc_usdt","contractType":"PERPETUAL",
   "productType":"perpetual","underlyingType":"U_BASED","contractSize":"0.0001","tradeSwitch":true,
   "openSwitch":true,"isDisplay":true,"isOpenApi":true,"state":0,"initLeverage":20,"initPositionType":"CROSSED",
   "baseCoin":"btc","quoteCoin":"usdt","baseCoinPrecision":8,"quoteCoinPrecision":8,"quantityPrecision":0,
   "pricePrecision":1,"supportOrderType":"LIMIT,MARKET","minQty":"1","minNotional":"5","makerFee":"0.0002",
   "takerFee":"0.0006","minStepPrice":"0.1","maxLeverage":125},
  {"symbol":"eth_usdt","contractType":"PERPETUAL","contractSize":"0.01","tradeSwitch":true,"baseCoin":"eth",
   "quoteCoin":"usdt","pricePrecision":2,"maxLeverage":"75"},
  {"symbol":"btc_usd","contractType":"PERPETUAL","contractSize":"1","tradeSwitch":true,"baseCoin":"btc",
   "quoteCoin":"usd","pricePrecision":1},
  {"symbol":"sol_usdt","contractType":"PERPETUAL","contractSize":"1","tradeSwitch":false,"baseCoin":"sol",
   "quoteCoin":"usdt","pricePrecision":3},
  {"symbol":"btc_usdt_250926","contractType":"DELIVERY","contractSize":"0.0001","tradeSwitch":true,
   "baseCoin":"btc","quoteCoin":"usdt","pricePrecision":1}
]})";

// info: [_, _, _, minimum order size, maximum order size, _, _, _, initial margin, minimum margin].
const char* const kBitfinexFuturesConf = R"([[
  ["BTCF0:USTF0",[null,null,null,"0.0001","100",null,null,null,0.01,0.005]],
  ["ETHF0:USTF0",[null,null,null,"0.001","1000",null,null,null,0.3,0.15]],
  ["EURF0:USTF0",[null,null,null,"2","100000"]],
  ["SOLF0:USTF0",[null,null,null,"0.1","5000",null,null,null,0.0000000001,0.00000000005]],
  ["XAUTF0:USTF0",[null,null,null,"0.0002","50",null,null,null,0.05,0.025]],
  ["TESTBTCF0:TESTUSDTF0",[null,null,null,"0.0001","100",null,null,null,0.01,0.005]],
  ["TESTXF0:USTF0",[null,null,null,"1","100",null,null,null,0.01,0.005]],
  ["BTCF0:EUTF0",[null,null,null,"0.0001","100",null,null,null,0.01,0.005]]
]])";

// [symbol, bid, bid size, ask, ask size, daily change, relative change, last price, volume, high, low];
// funding tickers ("f...") have another layout. The zero ETH ticker is replaced by the later one.
const char* const kBitfinexTickers = R"([
  ["tBTCF0:USTF0",65400,1.5,65401,2,100,0.01,65432.1,1234,66000,64000],
  ["tETHF0:USTF0",0,0,0,0,0,0,0,0,0,0],
  ["fUSD",0.0001,0.0002,2,100,0.0001,30,1000,0.00001,0.0001,100,0.00009,0.0001,null,null,50000],
  ["tETHF0:USTF0",3456,1,3457,1,10,0.001,3456.7,100,3500,3300],
  ["tEURF0:USTF0",1.0842,10,1.0844,10,0,0,1.0843,10,1.09,1.08],
  ["tSOLF0:USTF0",149.9,10,150.1,10,1,0.01,150,10,155,145],
  ["tTESTXF0:USTF0",1,1,1,1,0,0,1,1,1,1],
  ["tBTCF0:EUTF0",60000,1,60001,1,0,0,60000.5,1,61000,59000],
  [42,1,2,3]
])";

// An expected line reads symbol, base, price tick, quantity step, minimum, contract size and
// maximum leverage. Lines stand in byte order of the symbol, not in reply order: ADAUSDT comes
// before BTCUSDT although the reply lists it last, and NOCTX comes before kPEPE because capitals
// sort first. Tick and step are printed as plain decimals, while minimum and size may take an
// exponent, so the same 0.0001 shows as step=0.0001 and min=1e-4.
TEST_F(GenericListTest, FuturesVenuesKeepAndReadTheirRows) {
    // Five figures of the price set the tick for hyperliquid and bitfinex_perp: 65432.1 gives 1,
    // 3456.7 gives 0.1 and 1.0843 gives 0.0001. hyperliquid takes the larger of that and 10^-(6 -
    // szDecimals): ETH has 0.1 against 0.01, and kPEPE at 0.000123 has 10^-8 against 10^-6. If
    // MATIC were dropped before the contexts are matched, kPEPE would take its price 0.5 and get a
    // tick of 0.00001. For bitfinex_perp the price is element 7 of the ticker, which is looked up
    // by the pair name with a leading t.
    const ListCase cases[] = {
        {"apex_usdt",
         {{"/api/v3/symbols", kApex}},
         {"BTCUSDT BTC tick=0.1 step=0.001 min=0.001 size=1 lev=100",
          "ETHUSDT ETH tick=0.01 step=0.0000000001 min=0.01 size=1 lev=50"}},
        {"bingx_swap",
         {{"/openApi/swap/v2/quote/contracts", kBingxSwap}},
         {"BTC-USDT BTC tick=0.1 step=0.0001 min=1e-4 size=1 lev=125",
          "ETH-USDT ETH tick=0.01 step=0.01 min=0.01 size=1 lev=125",
          "SOL-USDT SOL tick=0.001 step=1 min=1 size=1 lev=125"}},
        {"bitget_usdt",
         {{"/api/v2/mix/market/contracts?productType=USDT-FUTURES", kBitgetUsdt}},
         {"BTCUSDT BTC tick=0.1 step=0.001 min=0.001 size=1 lev=125",
          "ETHUSDT ETH tick=0.05 step=0.01 min=0.01 size=1 lev=100",
          "PEPEUSDT PEPE tick=0.00000001 step=100 min=100 size=1 lev=50"}},
        {"bitunix_usdt",
         {{"/api/v1/futures/market/trading_pairs", kBitunix}},
         {"ADAUSDT ADA tick=0.0001 step=1 min=1 size=1 lev=75",
          "BTCUSDT BTC tick=0.1 step=0.0001 min=1e-4 size=1 lev=125"}},
        {"blofin_usdt",
         {{"/api/v1/market/instruments?instType=SWAP", kBlofin}},
         {"BTC-USDT BTC tick=0.1 step=0.0001 min=1e-4 size=0.001 lev=150",
          "DOGE-USDT DOGE tick=0.00001 step=1000 min=1000 size=1000 lev=75"}},
        {"cdc_perp",
         {{"/exchange/v1/public/get-instruments", kCdc}},
         {"BTCUSD-PERP BTC tick=0.1 step=0.0001 min=1e-4 size=1 lev=100",
          "ETHUSDT-PERP ETH tick=0.01 step=0.001 min=0.001 size=1 lev=50"}},
        // Only the JSON value true delists; the text "true" does not.
        {"gate_usdt",
         {{"/api/v4/futures/usdt/contracts", kGateUsdt}},
         {"BTC_USDT BTC tick=0.1 step=0.0001 min=1e-4 size=1e-4 lev=100",
          "ETH_USDT ETH tick=0.01 step=0.01 min=0.01 size=0.01 lev=100"}},
        {"grvt_perp",
         {{"/full/v1/all_instruments", kGrvt}},
         {"BTC_USDT_Perp BTC tick=0.1 step=0.001 min=0.001 size=1 lev=50",
          "ETH_USDT_Perp ETH tick=0.01 step=0.01 min=0.01 size=1 lev=50"}},
        {"htx_linear",
         {{"/linear-swap-api/v1/swap_contract_info?business_type=swap", kHtxLinear}},
         {"BTC-USDT BTC tick=0.1 step=0.001 min=0.001 size=0.001 lev=100",
          "ETH-USDT ETH tick=0.01 step=0.01 min=0.01 size=0.01 lev=100"}},
        // BTC: five figures (1) beat 10^-1; kPEPE: 10^-6 beats five figures; NOCTX has no context.
        {"hyperliquid",
         {{"/info", kHyperliquid}},
         {"BTC BTC tick=1 step=0.00001 min=1e-5 size=1 lev=50",
          "ETH ETH tick=0.1 step=0.0001 min=1e-4 size=1 lev=25",
          "NOCTX NOCTX tick=1 step=0.01 min=0.01 size=1 lev=3",
          "kPEPE kPEPE tick=0.000001 step=1 min=1 size=1 lev=10"}},
        {"kraken_perp",
         {{"/derivatives/api/v3/instruments", kKrakenPerp}},
         {"PF_DOGEUSD DOGE tick=0.000001 step=10 min=10 size=1 lev=50",
          "PF_ETHUSD ETH tick=0.1 step=0.001 min=0.001 size=1 lev=50",
          "PF_XBTUSD BTC tick=1 step=0.0001 min=1e-4 size=1 lev=50"}},
        // A lot size of 0 counts as 1.
        {"kucoin_usdt",
         {{"/api/v1/contracts/active", kKucoinUsdt}},
         {"ETHUSDTM ETH tick=0.01 step=0.01 min=0.01 size=0.01 lev=100",
          "XBTUSDTM BTC tick=0.1 step=0.001 min=0.001 size=0.001 lev=125"}},
        {"lighter_perp",
         {{"/api/v1/orderBooks", kLighter}},
         {"BTC BTC tick=0.1 step=0.00001 min=2e-4 size=1 lev=50",
          "ETH ETH tick=0.01 step=0.0001 min=0.005 size=1 lev=50"}},
        // ETH has no "state" (kept) and no "volUnit" (1); SOL's "volUnit" 0 counts as 1 too.
        {"mexc_usdt",
         {{"/api/v1/contract/detail", kMexcStyle}},
         {"BTC_USDT BTC tick=0.1 step=0.0001 min=1e-4 size=1e-4 lev=200",
          "ETH_USDT ETH tick=0.01 step=0.01 min=0.01 size=0.01 lev=200",
          "SOL_USDT SOL tick=0.001 step=1 min=2 size=1 lev=100"}},
        {"ourbit_usdt",
         {{"/api/v1/contract/detail", kMexcStyle}},
         {"BTC_USDT BTC tick=0.1 step=0.0001 min=1e-4 size=1e-4 lev=200",
          "ETH_USDT ETH tick=0.01 step=0.01 min=0.01 size=0.01 lev=200",
          "SOL_USDT SOL tick=0.001 step=1 min=2 size=1 lev=100"}},
        {"okx_swap",
         {{"/api/v5/public/instruments?instType=SWAP", kOkxSwap}},
         {"BTC-USDT-SWAP BTC tick=0.1 step=0.01 min=0.01 size=0.01 lev=100",
          "DOGE-USDT-SWAP DOGE tick=0.00001 step=10 min=10 size=1000 lev=75"}},
        {"orangex_usdt",
         {{"/api/v1/public/get_instruments?currency=PERPETUAL", kOrangex}},
         {"BTC-USDT-PERPETUAL BTC tick=0.1 step=0.001 min=0.001 size=1 lev=100"}},
        {"phemex_usdt",
         {{"/public/products", kPhemex}},
         {"BTCUSDT BTC tick=0.1 step=0.001 min=0.001 size=1 lev=100"}},
        // The minimum is never below the quantity step.
        {"weex_usdt",
         {{"/capi/v3/market/exchangeInfo", kWeex}},
         {"BTCUSDT BTC tick=0.1 step=0.001 min=0.001 size=1 lev=400",
          "ETHUSDT ETH tick=0.01 step=0.01 min=0.5 size=1 lev=200"}},
        {"whitebit_usdt",
         {{"/api/v4/public/markets", kWhitebit}},
         {"BTC_PERP BTC tick=0.1 step=0.0001 min=1e-4 size=1 lev=100"}},
        // Upper-case bases and a fixed leverage of 100, whatever the list says.
        {"xt_usdt",
         {{"/future/market/v1/public/symbol/list", kXtUsdt}},
         {"btc_usdt BTC tick=0.1 step=0.0001 min=1e-4 size=1e-4 lev=100",
          "eth_usdt ETH tick=0.01 step=0.01 min=0.01 size=0.01 lev=100"}},
        // info[8] 0.01 gives 100, 0.3 gives 3, a missing one 100, a tiny one the largest leverage;
        // XAUT has no ticker, the TEST pairs and other settlements are left out.
        {"bitfinex_perp",
         {{"/v2/conf/pub:info:pair:futures", kBitfinexFuturesConf},
          {"/v2/tickers?symbols=ALL", kBitfinexTickers}},
         {"tBTCF0:USTF0 BTC tick=1 step=0.00000001 min=1e-4 size=1 lev=100",
          "tETHF0:USTF0 ETH tick=0.1 step=0.00000001 min=0.001 size=1 lev=3",
          "tEURF0:USTF0 EUR tick=0.0001 step=0.00000001 min=2 size=1 lev=100",
          "tSOLF0:USTF0 SOL tick=0.01 step=0.00000001 min=0.1 size=1 lev=4294967295"}},
    };
    // A rejected entry is checked by having no line in its case. For apex_usdt that includes
    // XUSDT, whose enableTrade is the text "true" and not the JSON value, and a stepSize of 0
    // becomes 0.0000000001 so that the step stays above zero. cdc_perp keeps tradable perpetual
    // swaps quoted in USD or USDT, and its minimum is one quantity step. The SOL_USDT contract has
    // a minVol of 2, so its minimum is 2 while its step is 1.
    expect_lists(cases);
}

// An element read with every member missing: the defaults of the reading rules, and the keep
// conditions alone decide.
TEST_F(GenericListTest, FuturesRowsWithMissingMembersTakeTheDefaults) {
    // A missing number takes a default that depends on its role. An absent precision is 0, so
    // bingx_swap gets 10^0 = 1 for tick and step, while okx_swap and mexc_usdt multiply by an
    // absent contract value of 0 and print 0. The base shows where it is read: okx_swap and
    // bingx_swap cut it from the symbol, but mexc_usdt needs baseCoin and leaves a gap of two
    // spaces. The bitget_usdt line starts with two spaces because symbol and base are both empty.
    // hyperliquid gets no contexts, hence no price and a tick of 1.
    const ListCase cases[] = {
        {"okx_swap",
         {{"/api/v5/public/instruments?instType=SWAP",
           R"({"data":[{"instId":"BTC-USDT-SWAP","state":"live","settleCcy":"USDT","ctType":"linear"}]})"}},
         {"BTC-USDT-SWAP BTC tick=0 step=0 min=0 size=0 lev=1"}},
        {"bingx_swap",
         {{"/openApi/swap/v2/quote/contracts", R"({"data":[{"symbol":"X-USDT","status":1}]})"}},
         {"X-USDT X tick=1 step=1 min=0 size=1 lev=125"}},
        {"hyperliquid",
         {{"/info", R"([{"universe":[{"name":"BTC"}]}])"}},
         {"BTC BTC tick=1 step=1 min=1 size=1 lev=1"}},
        {"mexc_usdt",
         {{"/api/v1/contract/detail", R"({"data":[{"symbol":"X_USDT","quoteCoin":"USDT"}]})"}},
         {"X_USDT  tick=0 step=0 min=0 size=0 lev=1"}},
        {"bitget_usdt",
         {{"/api/v2/mix/market/contracts?productType=USDT-FUTURES",
           R"({"data":[{"symbolStatus":"normal"}]})"}},
         {"  tick=1 step=1 min=0 size=1 lev=1"}},
        // Leverage: 0, -5 and a text that does not parse give 1; 10^12 the largest; 20.9 gives 20.
        {"bitunix_usdt",
         {{"/api/v1/futures/market/trading_pairs", R"({"data":[
            {"symbol":"A","quote":"USDT","symbolStatus":"OPEN","maxLeverage":0},
            {"symbol":"B","quote":"USDT","symbolStatus":"OPEN","maxLeverage":-5},
            {"symbol":"C","quote":"USDT","symbolStatus":"OPEN","maxLeverage":"many"},
            {"symbol":"D","quote":"USDT","symbolStatus":"OPEN","maxLeverage":1e12},
            {"symbol":"E","quote":"USDT","symbolStatus":"OPEN","maxLeverage":"20.9"}]})"}},
         {"A  tick=1 step=1 min=0 size=1 lev=1", "B  tick=1 step=1 min=0 size=1 lev=1",
          "C  tick=1 step=1 min=0 size=1 lev=1", "D  tick=1 step=1 min=0 size=1 lev=4294967295",
          "E  tick=1 step=1 min=0 size=1 lev=20"}},
        // A step too small for twelve decimals prints as 0.
        {"grvt_perp",
         {{"/full/v1/all_instruments",
           R"({"result":[{"instrument":"X_USDT_Perp","base":"X","kind":"PERPETUAL","tick_size":"0.0000000000004",
               "min_size":"0.00000001"}]})"}},
         {"X_USDT_Perp X tick=0 step=0.00000001 min=1e-8 size=1 lev=50"}},
    };
    // The leverage rows fix the range of the result: fractions are cut off, nothing falls below 1,
    // and 1e12 stops at 4294967295, the largest unsigned 32-bit value, instead of wrapping round.
    expect_lists(cases);
}

}  // namespace
}  // namespace dudovevo
