/*
 * Covers both ends of reading recent spot fills: spot_fill_call describes the request for a venue,
 * and spot_fill_rows turns the payload that came back into SpotFill rows. Neither sends anything
 * or keeps state, so the caller makes the network call between them with the same venue and
 * symbol. The two switches belong together: an endpoint changed in the first needs the matching
 * path and reader in the second. Where a request cannot name a symbol, the narrowing is done while
 * reading, through the separate wanted argument.
 */
#include "venues/dispatch/spot_fills.hpp"

#include <boost/json/object.hpp>
#include <string>

#include "core/json.hpp"
#include "transport/url_escape.hpp"
#include "venues/binance/spot_account.hpp"
#include "venues/bitfinex/spot_account.hpp"
#include "venues/bitget/spot_account.hpp"
#include "venues/cdc/spot_account.hpp"
#include "venues/dispatch/row_picker.hpp"
#include "venues/gate/spot_account.hpp"
#include "venues/htx/spot_account.hpp"
#include "venues/hyperliquid/spot_account.hpp"
#include "venues/kraken/spot_account.hpp"
#include "venues/kucoin/spot_account.hpp"
#include "venues/okx/spot_account.hpp"
#include "venues/whitebit/spot_account.hpp"
#include "venues/xt/spot_account.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

// The typed symbol is one escaped value, so the signed text and the sent URL carry the same bytes.
BalanceCall query_call(std::string method, std::string path, std::string_view pattern,
                       std::string_view symbol) {
    // A pattern must hold "{}". Without it find returns npos and replace throws std::out_of_range.
    // Only the first placeholder is filled, so a pattern can carry one symbol.
    std::string query(pattern);
    // The 2 is the length of "{}". With symbol BTC-USDT, "symbol={}&limit=100" becomes
    // "symbol=BTC-USDT&limit=100". Escaping only the value leaves the pattern's own = and & as
    // separators, while an & typed into the symbol cannot start another parameter.
    query.replace(query.find("{}"), 2, escape_url_value(symbol));
    return signed_balance(std::move(method), std::move(path), std::move(query));
}

// For venues that take their parameters as JSON. The caller names the symbol's key: with "market"
// and BTC_USDT the object holds limit 100 and market BTC_USDT. The symbol is not URL-escaped here,
// because the JSON writer does the quoting and a percent sign would become part of the name.
BalanceCall body_call(std::string path, std::string_view symbol_key, std::string_view symbol) {
    json::object body;
    body["limit"] = 100;
    body[symbol_key] = symbol;
    // The empty third argument is the query. The body is turned into text at this point, so later
    // steps can sign and send one string instead of writing the object out twice.
    return signed_balance("POST", std::move(path), "", write_json_sorted(body));
}

BalanceCall bitfinex_call(std::string_view symbol) {
    // Bitfinex takes the symbol as a path segment: tBTCUSD gives /v2/auth/r/trades/tBTCUSD/hist.
    // It is escaped so that a slash in the typed text cannot add a segment. The body is constant,
    // so it is written as a literal.
    return signed_balance("POST", "/v2/auth/r/trades/" + escape_url_value(symbol) + "/hist", "",
                          "{\"limit\":100}");
}

// Hyperliquid's userFills query is asked by wallet address and covers all of that user's coins. No
// symbol goes into the request, and the choice of coin is made later by the reader.
BalanceCall hl_call(std::string_view wallet) {
    std::string user(wallet);
    for (char& c : user) {
        // Only the ASCII capitals change, independent of locale: 0xAB12 becomes 0xab12, with
        // digits and the x left alone. The work is done on a copy because the wallet is a view of
        // the caller's text.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    json::object body;
    body["type"] = "userFills";
    body["user"] = user;
    // Built directly and not through signed_balance, because the info endpoint is public and takes
    // no signature. The road value tells the sender to treat it differently.
    return BalanceCall{BalanceRoad::HyperliquidInfo,
                       SignedCall{"POST", "/info", "", write_json_sorted(body)}};
}

// WhiteBIT answers with a list, or with an object of lists keyed by market.
const json::array* whitebit_rows(RowPicker& pick, const json::value& payload, std::string_view symbol) {
    // A plain list is returned whole, without comparing its rows to the symbol, which the request
    // already named.
    if (const auto* list = payload.if_array()) return list;
    // An object names the markets that had fills.
    if (const auto* markets = payload.if_object()) {
        const auto* rows = markets->if_contains(symbol);
        // A market missing from the object gives null without involving the picker, so it is not
        // reported as an unexpected reply. With symbol BTC_USDT, {"ETH_USDT": [a]} takes this
        // path. If the key is there, its value still has to pass as a list.
        return rows == nullptr ? nullptr : pick.list(rows);
    }
    // The payload is neither list nor object here. It is sent through the picker on purpose of the
    // shape check; a bare null would look the same as a market without fills.
    return pick.list(&payload);
}

}  // namespace

