/*
 * Runs finrez_refresh_task against a local fake server and compares the FinrezSummary it stores
 * for the connection. A refresh has two halves, the result since a start time and the balance. The
 * tests check what each venue adds up, and that a failure in one half leaves the figures of the
 * other in place. A test sets routes_, calls refresh() and compares the whole summary with one
 * built by expected(). Spot connections have the balance half alone.
 */
#include "pnl/finrez_refresh_task.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "pnl/loopback_connection_fixture.hpp"
#include "trading/verify_connection_keys.hpp"

namespace dudovevo {
namespace {

constexpr std::uint32_t kId = 7;

}  // namespace

// Readable failures.
void PrintTo(const FinrezSummary& s, std::ostream* os) {
    *os << "{error " << s.error.value_or("none") << ", pnl " << s.pnl << ", fees " << s.fees << ", trades "
        << s.trades << ", total " << s.total << ", available " << s.available << ", locked " << s.locked
        << (s.loaded ? ", loaded" : "") << (s.truncated ? ", truncated" : "") << "}";
}

namespace {

// One hour before the clock of the fixture, which gives the startTime 1699996400000 seen in the
// queries below.
constexpr std::int64_t kStart = kLoopbackNowMs - 3'600'000;

class FinrezRefreshTest : public LoopbackConnectionTest {
  protected:
    // One refresh of the connection; the summary it stored.
    FinrezSummary refresh(ConnectionClient client, std::int64_t start_ms = kStart) {
        // The task hands its result over through summaries_, so it must have finished before the
        // map is read.
        run_until_complete(runtime_, "finrez",
                           finrez_refresh_task(std::move(client), summaries_, start_ms, kId));
        // One entry is expected even after a second refresh in the same test, as the new summary
        // replaces the old one under kId. The size check does not stop the test, so the lookup
        // below still guards against a missing id, for which at() would throw.
        const auto all = summaries_->copy();
        EXPECT_EQ(all.size(), 1U);
        return all.contains(kId) ? all.at(kId) : FinrezSummary{};
    }

    // Leaves error and truncated at their defaults, so a summary equal to this one has no error
    // and was not cut. Tests that expect either set the field afterwards.
    static FinrezSummary expected(double pnl, double fees, std::uint64_t trades, BalanceSummary balance) {
        FinrezSummary s;
        s.pnl = pnl;
        s.fees = fees;
        s.trades = trades;
        s.total = balance.total;
        s.available = balance.available;
        s.locked = balance.locked;
        s.loaded = true;
        return s;
    }

