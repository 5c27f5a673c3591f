/*
 * Drives the generic instrument list loader over a local fake HTTP server, from the request a
 * venue sends to the rows or error text that come back. Tests set the fake's replies, call load()
 * with a venue id, then look at the result and at what server_ recorded. That record keeps growing
 * within a test, so tests that load repeatedly track where the current load's requests begin. The
 * cases cover base addresses, odd statuses and bodies, transport faults, two-request venues, row
 * order and the choice of proxy.
 */
#include "venues/dispatch/instrument_list.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "core/venue_id.hpp"
#include "support/loopback_proxy_record.hpp"
#include "transport/proxy_registry.hpp"
#include "venues/generic_list_fixture.hpp"

namespace dudovevo {
namespace {

struct SentRequest {
    std::string method;
    std::string target;
    std::string body;  // empty for the GETs
};

// Only the venue's own base points at the fake; every other base points at a second fake that must
// hear nothing.
TEST_F(GenericListTest, EachVenueAsksItsOwnBase) {
    struct Case {
        VenueId venue;
        Endpoint base;
        // The complete traffic expected for one load, in order; an extra request fails the case as
        // much as a missing one.
        std::vector<SentRequest> sent;
    };
    const auto get = [](const char* target) { return SentRequest{"GET", target, ""}; };
    // Targets alone do not identify a venue: MexcUsdt and OurbitUsdt ask for the same path and
    // differ only in base. In turn, venues on one base may differ only in query or body, as
    // OkxSwap and OkxSpot do by instType, and Hyperliquid and HlSpot by the type they post to
    // /info. CdcPerp and CdcSpot send identical requests.
    const Case cases[] = {
        {VenueId::ApexUsdt, Endpoint::ApexRest, {get("/api/v3/symbols")}},
        {VenueId::BingxSwap, Endpoint::BingxRest, {get("/openApi/swap/v2/quote/contracts")}},
        {VenueId::BitfinexPerp,
         Endpoint::BitfinexPublicRest,
         {get("/v2/conf/pub:info:pair:futures"), get("/v2/tickers?symbols=ALL")}},
        {VenueId::BitgetUsdt,
         Endpoint::BitgetRest,
         {get("/api/v2/mix/market/contracts?productType=USDT-FUTURES")}},
        {VenueId::BitunixUsdt, Endpoint::BitunixRest, {get("/api/v1/futures/market/trading_pairs")}},
        {VenueId::BlofinUsdt, Endpoint::BlofinRest, {get("/api/v1/market/instruments?instType=SWAP")}},
        {VenueId::CdcPerp, Endpoint::CdcRest, {get("/exchange/v1/public/get-instruments")}},
        {VenueId::GateUsdt, Endpoint::GateRest, {get("/api/v4/futures/usdt/contracts")}},
        {VenueId::GrvtPerp,
         Endpoint::GrvtMarketData,
         {SentRequest{"POST", "/full/v1/all_instruments", R"({"is_active":true})"}}},
        {VenueId::HtxLinear,
         Endpoint::HtxFuturesRest,
         {get("/linear-swap-api/v1/swap_contract_info?business_type=swap")}},
        {VenueId::Hyperliquid,
         Endpoint::HyperliquidApi,
         {SentRequest{"POST", "/info", R"({"type":"metaAndAssetCtxs"})"}}},
        {VenueId::KrakenPerp, Endpoint::KrakenFuturesRest, {get("/derivatives/api/v3/instruments")}},
        {VenueId::KucoinUsdt, Endpoint::KucoinFuturesRest, {get("/api/v1/contracts/active")}},
        {VenueId::LighterPerp, Endpoint::LighterRest, {get("/api/v1/orderBooks")}},
        {VenueId::MexcUsdt, Endpoint::MexcRest, {get("/api/v1/contract/detail")}},
        {VenueId::OkxSwap, Endpoint::OkxRest, {get("/api/v5/public/instruments?instType=SWAP")}},
        {VenueId::OrangexUsdt,
         Endpoint::OrangexRest,
         {get("/api/v1/public/get_instruments?currency=PERPETUAL")}},
        {VenueId::OurbitUsdt, Endpoint::OurbitRest, {get("/api/v1/contract/detail")}},
        {VenueId::PhemexUsdt, Endpoint::PhemexRest, {get("/public/products")}},
        {VenueId::WeexUsdt, Endpoint::WeexRest, {get("/capi/v3/market/exchangeInfo")}},
        {VenueId::WhitebitUsdt, Endpoint::WhitebitRest, {get("/api/v4/public/markets")}},
        {VenueId::XtUsdt, Endpoint::XtFuturesRest, {get("/future/market/v1/public/symbol/list")}},
        {VenueId::BingxSpot, Endpoint::BingxRest, {get("/openApi/spot/v1/common/symbols")}},
        {VenueId::BitfinexSpot,
         Endpoint::BitfinexPublicRest,
         {get("/v2/conf/pub:info:pair"), get("/v2/tickers?symbols=ALL")}},
        {VenueId::BitgetSpot, Endpoint::BitgetRest, {get("/api/v2/spot/public/symbols")}},
        {VenueId::BithumbKrw, Endpoint::BithumbRest, {get("/public/ticker/ALL_KRW")}},
        {VenueId::CdcSpot, Endpoint::CdcRest, {get("/exchange/v1/public/get-instruments")}},
        {VenueId::GateSpot, Endpoint::GateRest, {get("/api/v4/spot/currency_pairs")}},
        {VenueId::HlSpot,
         Endpoint::HyperliquidApi,
         {SentRequest{"POST", "/info", R"({"type":"spotMetaAndAssetCtxs"})"}}},
        {VenueId::HtxSpot, Endpoint::HtxSpotRest, {get("/v2/settings/common/symbols")}},
        {VenueId::KrakenSpot, Endpoint::KrakenSpotRest, {get("/0/public/AssetPairs")}},
        {VenueId::KucoinSpot, Endpoint::KucoinSpotRest, {get("/api/v2/symbols")}},
        {VenueId::LbankSpot, Endpoint::LbankRest, {get("/v2/accuracy.do")}},
        {VenueId::OkxSpot, Endpoint::OkxRest, {get("/api/v5/public/instruments?instType=SPOT")}},
        // An empty market list still asks for tickers, with nothing after "markets=".
        {VenueId::UpbitKrw, Endpoint::UpbitRest, {get("/v1/market/all"), get("/v1/ticker?markets=")}},
        {VenueId::WhitebitSpot, Endpoint::WhitebitRest, {get("/api/v4/public/markets")}},
        {VenueId::XtSpot, Endpoint::XtSpotRest, {get("/v4/public/symbol")}},
    };
    // An empty JSON list is enough for any row here: it parses, gives no instruments, and does not
    // keep the bitfinex and upbit loads from sending their second request.
    server_.set_handler([](const RecordedRequest&) { return FakeResponse{.body = "[]"}; });
    FakeHttpServer elsewhere;
    elsewhere.set_handler([](const RecordedRequest&) { return FakeResponse{.body = "[]"}; });
    const std::string elsewhere_base = "http://127.0.0.1:" + std::to_string(elsewhere.port());
    // Index of the current case's first request in the server's growing record. The first two
    // cases send one request each, so BitfinexPerp starts at 2 and, with its two requests, needs a
    // record of exactly 4.
    std::size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(stored_id(c.venue));
        std::map<std::string, std::string> overrides;
        for (Endpoint base : kGenericListBases) {
            // The map is rebuilt in full for each case, so the base that pointed at the fake in
            // the previous case is turned to the other server again. A base absent from
            // kGenericListBases would get no override here.
            overrides[std::string(endpoint_row(base).base)] = base == c.base ? fake_base() : elsewhere_base;
        }
        ASSERT_TRUE(set_endpoint_overrides(overrides));
        const auto rows = load(c.venue);
        ASSERT_TRUE(rows) << rows.error().text;
        EXPECT_TRUE(rows->empty());
        const auto requests = server_.requests();
        // Also guards the indexing below: with a shorter record, requests[seen++] would read past
        // its end.
        ASSERT_EQ(requests.size(), seen + c.sent.size());
        for (const SentRequest& expected : c.sent) {
            const RecordedRequest& got = requests[seen++];
            EXPECT_EQ(got.method, expected.method);
            EXPECT_EQ(got.target, expected.target);
            EXPECT_EQ(got.body, expected.body);
            // Only the POSTs carry a content type; the GETs add no header of their own.
            const auto content_type = got.header("Content-Type");
            if (expected.method == "POST") {
                EXPECT_EQ(content_type, "application/json");
            } else {
                EXPECT_FALSE(content_type.has_value());
            }
        }
        // This record is not reset between cases either, so one stray request also fails the cases
        // after it; the first trace reported is the one to look at.
        EXPECT_TRUE(elsewhere.requests().empty());
    }
}

// Vornex has a list task of its own; a text that is no venue's never reaches a list.
TEST_F(GenericListTest, AVenueWithoutAListIsRefusedWithoutARequest) {
    const auto rows = load(VenueId::Vornex);
    ASSERT_FALSE(rows);
    EXPECT_EQ(rows.error().text, "vornex: no instrument list");
    // Ids match exactly: no case folding, no trimming, and no prefixes, as "upbit" stands for
    // nothing although "upbit_krw" is a venue.
    for (const char* id : {"", "OKX_SWAP", "okx_swap ", "upbit"}) EXPECT_FALSE(find_venue_id(id)) << id;
    EXPECT_TRUE(server_.requests().empty());
}

// The status is not looked at: a JSON body is read whatever it says.
TEST_F(GenericListTest, RepliesThatAreJsonAreReadWhateverTheirStatus) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        std::vector<std::string> symbols;
    };
    // The first four bodies are valid JSON without a list under "data", and each must load as zero
    // rows, not as an error, even when the body itself reports code 500. The last has a usable
    // list under status 503, and its symbol must come through.
    const Case cases[] = {
        {"error reply without data", 500, R"({"code":500,"msg":"busy"})", {}},
        {"data of another type", 200, R"({"success":true,"data":{"symbol":"BTC_USDT"}})", {}},
        {"not an object", 200, R"("maintenance")", {}},
        {"null", 200, "null", {}},
        {"a list under an error status",
         503,
         R"({"data":[{"symbol":"BTC_USDT","quoteCoin":"USDT","state":0}]})",
         {"BTC_USDT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve({{"/api/v1/contract/detail", FakeResponse{.status = c.status, .body = c.body}}});
        const auto rows = load(VenueId::MexcUsdt);
        ASSERT_TRUE(rows) << rows.error().text;
        EXPECT_EQ(symbols_of(*rows), c.symbols);
    }
}

// The text is the parser's message, a colon and a space, then at most the first 120 bytes of the
// body. An empty body therefore leaves the text ending right after the separator.
TEST_F(GenericListTest, ABodyThatIsNotJsonGivesTheParserTextAndTheBodysStart) {
    const std::string long_page =
        "<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head><body><center>"
        "<h1>502 Bad Gateway</h1></center><hr><center>cloudflare</center></body></html>";
    // Keeps the case meaningful: a page of 120 bytes or fewer would come back whole from substr,
    // and the cut would go untested.
    ASSERT_GT(long_page.size(), 120u);
    struct Case {
        const char* name;
        FakeResponse response;
        std::string excerpt;  // what follows the parser's text
    };
    const Case cases[] = {
        {"long html page", FakeResponse{.status = 502, .body = long_page}, long_page.substr(0, 120)},
        {"short html page", FakeResponse{.status = 403, .body = "<html>Forbidden</html>"},
         "<html>Forbidden</html>"},
        {"truncated json", FakeResponse{.body = R"({"data":[{"symbol":"BTC_USDT",)"},
         R"({"data":[{"symbol":"BTC_USDT",)"},
        {"empty body", FakeResponse{.body = ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve({{"/api/v1/contract/detail", c.response}});
        const auto rows = load(VenueId::MexcUsdt);
        ASSERT_FALSE(rows);
        // Asks the parser for its own message on the same body, so a change in the parser's
        // wording does not break this test.
        EXPECT_EQ(rows.error().text, parse_json(c.response.body).error().text + ": " + c.excerpt);
    }
}

// The body would be a valid empty list if it arrived whole, so a load that ignored the broken
// connection would succeed with no rows. The wording is left open; the text must only be
// non-empty, differ from the refusal for venues without a list, and not show the local server's
// address.
TEST_F(GenericListTest, ATransportFailureIsTheClientsText) {
    serve({{"/api/v5/public/instruments?instType=SWAP",
            FakeResponse{.body = R"({"code":"0","data":[]})",
                         .fault = FakeResponse::Fault::HalfBodyThenClose}}});
    const auto rows = load(VenueId::OkxSwap);
    ASSERT_FALSE(rows);
    EXPECT_FALSE(rows.error().text.empty());
    EXPECT_EQ(rows.error().text.find("no instrument list"), std::string::npos);
    EXPECT_EQ(rows.error().text.find("127.0.0.1"), std::string::npos) << rows.error().text;
}

// Either request of a two-request venue ends the load with its error and no rows; a failed first
// request is not followed by the second.
TEST_F(GenericListTest, EitherRequestOfATwoRequestVenueCanFailTheLoad) {
    const std::string html = "<html>Too Many Requests</html>";
    const std::string html_error = parse_json(html).error().text + ": " + html;
    // The failing reply, placed at either position of a pair. The three replies after it are
    // well-formed, so the page is the only reason a load can fail.
    const FakeResponse page{.status = 429, .body = html};
    const FakeResponse conf{.body = R"([[["BTCUSD",[null,null,null,"0.00004","2000"]]]])"};
    const FakeResponse tickers{.body = R"([["tBTCUSD",1,1,1,1,0,0,43210,1,1,1]])"};
    const FakeResponse markets{.body = R"([{"market":"KRW-BTC"}])"};
    struct Case {
        const char* name;
        VenueId venue;
        std::map<std::string, FakeResponse> replies;
        std::vector<std::string> targets;
    };
    // The first bitfinex case supplies good tickers too, yet expects only the configuration
    // request: the load must stop by itself, not for want of a reply. In the last upbit case the
    // market read from the first reply, KRW-BTC, has to appear in the second target.
    const Case cases[] = {
        {"bitfinex configuration",
         VenueId::BitfinexSpot,
         {{"/v2/conf/pub:info:pair", page}, {"/v2/tickers?symbols=ALL", tickers}},
         {"/v2/conf/pub:info:pair"}},
        {"bitfinex tickers",
         VenueId::BitfinexSpot,
         {{"/v2/conf/pub:info:pair", conf}, {"/v2/tickers?symbols=ALL", page}},
         {"/v2/conf/pub:info:pair", "/v2/tickers?symbols=ALL"}},
        {"bitfinex futures tickers",
         VenueId::BitfinexPerp,
         {{"/v2/conf/pub:info:pair:futures", conf}, {"/v2/tickers?symbols=ALL", page}},
         {"/v2/conf/pub:info:pair:futures", "/v2/tickers?symbols=ALL"}},
        {"upbit markets", VenueId::UpbitKrw, {{"/v1/market/all", page}}, {"/v1/market/all"}},
        {"upbit tickers",
         VenueId::UpbitKrw,
         {{"/v1/market/all", markets}, {"/v1/ticker?markets=KRW-BTC", page}},
         {"/v1/market/all", "/v1/ticker?markets=KRW-BTC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the load, because the record still holds earlier cases. The first case
        // leaves one request, so the second starts at index 1 and compares entries 1 and 2.
        const std::size_t asked = server_.requests().size();
        serve(c.replies);
        const auto rows = load(c.venue);
        ASSERT_FALSE(rows);
        // The same text is expected whichever request failed; it does not say which one it was.
        EXPECT_EQ(rows.error().text, html_error);
        const auto requests = server_.requests();
        std::vector<std::string> targets;
        for (std::size_t i = asked; i < requests.size(); ++i) targets.push_back(requests[i].target);
        EXPECT_EQ(targets, c.targets);
    }
}

// The 500 status does not show in the text, which is built from the unparsable body like that of
// the other venues.
TEST_F(GenericListTest, HlSpotPassesTheMetadataErrorOn) {
    serve({{"/info", FakeResponse{.status = 500, .body = "upstream timeout"}}});
    const auto rows = load(VenueId::HlSpot);
    ASSERT_FALSE(rows);
    EXPECT_EQ(rows.error().text, parse_json("upstream timeout").error().text + ": upstream timeout");
}

// Byte order with the shorter text first; equal symbols keep the venue's order.
TEST_F(GenericListTest, RowsComeSortedBySymbolKeepingDuplicates) {
    // The min_base_amount values count the rows from 1 to 8, so that the three "BTC" rows can be
    // told apart after sorting.
    serve_bodies({{"/api/v1/orderBooks", R"({"order_books":[
        {"symbol":"ETH-USDT","market_type":"perp","status":"active","min_base_amount":"1"},
        {"symbol":"btc","market_type":"perp","status":"active","min_base_amount":"2"},
        {"symbol":"BTC-USDT","market_type":"perp","status":"active","min_base_amount":"3"},
        {"symbol":"BTC","market_type":"perp","status":"active","min_base_amount":"4"},
        {"symbol":"btc-usdt","market_type":"perp","status":"active","min_base_amount":"5"},
        {"symbol":"BTC","market_type":"perp","status":"active","min_base_amount":"6"},
        {"symbol":"ÄBC","market_type":"perp","status":"active","min_base_amount":"7"},
        {"symbol":"BTC","market_type":"perp","status":"active","min_base_amount":"8"}]})"}});
    const auto rows = load(VenueId::LighterPerp);
    ASSERT_TRUE(rows) << rows.error().text;
    std::vector<std::string> order;
    for (const VenueInstrument& row : *rows)
        order.push_back(row.symbol + " " + json_double_text(row.min_qty));
    // Capitals precede small letters in byte order, hence "ETH-USDT" before "btc", and "BTC"
    // precedes "BTC-USDT" as its prefix. "Ä" starts with a UTF-8 byte above the ASCII range and
    // comes last; comparing bytes as signed values would put it first. The run 4, 6, 8 shows that
    // the sort is stable.
    EXPECT_EQ(order, (std::vector<std::string>{"BTC 4", "BTC 6", "BTC 8", "BTC-USDT 3", "ETH-USDT 1", "btc 2",
                                               "btc-usdt 5", "ÄBC 7"}));
}

// A proxy that refuses connections shows whose client a load went out on.
TEST_F(GenericListTest, EveryRequestGoesThroughTheVenuesOwnProxy) {
    // Upbit gets one market, so its second request carries a real symbol; an empty list does for
    // the other venues.
    server_.set_handler([](const RecordedRequest& request) {
        if (request.target == "/v1/market/all") return FakeResponse{.body = R"([{"market":"KRW-BTC"}])"};
        return FakeResponse{.body = "[]"};
    });
    struct Case {
        const char* dead_venue;
        VenueId venue;
        bool reaches_server;
    };
    // A false row loads the very venue whose proxy is dead. A true row kills the proxy of a
    // related venue instead, and the load must still succeed: okx_swap's must not affect OkxSpot
    // although both use one base, nor mexc_usdt's affect OurbitUsdt, which asks for the same path.
    const Case cases[] = {
        {"okx_swap", VenueId::OkxSwap, false},           {"okx_swap", VenueId::OkxSpot, true},
        {"okx_spot", VenueId::OkxSpot, false},           {"hyperliquid", VenueId::Hyperliquid, false},
        {"hl_spot", VenueId::Hyperliquid, true},         {"hl_spot", VenueId::HlSpot, false},
        {"grvt_perp", VenueId::GrvtPerp, false},         {"bitfinex_perp", VenueId::BitfinexSpot, true},
        {"bitfinex_spot", VenueId::BitfinexSpot, false}, {"upbit_krw", VenueId::UpbitKrw, false},
        {"bithumb_krw", VenueId::UpbitKrw, true},        {"mexc_usdt", VenueId::OurbitUsdt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dead_venue) + " / " + std::string(stored_id(c.venue)));
        // A single entry per case, on a port where nothing listens, so a failed load points to
        // that one proxy.
        install_proxy_registry({{c.dead_venue, loopback_proxy(ProxyKind::Http, closed_port())}});
        const auto rows = load(c.venue);
        // The error is read only when there are no rows, since a successful result has none to
        // print.
        EXPECT_EQ(rows.has_value(), c.reaches_server) << (rows ? "" : rows.error().text);
    }
}

}  // namespace
}  // namespace dudovevo