// The symbol has to be in the venue's own spelling already, as it is at most escaped here. The
// wallet matters to HlSpot alone. HlSpot, KrakenSpot, UpbitKrw and BithumbKrw ignore the symbol.
// No cursor or time range is sent, so one call asks for one page.
BalanceCall spot_fill_call(VenueId venue, std::string_view symbol, std::string_view wallet) {
    using V = VenueId;
    switch (venue) {
        // BingX's request, shared by the ids that have no spot fill endpoint of their own here.
        // Its counterpart in pick_fill_rows is the "fills" list.
        case V::Vornex:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::BinanceUsdm:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::BinanceSpot:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::BybitLinear:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::BybitSpot:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::OkxSwap:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::OkxSpot:
            return query_call("GET", "/api/v5/trade/fills", "instType=SPOT&instId={}&limit=100", symbol);
        case V::BitgetUsdt:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::BitgetSpot:
            return query_call("GET", "/api/v2/spot/trade/fills", "symbol={}&limit=100", symbol);
        case V::GateUsdt:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::GateSpot: return query_call("GET", "/spot/my_trades", "currency_pair={}&limit=100", symbol);
        case V::MexcUsdt:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::KucoinUsdt:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        // The same cap of 100 under another parameter name; HTX calls it size. A pattern copied
        // from one venue to another needs its names checked, not just its path.
        case V::KucoinSpot: return query_call("GET", "/api/v1/fills", "symbol={}&pageSize=100", symbol);
        case V::BingxSwap:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::BingxSpot:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::HtxLinear:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::HtxSpot: return query_call("GET", "/v1/order/matchresults", "symbol={}&size=100", symbol);
        case V::Hyperliquid:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::AsterUsdm:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::HlSpot: return hl_call(wallet);
        case V::PhemexUsdt:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::BlofinUsdt:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::XtUsdt:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        // The placeholder may sit anywhere in the pattern: with btc_usdt this gives
        // symbol=btc_usdt&bizType=SPOT&limit=100.
        case V::XtSpot: return query_call("GET", "/v4/trade", "symbol={}&bizType=SPOT&limit=100", symbol);
        case V::BitunixUsdt:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::WhitebitUsdt:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::WhitebitSpot: return body_call("/api/v4/trade-account/executed-history", "market", symbol);
        case V::BitfinexSpot: return bitfinex_call(symbol);
        case V::KrakenPerp:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        // Kraken's trade history is asked for the whole account, so no symbol is passed and the
        // reader narrows the reply by wanted.
        case V::KrakenSpot: return signed_balance("POST", "/0/private/TradesHistory");
        case V::CdcPerp:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        // Crypto.com uses this text as the method name too, and that name has no leading slash,
        // unlike the other paths here.
        case V::CdcSpot: return body_call("private/get-trades", "instrument_name", symbol);
        // No request is made for Upbit and Bithumb. The remaining fields keep their defaults, so a
        // caller has to look at road before it tries to send.
        case V::UpbitKrw: return BalanceCall{.road = BalanceRoad::None};
        case V::BithumbKrw: return BalanceCall{.road = BalanceRoad::None};
        case V::LbankSpot:
            // A POST whose parameters still go in the query argument, not in a JSON body.
            return query_call("POST", "/v2/supplement/transaction_history.do", "symbol={}&limit=100", symbol);
        case V::OrangexUsdt:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::OurbitUsdt:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::LighterPerp:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::ApexUsdt:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::GrvtPerp:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::BinanceCoinm:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::BitfinexPerp:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
        case V::WeexUsdt:
            return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
    }
    // An id with no arm gets the shared request, and pick_fill_rows ends with the matching read.
    return query_call("GET", "/openApi/spot/v1/trade/myTrades", "symbol={}&limit=100", symbol);
}