    std::shared_ptr<FinrezSummaries> summaries_ = std::make_shared<FinrezSummaries>();
};

// The result is 10 - 2 = 8: the income given as a number counts as 0, and so does the row that is
// no object. Both still count as trades, which makes 4. Commissions arrive negative and are shown
// as a positive fee, 0.5 + 0.25 = 0.75. A funding answer that is no list adds nothing and raises
// no error.
TEST_F(FinrezRefreshTest, BinanceIncomeAndBalance) {
    routes_ = {
        {"/fapi/v1/income?incomeType=REALIZED_PNL",
         json_answer(R"([{"income":"10"},{"income":"-2"},{"income":5},"row"])")},
        {"/fapi/v1/income?incomeType=COMMISSION", json_answer(R"([{"income":"-0.5"},{"income":"-0.25"}])")},
        {"/fapi/v1/income?incomeType=FUNDING_FEE", json_answer(R"({"rows":"not a list"})")},
        {"/fapi/v2/balance",
         json_answer(R"([{"asset":"USDT","balance":"100","crossUnPnl":"-10","availableBalance":"60"}])")},
    };
    EXPECT_EQ(refresh(connection("binance_usdm")), expected(8, 0.75, 4, {90, 60, 30}));
    // The three income types are separate requests, each with the same start time and page limit.
    for (const char* type : {"REALIZED_PNL", "COMMISSION", "FUNDING_FEE"}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(
            query_of("/fapi/v1/income", type)
                .starts_with("incomeType=" + std::string(type) + "&startTime=1699996400000&limit=1000&"));
    }
}

TEST_F(FinrezRefreshTest, BinanceFullPageIsShownCutAndAFailedTypeStopsTheHalf) {
    std::string rows = R"({"income":"1"})";
    // With the first row this makes 1000, the limit sent in the query. A full page may mean that
    // more rows exist, so the summary is marked truncated.
    for (int i = 1; i < 1000; ++i) rows += R"(,{"income":"1"})";
    routes_ = {
        {"/fapi/v1/income?incomeType=REALIZED_PNL", json_answer("[" + rows + "]")},
        {"/fapi/v1/income", json_answer("[]")},
        {"/fapi/v2/balance", json_answer(R"([{"asset":"USDT","balance":"1","availableBalance":"1"}])")},
    };
    FinrezSummary cut = expected(1000, 0, 1000, {1, 1, 0});
    cut.truncated = true;
    EXPECT_EQ(refresh(connection("binance_usdm")), cut);

    routes_ = {
        {"/fapi/v1/income?incomeType=REALIZED_PNL", json_answer("[]")},
        {"/fapi/v1/income?incomeType=COMMISSION", json_answer(R"({"code":-1003,"msg":"busy"})", 429)},
        {"/fapi/v2/balance", json_answer(R"([{"asset":"USDT","balance":"1","availableBalance":"1"}])")},
    };
    // The first refresh has already asked this path, so the second one is counted from here.
    const std::size_t funding_before = requests_to("/fapi/v1/income");
    FinrezSummary failed = expected(0, 0, 0, {1, 1, 0});
    // The prefix is Russian for "income" and tells which half failed. The balance figures are
    // still filled in.
    failed.error = R"(доходы: HTTP 429 Too Many Requests: {"code":-1003,"msg":"busy"})";
    EXPECT_EQ(refresh(connection("binance_usdm")), failed);
    // REALIZED_PNL and COMMISSION only: the funding is not asked for.
    EXPECT_EQ(requests_to("/fapi/v1/income") - funding_before, 2U);
}

// One row has usable figures: 12.5 closed and 0.5 + 0.25 = 0.75 in fees. The number 3, the fee "x"
// and the plain string add nothing, yet all three rows count as trades.
TEST_F(FinrezRefreshTest, BybitClosedPositionsOfTheLastSevenDays) {
    routes_ = {
        {"/v5/position/closed-pnl", json_answer(R"({"retCode":0,"result":{"list":[
            {"closedPnl":"12.5","openFee":"0.5","closeFee":"0.25"},{"closedPnl":3,"openFee":"x"},"row"]}})")},
        {"/v5/account/wallet-balance?accountType=UNIFIED",
         json_answer(
             R"({"retCode":0,"result":{"list":[{"totalEquity":"500","totalAvailableBalance":"420"}]}})")},
    };
    // A baseline ten days back is asked for from the venue's floor.
    const std::int64_t ten_days_back = kLoopbackNowMs - 864'000'000;
    // The start asked for is 604,740,000 ms before the fixture's clock, which is seven days less
    // one minute. The earlier baseline is moved up to that point.
    EXPECT_EQ(refresh(connection("bybit_linear"), ten_days_back), expected(12.5, 0.75, 3, {500, 420, 80}));
    EXPECT_TRUE(
        query_of("/v5/position/closed-pnl").starts_with("category=linear&startTime=1699395260000&limit=100"))
        << query_of("/v5/position/closed-pnl");
}

// Funding is part of the result, 20 - 1 = 19, and the fee changes sign to 0.4. The second position
// was updated long before the start time, so neither its 99 nor its trade is counted.
TEST_F(FinrezRefreshTest, OkxSwapPositionsAndBalance) {
    routes_ = {
        {"/api/v5/account/positions-history",
         json_answer(
             R"({"code":"0","data":[{"uTime":"1699999000000","pnl":"20","fundingFee":"-1","fee":"-0.4"},
            {"uTime":"1600000000000","pnl":"99"}]})")},
        {"/api/v5/account/balance",
         json_answer(R"({"code":"0","data":[{"details":[{"ccy":"USDT","eq":"250","availBal":"200"}]}]})")},
    };
    EXPECT_EQ(refresh(connection("okx_swap")), expected(19, 0.4, 1, {250, 200, 50}));
}

