/*
 * Checks how realised profit, fees and trade counts are summed from the differing history replies
 * of the venues. The main test is a table: canned bodies are served by route, the venue's arm is
 * run through a client, and both the totals and the requests sent are compared. Separate tests
 * cover venues that answer with zeros without a request, a page filled to its limit, and failing
 * replies. The routes belong to the fixture and can be replaced between calls on the same client.
 */
#include "venues/dispatch/realized_pnl.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "venues/routed_venue_fixture.hpp"

namespace dudovevo {
namespace {

constexpr std::int64_t kStart = 1'700'000'000'000;

// One row of the table below. The last two members have defaults, so a row names them only when it
// needs another start time or key.
struct PnlCase {
    const char* name;
    const char* venue_id;
    // Where two requests share a path, the route carries the body's type after a #, as in
    // /info#userFillsByTime and /info#userFunding.
    std::map<std::string, std::string> replies;  // route -> body, every one answered with 200
    std::vector<RoutedRequest> requests;
    // Funding is included here where the venue reports it, while fees are kept out: Bitget's 20
    // with funding -2 gives 18, not 17.7.
    double pnl;
    // A positive figure is a cost. Venues that report charges as negative amounts have the sign
    // turned, so OKX's fee of -0.5 is expected as 0.5.
    double fees;
    // What counts as a trade depends on the venue: a Blofin fill with zero profit is counted, a
    // Weex one is not.
    std::uint64_t trades;
    std::int64_t start = kStart;
    std::string key = "key";
};

class RealizedPnlTest : public RoutedVenueTest {
  protected:
    Result<PnlTotals> pnl_of(VenueClient& client, std::int64_t start) {
        return await(venue_realized_pnl(client, start));
    }