namespace {

// symbol and wanted serve different readers. symbol is the key looked up in a WhiteBIT object;
// wanted goes to the Hyperliquid and Kraken readers, whose requests named no symbol. The other
// arms use neither. As with any use of the picker, the rows count only once unexpected() has been
// asked.
std::vector<SpotFill> pick_fill_rows(RowPicker& pick, VenueId venue, const json::value& payload,
                                     std::string_view symbol, std::string_view wanted) {
    using V = VenueId;
    switch (venue) {
        case V::Vornex: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::BinanceUsdm: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::BinanceSpot: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::BybitLinear: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::BybitSpot: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::OkxSwap: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        // The fills are the payload's own elements, so there is no first or "details" step as
        // there is for OKX balances.
        case V::OkxSpot: return okx::read_okx_fill_row(pick.list(&payload));
        case V::BitgetUsdt: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::BitgetSpot: return bitget::read_bitget_fill_row(pick.list(&payload));
        case V::GateUsdt: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::GateSpot: return gate::read_gate_fill_row(pick.list(&payload));
        case V::MexcUsdt: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::KucoinUsdt: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        // KuCoin pages this reply, and the rows lie under "items" beside the page data; XT uses
        // the same key.
        case V::KucoinSpot: return kucoin::read_kucoin_fill_row(pick.list(pick.member(&payload, "items")));
        case V::BingxSwap: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::BingxSpot: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::HtxLinear: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::HtxSpot: return htx::read_htx_fill_row(pick.list(&payload));
        case V::Hyperliquid: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::AsterUsdm: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        // The list holds fills of every coin the wallet traded, so dropping wanted here would mix
        // other markets into the result.
        case V::HlSpot: return hyperliquid::read_hyperliquid_fill_row(pick.list(&payload), wanted);
        case V::PhemexUsdt: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::BlofinUsdt: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::XtUsdt: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::XtSpot: return xt::read_xt_fill_row(pick.list(pick.member(&payload, "items")));
        case V::BitunixUsdt: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::WhitebitUsdt:
            return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        // The pointer can be null when the object has no entry for the symbol, and it is passed to
        // the reader as it is.
        case V::WhitebitSpot: return whitebit::read_whitebit_fill_row(whitebit_rows(pick, payload, symbol));
        case V::BitfinexSpot: return bitfinex::read_bitfinex_fill_row(pick.list(&payload));
        case V::KrakenPerp: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::KrakenSpot:
            // Kraken keys its trades by trade id, so "trades" is an object and not a list. The
            // account-wide reply is narrowed by wanted.
            return kraken::read_kraken_fill_row(pick.object(pick.member(&payload, "trades")), wanted);
        case V::CdcPerp: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        // One level shallower than the balance reply: the rows are the elements of "data"
        // themselves.
        case V::CdcSpot: return cdc::read_cdc_fill_row(pick.list(pick.member(&payload, "data")));
        // The counterpart of BalanceRoad::None. The payload is not looked at and the picker stays
        // untouched, so the caller gets a success with no fills whatever it passes in.
        case V::UpbitKrw: return {};
        case V::BithumbKrw: return {};
        // LBank's rows go to Binance's reader, but they come as a bare list, without the "fills"
        // key of the shared arms.
        case V::LbankSpot: return binance::read_binance_fill_row(pick.list(&payload));
        case V::OrangexUsdt: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::OurbitUsdt: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::LighterPerp: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::ApexUsdt: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::GrvtPerp: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::BinanceCoinm:
            return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::BitfinexPerp:
            return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
        case V::WeexUsdt: return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
    }
    return binance::read_binance_fill_row(pick.list(pick.member(&payload, "fills")));
}

}  // namespace

// Pass the same symbol text that went to spot_fill_call. A different spelling would miss the key
// in a WhiteBIT object and look like a market without fills.
Result<std::vector<SpotFill>> spot_fill_rows(VenueId venue, const json::value& payload,
                                             std::string_view symbol, std::string_view wanted) {
    RowPicker pick;
    auto fills = pick_fill_rows(pick, venue, payload, symbol, wanted);
    // Asked after the pick, when the picker has seen the whole path. An empty vector by itself is
    // not an error, so this check is what separates no fills from a reply of the wrong shape.
    if (pick.unexpected()) return Error{"unexpected reply"};
    return fills;
}

}  // namespace dudovevo