// Uses one client for the key check and then for the refresh, as both must work on the same
// connection. An empty history is a valid answer: zeros, no error, and 75.5 - 70 = 5.5 locked.
TEST_F(FinrezRefreshTest, OkxSwapKeyCheckThenItsBalance) {
    routes_ = {
        {"/api/v5/account/config", json_answer(R"({"code":"0","data":[{"posMode":"net_mode"}]})")},
        {"/api/v5/account/positions-history", json_answer(R"({"code":"0","data":[]})")},
        {"/api/v5/account/balance",
         json_answer(R"({"code":"0","data":[{"details":[{"ccy":"USDT","eq":"75.5","availBal":"70"}]}]})")},
    };
    const ConnectionClient client = connection("okx_swap");
    EXPECT_EQ(await(verify_connection_keys(client)), "OKX: ключи приняты");
    EXPECT_EQ(refresh(client), expected(0, 0, 0, {75.5, 70, 5.5}));
}

// The single logged request is the balance, so a spot refresh does not ask for a history. The
// summary still counts as loaded, with a result of 0.
TEST_F(FinrezRefreshTest, SpotSendsNoPnlRequest) {
    routes_ = {
        {"/api/v3/account", json_answer(R"({"balances":[{"asset":"USDT","free":"10","locked":"5"}]})")}};
    EXPECT_EQ(refresh(connection("binance_spot")), expected(0, 0, 0, {15, 10, 5}));
    ASSERT_EQ(server_.requests().size(), 1U);
    EXPECT_TRUE(server_.requests()[0].target.starts_with("/api/v3/account?")) << server_.requests()[0].target;
}

// A summary has room for one error, and the one from the result half wins over the balance
// refusal.
TEST_F(FinrezRefreshTest, BothHalvesFailingLeaveThePnlErrorCut) {
    const std::string long_text(200, 'x');
    routes_ = {
        {"/api/v5/account/positions-history",
         json_answer(R"({"code":"1","msg":")" + long_text + R"("})", 401)},
        {"/api/v5/account/balance", json_answer(R"({"code":"2","msg":"balance refused"})", 401)},
    };
    // Loaded means that the refresh has finished, not that it succeeded: it is set here with no
    // figures at all.
    FinrezSummary failed;
    failed.loaded = true;
    // "1: " then 77 of the message's characters make the 80.
    failed.error = "доходы: 1: " + long_text.substr(0, 77);
    EXPECT_EQ(refresh(connection("okx_swap")), failed);
}

// The letter takes two bytes in UTF-8. Cutting at 80 bytes would leave 77 after "3: ", which is 38
// letters and half of another. Counting characters keeps 77 whole letters, and the prefix naming
// the half is not part of the 80.
TEST_F(FinrezRefreshTest, ABalanceErrorKeepsThePnlAndCutsByCharacters) {
    std::string cyrillic;
    for (int i = 0; i < 100; ++i) cyrillic += "я";
    routes_ = {
        {"/api/v5/account/positions-history",
         json_answer(R"({"code":"0","data":[{"uTime":"1699999000000","pnl":"5"}]})")},
        {"/api/v5/account/balance", json_answer(R"({"code":"3","msg":")" + cyrillic + R"("})", 401)},
    };
    // The empty balance stands for three zeros; the trade and its result of 5 stay.
    FinrezSummary half = expected(5, 0, 1, {});
    std::string kept;
    for (int i = 0; i < 77; ++i) kept += "я";
    half.error = "баланс: 3: " + kept;
    EXPECT_EQ(refresh(connection("okx_swap")), half);
}

}  // namespace
}  // namespace dudovevo
