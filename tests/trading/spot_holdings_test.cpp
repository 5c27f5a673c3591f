/*
 * Tests how spot balances become long positions and how spot clients list open orders. Two tests
 * call helpers directly, for the entry price and for the base coin of a symbol. The others wrap a
 * generic, Binance or Bybit client in a SpotClient, note the traded symbols on it, and fetch
 * through a ConnectionClient. The Gate, Binance and Bybit cases show the main path: balances
 * first, then the fills of a noted symbol whose coin is held, and a price from its newest buys.
 * The loopback server records requests in order, so the tests check that path along with the rows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.hpp"
#include "sessions/signing_fake_venue.hpp"
#include "trading/account_fetch.hpp"
#include "trading/spot_account_fetch.hpp"

namespace dudovevo {
namespace {

TEST(SpotHoldingEntry, TheNewestBuysCoveringTheTotalPriceIt) {
    struct Case {
        double total;
        // Newest first; each fill is a price, then a quantity.
        std::vector<BuyFill> buys;
        double entry;
    };
    // A total of 1.5 takes the first buy whole and half of the second: (100 + 45) / 1.5, about
    // 96.67. Buys that cover only 0.5 of the 1.5 are averaged over what they cover, which gives
    // 100. With no buys, or none with a quantity, the price is 0 and nothing is divided by zero.
    const Case cases[] = {
        {1.5, {{100.0, 1.0}, {90.0, 1.0}}, (100.0 * 1.0 + 90.0 * 0.5) / 1.5},
        {1.5, {{100.0, 0.5}}, 100.0},
        {1.0, {}, 0.0},
        {1.0, {{0.0, 0.0}}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        EXPECT_DOUBLE_EQ(entry_from_buys(c.total, c.buys), c.entry);
    }
}

TEST(SpotHoldingBaseCoin, EachVenueNamesItsCoin) {
    struct Case {
        std::optional<VenueId> venue;
        std::string_view symbol;
        std::string_view coin;
    };
    // Bitfinex symbols lose the leading t, or both in ttBTC, and then the quote, while the letters
    // keep their case. Upbit puts the quote first, so the coin is what follows the dash, or the
    // whole symbol without one, in upper case. With no venue only an upper-case quote is cut:
    // BTCUSDT gives BTC, but btcusdt stays whole.
    const Case cases[] = {
        {VenueId::BitfinexSpot, "tBTCUSD", "BTC"}, {VenueId::BitfinexSpot, "tTESTBTC:TESTUSD", "TESTBTC"},
        {VenueId::BitfinexSpot, "ttBTC", "BTC"},   {VenueId::BitfinexSpot, "tbtcusd", "btc"},
        {VenueId::UpbitKrw, "KRW-btc", "BTC"},     {VenueId::UpbitKrw, "eth", "ETH"},
        {VenueId::GateSpot, "ETH_usdt", "ETH"},    {VenueId::BithumbKrw, "KRW-BTC", "KRW"},
        {std::nullopt, "btcusdt", "btcusdt"},      {std::nullopt, "BTCUSDT", "BTC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(holding_base_coin(c.venue, c.symbol), c.coin);
    }
}

// A spot connection of the generic client against the loopback venue; the fake answers by path.
class SpotHoldingsRunTest : public SigningFakeVenueTest {
  protected:
    using Replies = std::vector<std::pair<std::string, FakeResponse>>;

    std::shared_ptr<SpotClient> spot_of(std::string_view venue_id, Endpoint role, Replies replies,
                                        std::vector<std::string> symbols) {
        server_.set_handler([replies = std::move(replies)](const RecordedRequest& r) {
            // Paths are matched as substrings in the order given, so the first match wins and a
            // more specific path has to stand before a shorter one it contains.
            for (const auto& [path, reply] : replies) {
                if (r.target.find(path) != std::string::npos) return reply;
            }
            return json_reply(404, R"({"message":"no such path"})");
        });
        point_at_fake({role});
        std::shared_ptr<VenueClient> venue = client_of(venue_id, "key", "c2VjcmV0");
        auto spot = std::make_shared<SpotClient>(venue->venue(), SpotClient::Inner(venue));
        // Holdings are looked up for noted symbols, so a test lists here each one it expects to
        // see priced.
        for (const auto& symbol : symbols) spot->pairs.note_spot_symbol(symbol);
        return spot;
    }

    // Goes in through the general fetch_positions, so the dispatch on the client kind is tested
    // too. The 7 is the connection id the rows must carry.
    Result<OpenPositionList> holdings(std::shared_ptr<SpotClient> spot) {
        return await(fetch_positions(ConnectionClient(ConnectionClient::Variant(std::move(spot))), 7));
    }

    // Requests in the order the server recorded them, collected over the whole test and not per
    // call.
    std::vector<std::string> targets() const {
        std::vector<std::string> out;
        for (const auto& r : server_.requests()) out.push_back(r.method + " " + r.target);
        return out;
    }
};

TEST_F(SpotHoldingsRunTest, AHeldCoinIsALongSpotPositionPricedFromTheNewestBuys) {
    // BTC has nothing available and 1.5 locked, so 1.5 is held and none can be closed. ETH is
    // reported with zero and SOL not at all; neither gives a row or a fill request, which leaves
    // two requests in all.
    auto spot =
        spot_of("gate_spot", Endpoint::GateRest,
                {{"/spot/accounts", json_reply(200, R"([{"currency":"BTC","available":"0","locked":"1.5"},)"
                                                    R"({"currency":"ETH","available":"0","locked":"0"}])")},
                 {"/spot/my_trades",
                  json_reply(200, R"([{"price":"90","amount":"1","side":"buy","create_time_ms":"1"},)"
                                  R"({"price":"50","amount":"3","side":"sell","create_time_ms":"3"},)"
                                  R"({"price":"100","amount":"1","side":"buy","create_time_ms":"2"}])")}},
                {"BTC_USDT", "ETH_USDT", "SOL_USDT"});
    const auto rows = holdings(spot);
    ASSERT_TRUE(rows) << rows.error().text;
    ASSERT_EQ(rows->rows.size(), 1u);
    const PositionRow& row = rows->rows.front();
    EXPECT_EQ(row.symbol, "BTC_USDT");
    EXPECT_EQ(row.leverage, "spot");
    EXPECT_DOUBLE_EQ(row.size, 1.5);
    EXPECT_DOUBLE_EQ(row.close_size, 0.0);
    // The fills arrive unsorted. The sell at time 3 is passed over, the buy at time 2 gives 1.0 at
    // 100, and the buy at time 1 gives the remaining 0.5 at 90.
    EXPECT_DOUBLE_EQ(row.entry_price, (100.0 + 90.0 * 0.5) / 1.5);
    EXPECT_EQ(row.connection_id, 7u);
    EXPECT_TRUE(row.is_long);
    const auto sent = targets();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[1].find("currency_pair=BTC_USDT&limit=100"), std::string::npos) << sent[1];
}

TEST_F(SpotHoldingsRunTest, TheBinanceSpotClientSortsItsTradesNewestFirst) {
    // Any path but the account one gets the trades, so a wrong path would only show in the targets
    // checked at the end.
    server_.set_handler([](const RecordedRequest& r) {
        if (r.target.starts_with("/api/v3/account")) {
            return json_reply(200, R"({"balances":[{"asset":"BTC","free":"0.5","locked":"1"}]})");
        }
        // The older buy comes first in the reply. Taken in that order, the entry would be (90 +
        // 50) / 1.5, about 93.33, and not the expected 96.67.
        return json_reply(200, R"([{"price":"90","qty":"1","isBuyer":true,"time":1},)"
                               R"({"price":"50","qty":"3","isBuyer":false,"time":3},)"
                               R"({"price":"100","qty":"1","isBuyer":true,"time":2}])");
    });
    auto binance = std::make_shared<BinanceClient>();
    binance->api_key = "key";
    binance->api_secret = "secret";
    binance->http_client = build_http_client(std::nullopt);
    // This client carries its own base address, so no endpoint has to be redirected.
    binance->base_url = fake_base();
    binance->label = "Binance Spot";
    binance->venue = VenueId::BinanceSpot;
    auto spot = std::make_shared<SpotClient>(VenueId::BinanceSpot, SpotClient::Inner(binance));
    spot->pairs.note_spot_symbol("BTCUSDT");
    spot->pairs.note_spot_symbol("ETHUSDT");
    const auto rows = holdings(spot);
    ASSERT_TRUE(rows) << rows.error().text;
    ASSERT_EQ(rows->rows.size(), 1u);
    EXPECT_EQ(rows->rows[0].symbol, "BTCUSDT");
    // Binance reports free and locked apart: the size is their sum, 0.5 + 1, and only the free 0.5
    // can be closed.
    EXPECT_DOUBLE_EQ(rows->rows[0].size, 1.5);
    EXPECT_DOUBLE_EQ(rows->rows[0].close_size, 0.5);
    EXPECT_DOUBLE_EQ(rows->rows[0].entry_price, (100.0 + 90.0 * 0.5) / 1.5);
    const auto sent = targets();
    ASSERT_EQ(sent.size(), 2u);
    // Compared as prefixes, because the timestamp and the signature follow in the query.
    EXPECT_TRUE(sent[0].starts_with("GET /api/v3/account?omitZeroBalances=true&")) << sent[0];
    EXPECT_TRUE(sent[1].starts_with("GET /api/v3/myTrades?symbol=BTCUSDT&limit=100&")) << sent[1];
}

TEST_F(SpotHoldingsRunTest, TheBybitSpotClientReadsTheFirstWalletAndItsNewestBuys) {
    server_.set_handler([](const RecordedRequest& r) {
        if (r.target.starts_with("/v5/account/wallet-balance")) {
            return json_reply(200, R"({"retCode":0,"retMsg":"OK","result":{"list":[{"coin":[)"
                                   R"({"coin":"BTC","walletBalance":"2","locked":"0.5"}]}]}})");
        }
        // The side is matched exactly, so the last fill with its lower-case "buy" does not count,
        // and the two others give (100 + 90) / 2 = 95. If it counted, it would be the newest,
        // cover the total of 2 alone and give 80.
        return json_reply(200, R"({"retCode":0,"retMsg":"OK","result":{"list":[)"
                               R"({"execPrice":"90","execQty":"1","side":"Buy","execTime":"1"},)"
                               R"({"execPrice":"100","execQty":"1","side":"Buy","execTime":"2"},)"
                               R"({"execPrice":"80","execQty":"5","side":"buy","execTime":"3"}]}})");
    });
    // The Bybit client is given no base address below, so its endpoint is redirected instead.
    point_at_fake({Endpoint::BybitRest});
    auto bybit = std::make_shared<BybitClient>();
    bybit->api_key = "key";
    bybit->api_secret = "secret";
    bybit->http_client = build_http_client(std::nullopt);
    bybit->venue = VenueId::BybitSpot;
    auto spot = std::make_shared<SpotClient>(VenueId::BybitSpot, SpotClient::Inner(bybit));
    spot->pairs.note_spot_symbol("BTCUSDT");
    const auto rows = holdings(spot);
    ASSERT_TRUE(rows) << rows.error().text;
    ASSERT_EQ(rows->rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows->rows[0].size, 2.0);
    // The wallet balance already includes the locked part, so the closable size is 2 - 0.5 = 1.5
    // and the size stays 2.
    EXPECT_DOUBLE_EQ(rows->rows[0].close_size, 1.5);
    EXPECT_DOUBLE_EQ(rows->rows[0].entry_price, 95.0);
    const auto sent = targets();
    ASSERT_EQ(sent.size(), 2u);
    // Bybit carries its signature in headers, so the whole target can be compared.
    EXPECT_EQ(sent[0], "GET /v5/account/wallet-balance?accountType=UNIFIED");
    EXPECT_EQ(sent[1], "GET /v5/execution/list?category=spot&symbol=BTCUSDT&limit=100");
}

TEST_F(SpotHoldingsRunTest, ATypedSymbolReachesTheVenueAsOneValue) {
    // Unescaped, the & and = in this symbol would split it into a second query parameter. The
    // typed coin is in lower case and the balance in upper case, and the two still have to match,
    // or no fill request would follow.
    auto spot = spot_of("gate_spot", Endpoint::GateRest,
                        {{"/spot/accounts", json_reply(200, R"([{"currency":"BTC&X=1","available":"1"}])")},
                         {"/spot/my_trades", json_reply(200, "[]")}},
                        {"BTC&x=1_USDT"});
    const auto rows = holdings(spot);
    ASSERT_TRUE(rows) << rows.error().text;
    const auto sent = targets();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[1].find("currency_pair=BTC%26x%3D1_USDT&limit=100"), std::string::npos) << sent[1];
}

TEST_F(SpotHoldingsRunTest, AFailedFillRequestFailsTheCall) {
    auto spot =
        spot_of("gate_spot", Endpoint::GateRest,
                {{"/spot/accounts", json_reply(200, R"([{"currency":"BTC","available":"1"}])")},
                 {"/spot/my_trades", json_reply(500, R"({"label":"SERVER_ERROR","message":"down"})")}},
                {"BTC_USDT"});
    // A failed fill request must not pass as a holding without buys, which would give a row with
    // an entry price of 0.
    EXPECT_FALSE(holdings(spot));
}

TEST_F(SpotHoldingsRunTest, ABalanceOrFillReplyOfAnotherShapeIsAnError) {
    struct Case {
        const char* balances;
        const char* fills;
    };
    // The first case has one balance object where a list belongs, the second has a list of fills
    // wrapped in an object. Neither may be read as empty, since that would look like no holdings
    // or no buys.
    const Case cases[] = {
        {R"({"currency":"BTC","available":"1"})", "[]"},
        {R"([{"currency":"BTC","available":"1"}])", R"({"trades":[]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balances);
        auto spot = spot_of(
            "gate_spot", Endpoint::GateRest,
            {{"/spot/accounts", json_reply(200, c.balances)}, {"/spot/my_trades", json_reply(200, c.fills)}},
            {"BTC_USDT"});
        const auto rows = holdings(spot);
        ASSERT_FALSE(rows);
        EXPECT_EQ(rows.error().text, "unexpected reply");
    }
}

TEST_F(SpotHoldingsRunTest, OnlySellsOnUpbitTakeTheAccountsAverage) {
    auto spot = spot_of(
        "upbit_krw", Endpoint::UpbitRest,
        {{"/v1/accounts",
          json_reply(200,
                     R"([{"currency":"KRW","balance":"5"},)"
                     R"({"currency":"btc","balance":"0.5","locked":"0.5","avg_buy_price":"91000000"}])")}},
        {"KRW-btc"});
    const auto rows = holdings(spot);
    ASSERT_TRUE(rows) << rows.error().text;
    ASSERT_EQ(rows->rows.size(), 1u);
    // The free 0.5 and the locked 0.5 add up to 1.0, and only the free part can be closed. The KRW
    // balance gives no row.
    EXPECT_DOUBLE_EQ(rows->rows[0].size, 1.0);
    EXPECT_DOUBLE_EQ(rows->rows[0].close_size, 0.5);
    // Taken from avg_buy_price in the accounts reply, as there are no fills to work it out from.
    EXPECT_DOUBLE_EQ(rows->rows[0].entry_price, 91000000.0);
    // The balances, then the accounts list again for the average: Upbit lists no fills.
    const auto sent = targets();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "GET /v1/accounts");
    EXPECT_EQ(sent[1], "GET /v1/accounts");
}

TEST_F(SpotHoldingsRunTest, AnUnknownHyperliquidPairIsAnError) {
    // Each request to /info gets this same balance reply, which describes no pairs. PURR is held,
    // but its pair cannot be resolved, and that fails the call instead of giving a row without a
    // price.
    auto spot =
        spot_of("hl_spot", Endpoint::HyperliquidApi,
                {{"/info", json_reply(200, R"({"balances":[{"coin":"PURR","total":"2","hold":"0"}]})")}},
                {"PURR/USDC"});
    const auto rows = holdings(spot);
    ASSERT_FALSE(rows);
    EXPECT_EQ(rows.error().text, "HyperLiquid: пара PURR/USDC не найдена");
}

TEST_F(SpotHoldingsRunTest, AnUnknownKrakenPairSendsNoFillRequest) {
    // The balance is listed under XXBT and must still be matched to the BTC of the noted symbol.
    auto spot = spot_of(
        "kraken_spot", Endpoint::KrakenSpotRest,
        {{"/0/private/BalanceEx", json_reply(200, R"({"error":[],"result":{"XXBT":{"balance":"1"}}})")}},
        {"BTC/USD"});
    const auto rows = holdings(spot);
    ASSERT_TRUE(rows) << rows.error().text;
    ASSERT_EQ(rows->rows.size(), 1u);
    // Unlike the Hyperliquid case, an unknown pair does not fail the call here: the holding is
    // reported with an entry price of 0.
    EXPECT_DOUBLE_EQ(rows->rows[0].entry_price, 0.0);
    EXPECT_EQ(targets().size(), 1u);
}

TEST_F(SpotHoldingsRunTest, BinanceAndBybitSpotClientsListTheirRestingLimitOrders) {
    server_.set_handler([](const RecordedRequest& r) {
        if (r.target.starts_with("/api/v3/openOrders")) {
            // The second order is a STOP_LOSS and must be left out, so one row is expected from
            // two orders.
            return json_reply(200, R"([{"orderId":9001,"symbol":"BTCUSDT","side":"BUY","type":"LIMIT",)"
                                   R"("price":"98.5","origQty":"0.2","executedQty":"0.05"},)"
                                   R"({"orderId":9002,"symbol":"BTCUSDT","side":"SELL","type":"STOP_LOSS",)"
                                   R"("price":"90","origQty":"1","executedQty":"0"}])");
        }
        return json_reply(200, R"({"retCode":0,"retMsg":"OK","result":{"list":[{"orderId":"b-1",)"
                               R"("symbol":"ETHUSDT","side":"Sell","orderType":"Limit","price":"2000",)"
                               R"("qty":"0.5","cumExecQty":"0.2"}]}})");
    });
    point_at_fake({Endpoint::BybitRest});
    auto binance = std::make_shared<BinanceClient>();
    binance->api_key = "key";
    binance->api_secret = "secret";
    binance->http_client = build_http_client(std::nullopt);
    binance->base_url = fake_base();
    binance->label = "Binance Spot";
    binance->venue = VenueId::BinanceSpot;
    auto bybit = std::make_shared<BybitClient>();
    bybit->api_key = "key";
    bybit->api_secret = "secret";
    bybit->http_client = build_http_client(std::nullopt);
    bybit->venue = VenueId::BybitSpot;
    struct Case {
        std::shared_ptr<SpotClient> spot;
        std::string target;
        std::string row;
    };
    // The quantity is what is still open: 0.2 - 0.05 = 0.15 for Binance and 0.5 - 0.2 = 0.3 for
    // Bybit. Bybit's "Sell" comes out in upper case.
    const Case cases[] = {
        {std::make_shared<SpotClient>(VenueId::BinanceSpot, SpotClient::Inner(binance)),
         "GET /api/v3/openOrders?", "9001 BTCUSDT BUY 0.15 @ 98.5"},
        {std::make_shared<SpotClient>(VenueId::BybitSpot, SpotClient::Inner(bybit)),
         "GET /v5/order/realtime?category=spot&limit=50", "b-1 ETHUSDT SELL 0.3 @ 2000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Both cases use one server, so the count before the call shows that it sent exactly one
        // request.
        const std::size_t before = server_.requests().size();
        const auto orders = await(fetch_open_orders(ConnectionClient(ConnectionClient::Variant(c.spot)), 7));
        ASSERT_TRUE(orders) << orders.error().text;
        ASSERT_EQ(orders->rows.size(), 1u);
        const OrderRow& row = orders->rows[0];
        // The row is compared as one text, so a failure shows it whole. The quantity is compared
        // as text too, so rounding noise left by a binary subtraction would fail the case.
        EXPECT_EQ(row.order_id + " " + row.symbol + " " + row.side + " " + row.qty_text + " @ " +
                      json_double_text(row.price),
                  c.row);
        EXPECT_EQ(row.connection_id, 7u);
        const auto sent = targets();
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_TRUE(sent.back().starts_with(c.target)) << sent.back();
    }
}

}  // namespace
}  // namespace dudovevo