    // The ASSERT leaves only this helper, not the test that called it, so callers that go on to
    // read the result must assert it again. Sums of doubles are compared with a tolerance, since
    // values such as 0.1 + 0.2 are not exact.
    static void expect_totals(const Result<PnlTotals>& got, double pnl, double fees, std::uint64_t trades) {
        ASSERT_TRUE(got) << got.error().text;
        EXPECT_NEAR(got->pnl, pnl, 1e-9);
        EXPECT_NEAR(got->fees, fees, 1e-9);
        EXPECT_EQ(got->trades, trades);
    }
};

// Some rows hold entries that must not be added. OKX skips the row one millisecond before the
// start and the one without a time, leaving 10 - 1 = 9. BingX ignores the transfer and the untyped
// row, leaving 5 - 0.05 = 4.95. Hyperliquid skips the coins @107 and PURR/USDC, then adds funding:
// 10 - 1.5 = 8.5. KuCoin prefers realisedPnl where present: -5 + 0.8 = -4.2.
TEST_F(RealizedPnlTest, EachArmAsksItsVenueAndAddsItsRows) {
    // Units and signs vary too. Gate cuts a start of 1700000000999 ms to 1700000000 s, while GRVT
    // is sent nanoseconds and keeps signs, so 0.3 - 0.1 = 0.2 in fees. Blofin adds magnitudes
    // instead: 0.1 + 0.2 = 0.3. Coin-margined income is converted at the mark price, 0.001 BTC *
    // 60000 = 60; the ETH row has no price in the reply and adds no money. Hyperliquid's key is
    // sent in lower case.
    const PnlCase cases[] = {
        {"okx counts from the start on",
         "okx_swap",
         {{"/api/v5/account/positions-history",
           R"({"code":"0","data":[{"uTime":"1699999999999","pnl":"100"},
              {"uTime":"1700000000000","pnl":"10","fundingFee":"-1","fee":"-0.5"},{"pnl":"5"}]})"}},
         {{"GET", "/api/v5/account/positions-history", "instType=SWAP&limit=100", ""}},
         9,
         0.5,
         1},
        {"gate asks in whole seconds",
         "gate_usdt",
         {{"/futures/usdt/position_close", R"([{"pnl_pnl":"10","pnl_fund":"-1","pnl_fee":"-0.2"}])"}},
         {{"GET", "/futures/usdt/position_close", "from=1700000000&limit=100", ""}},
         9,
         0.2,
         1,
         1'700'000'000'999},
        {"bitget position history",
         "bitget_usdt",
         {{"/api/v2/mix/position/history-position",
           R"({"code":"00000","data":{"list":[{"pnl":"20","totalFunding":"-2","openFee":"-0.1","closeFee":"-0.2"}]}})"}},
         {{"GET", "/api/v2/mix/position/history-position",
           "productType=USDT-FUTURES&startTime=1700000000000&limit=100", ""}},
         18,
         0.3,
         1},
        {"bitget without a list",
         "bitget_usdt",
         {{"/api/v2/mix/position/history-position", R"({"code":"00000","data":{"endId":"1"}})"}},
         {{"GET", "/api/v2/mix/position/history-position", "productType=USDT-FUTURES", ""}},
         0,
         0,
         0},
        {"bingx income by type",
         "bingx_swap",
         {{"/openApi/swap/v2/user/income",
           R"({"code":0,"data":[{"incomeType":"REALIZED_PNL","income":"5"},{"incomeType":"FUNDING_FEE","income":"-0.05"},
              {"incomeType":"TRADING_FEE","income":"-0.12"},{"incomeType":"TRANSFER","income":"100"},{"income":"7"}]})"}},
         {{"GET", "/openApi/swap/v2/user/income", "startTime=1700000000000&limit=1000", ""}},
         4.95,
         0.12,
         1},
        {"blofin fills",
         "blofin_usdt",
         {{"/api/v1/trade/fills-history",
           R"({"code":"0","data":[{"fillPnl":"3","fee":"-0.1"},{"fillPnl":"0","fee":"0.2"}]})"}},
         {{"GET", "/api/v1/trade/fills-history", "begin=1700000000000&limit=100", ""}},
         3,
         0.3,
         2},
        {"bitunix position list",
         "bitunix_usdt",
         {{"/api/v1/futures/position/get_history_positions",
           R"({"code":0,"data":{"positionList":[{"realizedPNL":"7","funding":"-1","fee":"-0.4"}]}})"}},
         {{"GET", "/api/v1/futures/position/get_history_positions", "startTime=1700000000000&limit=100", ""}},
         6,
         0.4,
         1},
        {"weex counts the trades that realised something",
         "weex_usdt",
         {{"/capi/v3/userTrades",
           R"([{"realizedPnl":"2","commission":"-0.1"},{"realizedPnl":"0","commission":"0.05"}])"}},
         {{"GET", "/capi/v3/userTrades", "startTime=1700000000000&limit=100", ""}},
         2,
         0.15,
         1},
        {"grvt keeps the fee's sign and asks in nanoseconds",
         "grvt_perp",
         {{"/full/v1/fill_history",
           R"({"result":[{"realized_pnl":"4","fee":"0.3"},{"realized_pnl":"0","fee":"-0.1"}]})"}},
         {{"POST", "/full/v1/fill_history", "",
           R"({"kind":["PERPETUAL"],"limit":1000,"start_time":"1700000000000000000","sub_account_id":"12345"})"}},
         4,
         0.2,
         1},
        {"coinm income at the mark price",
         "binance_coinm",
         {{"/dapi/v1/income",
           R"([{"asset":"BTC","incomeType":"REALIZED_PNL","income":"0.001"},{"asset":"BTC","incomeType":"COMMISSION","income":"-0.00001"},
              {"asset":"ETH","incomeType":"REALIZED_PNL","income":"1"}])"},
          {"/dapi/v1/premiumIndex", R"([{"symbol":"BTCUSD_PERP","markPrice":"60000"}])"}},
         {{"GET", "/dapi/v1/income", "startTime=1700000000000&limit=1000", ""},
          {"GET", "/dapi/v1/premiumIndex", "", ""}},
         60,
         0.6,
         2},
        {"hyperliquid perpetual fills and funding",
         "hyperliquid",
         {{"/info#userFillsByTime",
           R"([{"coin":"BTC","closedPnl":"10","fee":"0.5"},{"coin":"@107","closedPnl":"99","fee":"1"},
              {"coin":"PURR/USDC","closedPnl":"5"},{"coin":"ETH","closedPnl":"0","fee":"0.02"}])"},
          {"/info#userFunding", R"([{"delta":{"usdc":"-1.5"}},{"delta":{}}])"}},
         {{"POST", "/info", "", R"({"startTime":1700000000000,"type":"userFillsByTime","user":"0xabcdef"})"},
          {"POST", "/info", "", R"({"startTime":1700000000000,"type":"userFunding","user":"0xabcdef"})"}},
         8.5,
         0.52,
         1,
         kStart,
         "0xAbCdEf"},
        {"kucoin takes the realised figure, else the P&L, with the fee apart",
         "kucoin_usdt",
         {{"/api/v1/history-positions",
           R"({"code":"200000","data":{"items":[{"pnl":"-5","tradeFee":"-0.3"},{"pnl":"1","realisedPnl":"0.8","tradeFee":"0.1"}]}})"}},
         {{"GET", "/api/v1/history-positions", "from=1700000000000&limit=200", ""}},
         -4.2,
         0.4,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as an error so that a callback that never ran fails the totals check instead of
        // passing with zeros.
        Result<PnlTotals> got = Error{"not run"};
        const auto sent_requests = run_routed(c.replies, c.venue_id, c.key,
                                              [&](VenueClient& client) { got = pnl_of(client, c.start); });
        expect_totals(got, c.pnl, c.fees, c.trades);
        // The result is tested first because expect_totals returns here even after a failure, and
        // an error has no totals to read.
        EXPECT_FALSE(got && got->truncated);
        expect_requests(sent_requests, c.requests);
    }
}

