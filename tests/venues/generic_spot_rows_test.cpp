/*
 * Checks how the instrument lists of the spot venues are filtered and turned into rows, using
 * canned replies instead of the live services. The constants hold the replies; each test maps
 * request targets to them, the fixture serves them from its local fake server, and the loaded rows
 * are compared as text, order included. One test covers replies of the expected shape, one covers
 * valid JSON of another shape, and one covers the query built for Upbit's second request. The
 * replies must be installed before a load starts, because the fake answers any target it was not
 * given with a 404 page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "venues/generic_list_fixture.hpp"

namespace dudovevo {
namespace {

// Replies shaped as the venues' public docs show them, trimmed to a few rows; each list holds rows
// that its keep conditions reject.

const char* const kBingxSpot = R"({"code":0,"msg":"","debugMsg":"","data":{"symbols":[
  {"symbol":"BTC-USDT","minQty":0.00001,"maxQty":100,"minNotional":5,"maxNotional":100000,"status":1,
   "tickSize":0.01,"stepSize":0.000001,"apiStateSell":true,"apiStateBuy":true,"timeOnline":1,"offTime":0,
   "maintainTime":0},
  {"symbol":"ETH-USDC","minQty":0.001,"status":1,"tickSize":0.01,"stepSize":0.0001},
  {"symbol":"LUNA-USDT","minQty":1,"status":0,"tickSize":0.0001,"stepSize":1},
  {"symbol":"DOGE-USDT","minQty":1,"status":1,"tickSize":0.00001,"stepSize":1}
]}})";

// info: [_, _, _, minimum order size, maximum order size, ...].
const char* const kBitfinexSpotConf = R"([[
  ["BTCUSD",[null,null,null,"0.00004","2000",null,null,null,0.2,0.1]],
  ["BTCUST",[null,null,null,"0.00004","2000",null,null,null,0.2,0.1]],
  ["BTCEUR",[null,null,null,"0.00004","2000",null,null,null,0.2,0.1]],
  ["DOGE:USD",[null,null,null,"22","500000",null,null,null,0.3,0.15]],
  ["AVAXUSD",[null,null,null,"0.2","10000"]],
  ["ETHUSD",[null,null,null,"0.0008","5000"]],
  ["LEOUSD",[null,null,null,"2","100000"]],
  ["A€US",[null,null,null,"1","1"]],
  [17,[null,null,null,"1","1"]]
]])";

// A ticker belongs to the pair whose name follows its leading "t". The price is the element at
// index 7: LEOUSD has a real bid and ask but 0 there and gives no row. The tick is the fifth
// significant figure of that price, so 43210 gives 1 and 0.08123 gives 0.000001. "A€US" is four
// characters but six bytes in UTF-8, as long as BTCUSD when counted in bytes, and it must give no
// row. The "fUSD" entry has another layout and matches no pair.
const char* const kBitfinexSpotTickers = R"([
  ["tBTCUSD",43200,1,43201,1,100,0.01,43210,1000,44000,42000],
  ["tBTCUST",43205,1,43206,1,100,0.01,43215,1000,44000,42000],
  ["tBTCEUR",40000,1,40001,1,100,0.01,40000.5,1000,41000,39000],
  ["tDOGE:USD",0.0812,1000,0.0813,1000,0,0,0.08123,100000,0.09,0.07],
  ["tAVAXUSD",35,1,35.1,1,0,0,35.05,100,36,34],
  ["tLEOUSD",5.9,1,6,1,0,0,0,1,6,5.8],
  ["tA€US",1,1,1,1,0,0,1,1,1,1],
  ["fUSD",0.0001,0.0002,2,100,0.0001,30,1000,0.00001,0.0001,100,0.00009,0.0001,null,null,50000]
])";

const char* const kBitgetSpot = R"({"code":"00000","msg":"success","requestTime":1700000000000,"data":[
  {"symbol":"BTCUSDT","baseCoin":"BTC","quoteCoin":"USDT","minTradeAmount":"0","maxTradeAmount":"10000000000",
   "takerFeeRate":"0.002","makerFeeRate":"0.002","pricePrecision":"2","quantityPrecision":"6",
   "quotePrecision":"8","status":"online","minTradeUSDT":"1","buyLimitPriceRatio":"0.05",
   "sellLimitPriceRatio":"0.05","areaSymbol":"no","orderQuantity":"200","openTime":"1532454360000"},
  {"symbol":"ETHUSDC","baseCoin":"ETH","quoteCoin":"USDC","pricePrecision":"2","quantityPrecision":"4",
   "status":"online"},
  {"symbol":"LUNAUSDT","baseCoin":"LUNA","quoteCoin":"USDT","pricePrecision":"4","quantityPrecision":"2",
   "status":"halt"}
]})";

// Member order is not name order; "date" stands beside the coins.
const char* const kBithumb = R"({"status":"0000","data":{
  "XRP":{"opening_price":"1450","closing_price":"1499","min_price":"1440","max_price":"1510",
         "units_traded":"123.4","acc_trade_value":"1","prev_closing_price":"1450","units_traded_24H":"1",
         "acc_trade_value_24H":"1","fluctate_24H":"49","fluctate_rate_24H":"3.38"},
  "BTC":{"opening_price":"95000000","closing_price":"96500000","min_price":"94000000","max_price":"97000000"},
  "ETH":{"closing_price":"4500000"},
  "DOGE":{"closing_price":"250.5"},
  "SHIB":{"closing_price":"0.0321"},
  "date":"1700000000000"
}})";

// Here "precision" counts the price decimals and "amount_precision" the size decimals, so BTC_USDT
// gets tick 0.1 from 1 and step 0.000001 from 6; swapping the two would show at once. NEW_USDT is
// "buyable", open on one side only, and is dropped just like the "untradable" row: the status has
// to be "tradable".
const char* const kGateSpot = R"([
  {"id":"BTC_USDT","base":"BTC","base_name":"Bitcoin","quote":"USDT","quote_name":"Tether","fee":"0.2",
   "min_base_amount":"0.00001","min_quote_amount":"3","max_base_amount":"","max_quote_amount":"5000000",
   "amount_precision":6,"precision":1,"trade_status":"tradable","sell_start":0,"buy_start":0,"delisting_time":0,
   "type":"normal","trade_url":"https://www.gate.io/trade/BTC_USDT"},
  {"id":"ETH_BTC","base":"ETH","quote":"BTC","amount_precision":4,"precision":6,"trade_status":"tradable"},
  {"id":"LUNA_USDT","base":"LUNA","quote":"USDT","amount_precision":2,"precision":4,"trade_status":"untradable"},
  {"id":"NEW_USDT","base":"NEW","quote":"USDT","amount_precision":2,"precision":4,"trade_status":"buyable"}
])";

// The reply is a pair: the tokens and universe first, then the prices. A universe entry names its
// base and quote tokens by their "index" value, not by their place in the array: HYPE is third in
// the list but has index 150. That is how "@107" with tokens [150,0] becomes HYPE/USDC. The step
// comes from the base token's szDecimals, so 2 gives 0.01 and 0 gives 1, and the minimum equals
// the step. The tick is the fifth significant figure of the price: about 25.1 gives 0.001, about
// 4.2 gives 0.0001.
const char* const kHlSpot = R"([{"tokens":[
  {"name":"USDC","szDecimals":8,"weiDecimals":8,"index":0,"tokenId":"0x6d1e7cde53ba9467b783cb7c530ce054",
   "isCanonical":true,"evmContract":null,"fullName":null},
  {"name":"PURR","szDecimals":0,"weiDecimals":5,"index":1,"tokenId":"0xc1fb593aeffbeb02f85e0308e9956a90",
   "isCanonical":true},
  {"name":"HYPE","szDecimals":2,"weiDecimals":8,"index":150,"tokenId":"0x0d01dc56dcaaca66ad901c959b4011ec"}
 ],"universe":[
  {"tokens":[1,0],"name":"PURR/USDC","index":0,"isCanonical":true},
  {"tokens":[150,0],"name":"@107","index":107,"isCanonical":false}
 ]},[
  {"dayNtlVlm":"1","markPx":"4.19","midPx":"4.2","prevDayPx":"4.1","circulatingSupply":"1","coin":"PURR/USDC"},
  {"dayNtlVlm":"1","markPx":"25.1","midPx":"25.123","prevDayPx":"24","circulatingSupply":"1","coin":"@107"}
]])";

// "tpp" gives the tick and "tap" the step, both as counts of decimals: 2 becomes 0.01 and 6
// becomes 0.000001. The expected minimum equals the step. The last row differs from a kept one in
// the upper case of its "qc", which is enough to drop it, while the base "btc" is still written as
// BTC in the row. "lr" is 5 in the first row, yet the expected leverage stays 1.
const char* const kHtxSpot = R"({"status":"ok","data":[
  {"tags":"","state":"online","wr":"1.5","sc":"btcusdt","p":[{"id":9,"name":"Grayscale","weight":91}],
   "bcdn":"BTC","qcdn":"USDT","elr":null,"tpp":2,"tap":6,"fp":8,"smlr":null,"flr":null,"whe":false,"cd":false,
   "te":true,"sp":"main","d":null,"bc":"btc","qc":"usdt","toa":1514779200000,"ttp":8,"w":999400000,"lr":5,
   "dn":"BTC/USDT"},
  {"state":"online","sc":"ethbtc","tpp":6,"tap":4,"bc":"eth","qc":"btc"},
  {"state":"offline","sc":"lunausdt","tpp":4,"tap":2,"bc":"luna","qc":"usdt"},
  {"state":"online","sc":"XUSDT","tpp":4,"tap":2,"bc":"x","qc":"USDT"}
]})";

// Pairs keyed by Kraken's own names, which sort in another order than the wsnames.
const char* const kKrakenSpot = R"({"error":[],"result":{
  "XXBTZUSD":{"altname":"XBTUSD","wsname":"XBT/USD","aclass_base":"currency","base":"XXBT",
   "aclass_quote":"currency","quote":"ZUSD","lot":"unit","cost_decimals":5,"pair_decimals":1,"lot_decimals":8,
   "lot_multiplier":1,"leverage_buy":[2,3,4,5],"leverage_sell":[2,3,4,5],"fees":[[0,0.4]],
   "fees_maker":[[0,0.25]],"fee_volume_currency":"ZUSD","margin_call":80,"margin_stop":40,"ordermin":"0.00005",
   "costmin":"0.5","tick_size":"0.1","status":"online"},
  "XDGUSDT":{"altname":"XDGUSDT","wsname":"XDG/USDT","base":"XXDG","quote":"USDT","lot_decimals":8,
   "ordermin":"20","tick_size":"0.0000001","status":"online"},
  "XXBTZEUR":{"altname":"XBTEUR","wsname":"XBT/EUR","lot_decimals":8,"ordermin":"0.00005","tick_size":"0.1",
   "status":"online"},
  "XETHZUSD.d":{"altname":"ETHUSD.d","lot_decimals":8,"ordermin":"0.002","tick_size":"0.01","status":"online"},
  "SOLUSD":{"altname":"SOLUSD","wsname":"SOL/USD","lot_decimals":8,"ordermin":"0.02","tick_size":"0.01",
   "status":"cancel_only"},
  "ADAUSD":{"altname":"ADAUSD","wsname":"ADA/USD","lot_decimals":8,"ordermin":"15","tick_size":"0.000001",
   "status":"online"}
}})";

// The increments are used as they stand, not as digit counts. The tick is priceIncrement, 0.1 for
// BTC-USDT, and not quoteIncrement, which is 0.000001 in the same row. ETH-BTC fails on its quote
// and LUNA-USDT on enableTrading.
const char* const kKucoinSpot = R"({"code":"200000","data":[
  {"symbol":"BTC-USDT","name":"BTC-USDT","baseCurrency":"BTC","quoteCurrency":"USDT","feeCurrency":"USDT",
   "market":"USDS","baseMinSize":"0.00001","quoteMinSize":"0.1","baseMaxSize":"10000000000",
   "quoteMaxSize":"99999999","baseIncrement":"0.00000001","quoteIncrement":"0.000001","priceIncrement":"0.1",
   "priceLimitRate":"0.1","minFunds":"0.1","isMarginEnabled":true,"enableTrading":true,"feeCategory":1,
   "makerFeeCoefficient":"1.00","takerFeeCoefficient":"1.00","st":false},
  {"symbol":"ETH-BTC","baseCurrency":"ETH","quoteCurrency":"BTC","baseMinSize":"0.0001","baseIncrement":"0.0001",
   "priceIncrement":"0.000001","enableTrading":true},
  {"symbol":"LUNA-USDT","baseCurrency":"LUNA","quoteCurrency":"USDT","baseMinSize":"0.1","baseIncrement":"0.1",
   "priceIncrement":"0.0001","enableTrading":false}
]})";

// No field names the coins or a status, so base and quote can only come from the symbol. The
// accuracies are digit counts in strings, and "0" is a valid one: doge_usdt gets a step of 1.
// "sol_USDT" is dropped because the quote is compared with its case, while the base of a kept row
// is put in upper case, btc to BTC.
const char* const kLbank = R"({"result":"true","data":[
  {"symbol":"btc_usdt","quantityAccuracy":"4","minTranQua":"0.0001","priceAccuracy":"2"},
  {"symbol":"eth_btc","quantityAccuracy":"4","minTranQua":"0.001","priceAccuracy":"6"},
  {"symbol":"doge_usdt","quantityAccuracy":"0","minTranQua":"10","priceAccuracy":"6"},
  {"symbol":"sol_USDT","quantityAccuracy":"2","minTranQua":"0.01","priceAccuracy":"3"}
],"error_code":0,"ts":1700000000000})";

// The fields that do not apply to spot are empty strings here, as "lever" is for PEPE-USDT, so an
// empty number must not fail the whole list. The large minimum of that row, 100000, appears as 1e5
// in the expected text. ETH-BTC is dropped for its quote and NEW-USDT for its "preopen" state.
const char* const kOkxSpot = R"({"code":"0","msg":"","data":[
  {"alias":"","baseCcy":"BTC","category":"1","ctMult":"","ctType":"","ctVal":"","ctValCcy":"","expTime":"",
   "instFamily":"","instId":"BTC-USDT","instType":"SPOT","lever":"10","listTime":"1606468572000",
   "lotSz":"0.00000001","maxIcebergSz":"9999999999","maxLmtAmt":"1000000","maxLmtSz":"9999999999",
   "maxMktAmt":"1000000","maxMktSz":"","maxStopSz":"","maxTriggerSz":"9999999999","maxTwapSz":"9999999999",
   "minSz":"0.00001","optType":"","quoteCcy":"USDT","settleCcy":"","state":"live","stk":"","tickSz":"0.1",
   "uly":""},
  {"baseCcy":"PEPE","instId":"PEPE-USDT","instType":"SPOT","lever":"","lotSz":"1","minSz":"100000",
   "quoteCcy":"USDT","state":"live","tickSz":"0.00000001"},
  {"baseCcy":"ETH","instId":"ETH-BTC","instType":"SPOT","lever":"5","lotSz":"0.000001","minSz":"0.001",
   "quoteCcy":"BTC","state":"live","tickSz":"0.00001"},
  {"baseCcy":"NEW","instId":"NEW-USDT","instType":"SPOT","lever":"","lotSz":"1","minSz":"1","quoteCcy":"USDT",
   "state":"preopen","tickSz":"0.0001"}
]})";

// Upbit writes the quote first, so KRW-BTC is BTC priced in KRW, and BTC-ETH and USDT-BTC are
// dropped. The lower-case "krw-xrp" is dropped too. The names that remain go into the ticker query
// in the order they have here, so adding, removing or moving a KRW market means changing the
// ticker target in both tests that use this list; otherwise the request gets the 404 page.
const char* const kUpbitMarkets = R"([
  {"market":"KRW-BTC","korean_name":"비트코인","english_name":"Bitcoin"},
  {"market":"BTC-ETH","korean_name":"이더리움","english_name":"Ethereum"},
  {"market":"KRW-ETH","korean_name":"이더리움","english_name":"Ethereum"},
  {"market":"USDT-BTC","korean_name":"비트코인","english_name":"Bitcoin"},
  {"market":"krw-xrp","korean_name":"리플","english_name":"XRP"},
  {"market":"KRW-XRP","korean_name":"리플","english_name":"XRP"},
  {"market":"KRW-MEW","korean_name":"캣인어독스월드","english_name":"cat in a dogs world"},
  {"market":"KRW-SHIB","korean_name":"시바이누","english_name":"Shiba Inu"}
])";

// The market list carries no tick, so it follows from trade_price by price band: 65000000 and
// 4500000 give 1000, 1500 gives 1, 999.99 gives 0.1 and 0.5 gives 0.0001. KRW-MEW at 999.99 sits
// just below 1000, so rounding the price before the band is chosen could move it into another one.
const char* const kUpbitTickers = R"([
  {"market":"KRW-BTC","trade_date":"20240101","trade_time":"000000","trade_date_kst":"20240101",
   "trade_time_kst":"090000","trade_timestamp":1704067200000,"opening_price":64000000,"high_price":66000000,
   "low_price":63000000,"trade_price":65000000,"prev_closing_price":64000000,"change":"RISE",
   "change_price":1000000,"change_rate":0.015,"signed_change_price":1000000,"signed_change_rate":0.015,
   "trade_volume":0.01,"acc_trade_price":1,"acc_trade_price_24h":1,"acc_trade_volume":1,
   "acc_trade_volume_24h":1,"highest_52_week_price":1,"highest_52_week_date":"2024-01-01",
   "lowest_52_week_price":1,"lowest_52_week_date":"2023-01-01","timestamp":1704067200000},
  {"market":"KRW-ETH","trade_price":4500000},
  {"market":"KRW-XRP","trade_price":1500},
  {"market":"KRW-MEW","trade_price":999.99},
  {"market":"KRW-SHIB","trade_price":0.5}
])";

// BTC_PERP comes first and has the right quote and trading enabled, so its "futures" type is what
// has to keep it out. ETH_USDC fails on the quote and LUNA_USDT on tradesEnabled. Tick and step
// are read from tickSize and stepSize as they stand.
const char* const kWhitebit = R"([
  {"name":"BTC_PERP","stock":"BTC","money":"USDT","minAmount":"0.0001","tradesEnabled":true,"type":"futures",
   "tickSize":"0.1","stepSize":"0.0001"},
  {"name":"BTC_USDT","stock":"BTC","money":"USDT","stockPrec":"5","moneyPrec":"2","feePrec":"4","makerFee":"0.1",
   "takerFee":"0.1","minAmount":"0.00001","minTotal":"5","maxTotal":"10000000000","tradesEnabled":true,
   "isCollateral":true,"type":"spot","tickSize":"0.01","stepSize":"0.00001"},
  {"name":"ETH_USDC","stock":"ETH","money":"USDC","minAmount":"0.001","tradesEnabled":true,"type":"spot",
   "tickSize":"0.01","stepSize":"0.001"},
  {"name":"LUNA_USDT","stock":"LUNA","money":"USDT","minAmount":"1","tradesEnabled":false,"type":"spot",
   "tickSize":"0.0001","stepSize":"1"},
  {"name":"DOGE_USDT","stock":"DOGE","money":"USDT","minAmount":"1","tradesEnabled":true,"type":"spot",
   "tickSize":"0.000001","stepSize":"1"}
])";

// Spot and perpetual instruments share this list, and inst_type separates them: BTCUSD-PERP is
// tradable and quoted in USD, yet must not appear. Both USD and USDT quotes are kept, EUR is not.
// The expected minimum equals the quantity step. max_leverage "10" gives lev=10, and ETH_USDT,
// which has no such field, gets 1.
const char* const kCdc = R"({"id":1,"method":"public/get-instruments","code":0,"result":{"data":[
  {"symbol":"BTCUSD-PERP","inst_type":"PERPETUAL_SWAP","base_ccy":"BTC","quote_ccy":"USD",
   "price_tick_size":"0.1","qty_tick_size":"0.0001","max_leverage":"100","tradable":true},
  {"symbol":"BTC_USD","inst_type":"CCY_PAIR","display_name":"BTC/USD","base_ccy":"BTC","quote_ccy":"USD",
   "quote_decimals":2,"quantity_decimals":5,"price_tick_size":"0.01","qty_tick_size":"0.00001",
   "max_leverage":"10","tradable":true,"expiry_timestamp_ms":0,"underlying_symbol":""},
  {"symbol":"ETH_USDT","inst_type":"CCY_PAIR","base_ccy":"ETH","quote_ccy":"USDT","price_tick_size":"0.01",
   "qty_tick_size":"0.0001","tradable":true},
  {"symbol":"BTC_EUR","inst_type":"CCY_PAIR","base_ccy":"BTC","quote_ccy":"EUR","price_tick_size":"0.01",
   "qty_tick_size":"0.00001","tradable":true},
  {"symbol":"SOL_USD","inst_type":"CCY_PAIR","base_ccy":"SOL","quote_ccy":"USD","price_tick_size":"0.001",
   "qty_tick_size":"0.001","tradable":false}
]}})";

// Precisions are digit counts, so pricePrecision 2 gives 0.01. sol_usdt has no "filters" and its
// minimum equals its step, 0.0001 from quantityPrecision 4; for btc_usdt the QUANTITY filter and
// the step agree on 0.000001. Symbols keep their lower case in the rows while the base is written
// in upper case.
const char* const kXtSpot = R"({"rc":0,"mc":"SUCCESS","ma":[],"result":{"time":1700000000000,"version":"abc",
 "symbols":[
  {"id":614,"symbol":"btc_usdt","state":"ONLINE","tradingEnabled":true,"openapiEnabled":true,"nextStateTime":null,
   "nextState":null,"depthMergePrecision":5,"baseCurrency":"btc","baseCurrencyPrecision":10,"baseCurrencyId":2,
   "quoteCurrency":"usdt","quoteCurrencyPrecision":8,"quoteCurrencyId":11,"pricePrecision":2,
   "quantityPrecision":6,"orderTypes":["LIMIT","MARKET"],"timeInForces":["GTC","IOC"],"displayWeight":1,
   "displayLevel":"FULL","plates":[],"filters":[{"filter":"QUANTITY","min":"0.000001","max":null}]},
  {"symbol":"eth_btc","state":"ONLINE","tradingEnabled":true,"baseCurrency":"eth","quoteCurrency":"btc",
   "pricePrecision":6,"quantityPrecision":4},
  {"symbol":"luna_usdt","state":"DELISTED","tradingEnabled":false,"baseCurrency":"luna","quoteCurrency":"usdt",
   "pricePrecision":4,"quantityPrecision":2},
  {"symbol":"sol_usdt","state":"ONLINE","tradingEnabled":true,"baseCurrency":"sol","quoteCurrency":"usdt",
   "pricePrecision":3,"quantityPrecision":4}
]}})";

// Two venues need more than filtering. Kraken's XBT and XDG become BTC and DOGE, and its pair
// without a wsname gives no row. Bithumb's ticks follow from closing_price, so 96500000 gives
// 1000, 1499 gives 1, 250.5 gives 0.1 and 0.0321 gives 0.0001, while "date", a string among the
// coin objects, is passed over.
TEST_F(GenericListTest, SpotVenuesKeepAndReadTheirRows) {
    // The expected rows stand in symbol order whatever the order of the reply: XRP is first in
    // Bithumb's reply and last here. Targets must match in full, query string included, and a
    // venue that makes two requests needs an entry for both.
    const ListCase cases[] = {
        {"bingx_spot",
         {{"/openApi/spot/v1/common/symbols", kBingxSpot}},
         {"BTC-USDT BTC tick=0.01 step=0.000001 min=1e-5 size=1 lev=1",
          "DOGE-USDT DOGE tick=0.00001 step=1 min=1 size=1 lev=1"}},
        // BTCUST is kept with its quote UST; EUR quotes, 7-byte names, a zero price and a pair
        // without a ticker are not; the five-figure step of 43,210 is 1.
        {"bitfinex_spot",
         {{"/v2/conf/pub:info:pair", kBitfinexSpotConf}, {"/v2/tickers?symbols=ALL", kBitfinexSpotTickers}},
         {"tBTCUSD BTC tick=1 step=0.00000001 min=4e-5 size=1 lev=1",
          "tBTCUST BTC tick=1 step=0.00000001 min=4e-5 size=1 lev=1",
          "tDOGE:USD DOGE tick=0.000001 step=0.00000001 min=22 size=1 lev=1"}},
        {"bitget_spot",
         {{"/api/v2/spot/public/symbols", kBitgetSpot}},
         {"BTCUSDT BTC tick=0.01 step=0.000001 min=0 size=1 lev=1"}},
        {"bithumb_krw",
         {{"/public/ticker/ALL_KRW", kBithumb}},
         {"BTC_KRW BTC tick=1000 step=0.0001 min=0 size=1 lev=1",
          "DOGE_KRW DOGE tick=0.1 step=0.0001 min=0 size=1 lev=1",
          "ETH_KRW ETH tick=1000 step=0.0001 min=0 size=1 lev=1",
          "SHIB_KRW SHIB tick=0.0001 step=0.0001 min=0 size=1 lev=1",
          "XRP_KRW XRP tick=1 step=0.0001 min=0 size=1 lev=1"}},
        {"cdc_spot",
         {{"/exchange/v1/public/get-instruments", kCdc}},
         {"BTC_USD BTC tick=0.01 step=0.00001 min=1e-5 size=1 lev=10",
          "ETH_USDT ETH tick=0.01 step=0.0001 min=1e-4 size=1 lev=1"}},
        {"gate_spot",
         {{"/api/v4/spot/currency_pairs", kGateSpot}},
         {"BTC_USDT BTC tick=0.1 step=0.000001 min=1e-5 size=1 lev=1"}},
        {"hl_spot",
         {{"/info", kHlSpot}},
         {"HYPE/USDC HYPE tick=0.001 step=0.01 min=0.01 size=1 lev=1",
          "PURR/USDC PURR tick=0.0001 step=1 min=1 size=1 lev=1"}},
        // "qc" must be "usdt" exactly.
        {"htx_spot",
         {{"/v2/settings/common/symbols", kHtxSpot}},
         {"btcusdt BTC tick=0.01 step=0.000001 min=1e-6 size=1 lev=1"}},
        {"kraken_spot",
         {{"/0/public/AssetPairs", kKrakenSpot}},
         {"ADA/USD ADA tick=0.000001 step=0.00000001 min=15 size=1 lev=1",
          "BTC/USD BTC tick=0.1 step=0.00000001 min=5e-5 size=1 lev=1",
          "DOGE/USDT DOGE tick=0.0000001 step=0.00000001 min=20 size=1 lev=1"}},
        {"kucoin_spot",
         {{"/api/v2/symbols", kKucoinSpot}},
         {"BTC-USDT BTC tick=0.1 step=0.00000001 min=1e-5 size=1 lev=1"}},
        {"lbank_spot",
         {{"/v2/accuracy.do", kLbank}},
         {"btc_usdt BTC tick=0.01 step=0.0001 min=1e-4 size=1 lev=1",
          "doge_usdt DOGE tick=0.000001 step=1 min=10 size=1 lev=1"}},
        // An empty "lever" gives 1.
        {"okx_spot",
         {{"/api/v5/public/instruments?instType=SPOT", kOkxSpot}},
         {"BTC-USDT BTC tick=0.1 step=0.00000001 min=1e-5 size=1 lev=10",
          "PEPE-USDT PEPE tick=0.00000001 step=1 min=1e5 size=1 lev=1"}},
        {"upbit_krw",
         {{"/v1/market/all", kUpbitMarkets},
          {"/v1/ticker?markets=KRW-BTC,KRW-ETH,KRW-XRP,KRW-MEW,KRW-SHIB", kUpbitTickers}},
         {"KRW-BTC BTC tick=1000 step=0.00000001 min=0 size=1 lev=1",
          "KRW-ETH ETH tick=1000 step=0.00000001 min=0 size=1 lev=1",
          "KRW-MEW MEW tick=0.1 step=0.00000001 min=0 size=1 lev=1",
          "KRW-SHIB SHIB tick=0.0001 step=0.00000001 min=0 size=1 lev=1",
          "KRW-XRP XRP tick=1 step=0.00000001 min=0 size=1 lev=1"}},
        {"whitebit_spot",
         {{"/api/v4/public/markets", kWhitebit}},
         {"BTC_USDT BTC tick=0.01 step=0.00001 min=1e-5 size=1 lev=1",
          "DOGE_USDT DOGE tick=0.000001 step=1 min=1 size=1 lev=1"}},
        {"xt_spot",
         {{"/v4/public/symbol", kXtSpot}},
         {"btc_usdt BTC tick=0.01 step=0.000001 min=1e-6 size=1 lev=1",
          "sol_usdt SOL tick=0.001 step=0.0001 min=1e-4 size=1 lev=1"}},
    };
    // A failed load ends the helper at its ASSERT, so later venues are not tried; rows that merely
    // differ are reported and the loop goes on.
    expect_lists(cases);
}

// An error object or a container of the wrong kind must count as a successful load, not as a
// failure. Two cases put an array where the venue sends an object keyed by name, and the Bitfinex
// case shows that good tickers alone give no rows when the pair list is an error.
TEST_F(GenericListTest, SpotListsOfAnotherShapeGiveNoRows) {
    // In the first Upbit case no market name is left, yet the ticker request is still sent with an
    // empty "markets=" value, so that exact target needs a reply. Its price is the string "1500"
    // and gives the same tick of 1 as the number 1500.
    const ListCase cases[] = {
        {"bithumb_krw", {{"/public/ticker/ALL_KRW", R"({"status":"5600","message":"busy"})"}}, {}},
        {"bithumb_krw", {{"/public/ticker/ALL_KRW", R"({"data":[{"closing_price":"1"}]})"}}, {}},
        {"kraken_spot", {{"/0/public/AssetPairs", R"({"error":["EGeneral:Too many requests"]})"}}, {}},
        {"kraken_spot",
         {{"/0/public/AssetPairs", R"({"result":[{"wsname":"XBT/USD","status":"online"}]})"}},
         {}},
        {"gate_spot", {{"/api/v4/spot/currency_pairs", R"({"label":"INVALID_KEY","message":"bad"})"}}, {}},
        {"bitfinex_spot",
         {{"/v2/conf/pub:info:pair", R"(["error",10020,"symbol: invalid"])"},
          {"/v2/tickers?symbols=ALL", kBitfinexSpotTickers}},
         {}},
        // The ticker list is read as it comes: a market the list did not name still gives a row.
        {"upbit_krw",
         {{"/v1/market/all", R"({"error":{"name":"too_many_requests"}})"},
          {"/v1/ticker?markets=", R"([{"market":"KRW-BTC","trade_price":"1500"}])"}},
         {"KRW-BTC BTC tick=1 step=0.00000001 min=0 size=1 lev=1"}},
        {"upbit_krw",
         {{"/v1/market/all", kUpbitMarkets},
          {"/v1/ticker?markets=KRW-BTC,KRW-ETH,KRW-XRP,KRW-MEW,KRW-SHIB",
           R"({"error":{"name":"404","message":"Code not found"}})"}},
         {}},
        {"hl_spot", {{"/info", R"({"error":"bad request"})"}}, {}},
    };
    // Written out instead of calling expect_lists, because venues repeat here and the venue name
    // alone would not tell which case failed.
    for (const ListCase& c : cases) {
        // begin() is the reply with the smallest target, since the map is sorted, so each case
        // needs at least one reply. For Upbit that is the market list, even in the case where the
        // ticker reply is the odd one.
        SCOPED_TRACE(c.venue + std::string(" ") + c.replies.begin()->second);
        // Replaces the previous case's handler, so a target left over from it is answered with 404
        // rather than an old body.
        serve_bodies(c.replies);
        const auto rows = load(c.venue);
        // Tells an empty list from a failed load, and guards the dereference of rows below.
        ASSERT_TRUE(rows) << rows.error().text;
        EXPECT_EQ(described(*rows), c.rows);
    }
}

// The market names go into the ticker query unencoded; names that would change it stay out.
TEST_F(GenericListTest, UpbitLeavesOutMarketsThatWouldChangeTheQuery) {
    // Each rejected name would alter the request in its own way: "&" starts a second parameter,
    // "#" starts a fragment, a space breaks the request line, and a comma turns one name into two.
    // KRW-1INCH shows that digits are allowed.
    serve_bodies(
        {{"/v1/market/all", R"([{"market":"KRW-BTC"},{"market":"KRW-A&markets=KRW-B"},
                    {"market":"KRW-X#"},{"market":"KRW-Y Z"},{"market":"KRW-C,D"},{"market":"KRW-1INCH"}])"},
         {"/v1/ticker?markets=KRW-BTC,KRW-1INCH", R"([{"market":"KRW-BTC","trade_price":65000000}])"}});
    const auto rows = load("upbit_krw");
    ASSERT_TRUE(rows) << rows.error().text;
    // KRW-1INCH was asked for, but the ticker reply leaves it out, so without a price it gives no
    // row.
    EXPECT_EQ(symbols_of(*rows), std::vector<std::string>{"KRW-BTC"});
    // Must be an ASSERT, since the next line reads the second element. The count also shows that
    // one market list and one ticker request were enough.
    ASSERT_EQ(server_.requests().size(), 2u);
    EXPECT_EQ(server_.requests()[1].target, "/v1/ticker?markets=KRW-BTC,KRW-1INCH");
}

}  // namespace
}  // namespace dudovevo