// These venues must succeed with zero totals, not fail, so a caller can treat them like the
// others.
TEST_F(RealizedPnlTest, VenuesWithoutAHistoryGiveZerosAndSendNothing) {
    for (const char* id : {"xt_usdt", "phemex_usdt", "kraken_perp", "mexc_usdt", "cdc_perp", "htx_linear",
                           "orangex_usdt", "whitebit_usdt", "bitfinex_perp"}) {
        SCOPED_TRACE(id);
        auto client = routed_client(id);
        // Taken after the client is built and compared with later, so only requests made by the
        // P&L call itself count against the test.
        const std::size_t before = sent();
        const auto got = pnl_of(*client, kStart);
        ASSERT_TRUE(got) << got.error().text;
        EXPECT_EQ(*got, PnlTotals{});
        EXPECT_EQ(sent(), before);
    }
}

// OKX is asked for at most 100 rows, so a reply with exactly 100 may have more behind it and is
// flagged, while 99 rows prove that the page was not full.
TEST_F(RealizedPnlTest, AFullPageMarksTheTotalsCut) {
    std::string rows;
    for (int i = 0; i < 100; ++i)
        rows += std::string(rows.empty() ? "" : ",") + R"({"uTime":"1700000000001","pnl":"1"})";
    routes_ = {
        {"/api/v5/account/positions-history", json_reply(200, R"({"code":"0","data":[)" + rows + "]}")}};
    auto client = routed_client("okx_swap");
    const auto full = pnl_of(*client, kStart);
    expect_totals(full, 100, 0, 100);
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->truncated);

    // The first match of },{ ends the first row; skipping two characters lands on the opening
    // brace of the second. That drops one row with its comma and leaves 99 in a valid list.
    const std::string short_page = rows.substr(rows.find("},{") + 2);
    // Replacing the routes is enough: the same client gets the new body on its next request.
    routes_ = {{"/api/v5/account/positions-history",
                json_reply(200, R"({"code":"0","data":[)" + short_page + "]}")}};
    const auto partial = pnl_of(*client, kStart);
    expect_totals(partial, 99, 0, 99);
    ASSERT_TRUE(partial);
    EXPECT_FALSE(partial->truncated);
}

// A refused request, or a failed second request, must come back as an error and not as partial
// totals.
TEST_F(RealizedPnlTest, FailuresAreErrorsOfTheirRequests) {
    routes_ = {
        {"/api/v5/account/positions-history", json_reply(401, R"({"code":"50111","msg":"Invalid key"})")}};
    auto okx = routed_client("okx_swap");
    const auto refused = pnl_of(*okx, kStart);
    ASSERT_FALSE(refused);
    // The text joins the venue's code and message from the body with the HTTP status, so both
    // causes stay visible.
    EXPECT_EQ(refused.error().text, "50111: Invalid key (HTTP 401 Unauthorized)");

    // The second request of the two-request arms is part of the figures: without it they would be wrong.
    routes_ = {{"/info#userFillsByTime", json_reply(200, R"([{"coin":"BTC","closedPnl":"10"}])")},
               {"/info#userFunding", json_reply(500, "down")}};
    // The fills reply is good and would give 10 on its own; only the funding request fails, with
    // status 500.
    auto hyperliquid = routed_client("hyperliquid", "0xabc");
    EXPECT_FALSE(pnl_of(*hyperliquid, kStart));
    // A funding reply that is no list holds no funding: the fills stand alone.
    routes_["/info#userFunding"] = json_reply(200, R"({"note":"none"})");
    // The fill has no fee member, which counts as zero and does not spoil the row.
    expect_totals(pnl_of(*hyperliquid, kStart), 10, 0, 1);

    // Only the income route is set. Without a mark price the 1 BTC cannot be turned into a figure,
    // so the call has to fail instead of reporting 1 or 0.
    routes_ = {{"/dapi/v1/income",
                json_reply(200, R"([{"asset":"BTC","incomeType":"REALIZED_PNL","income":"1"}])")}};
    auto coinm = routed_client("binance_coinm");
    EXPECT_FALSE(pnl_of(*coinm, kStart));

    expect_grvt_account_refused([this](VenueClient& client) { return pnl_of(client, kStart); });
}

}  // namespace
}  // namespace dudovevo
