/*
 * Checks that fetch_balance turns each venue's account answer into one BalanceSummary. A test sets
 * routes_, the answers of the local server, and then calls balance(), which builds a connection
 * for the venue id and waits for the result. The first test compares the figures and also the
 * requests that were sent, since some venues may need a second one. The second test covers the
 * errors.
 */
#include "pnl/fetch_balance.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pnl/loopback_connection_fixture.hpp"

namespace dudovevo {
namespace {

class FetchBalanceTest : public LoopbackConnectionTest {
  protected:
    // Builds a new connection for each call, so cases share the server and its request log but no
    // client.
    Result<BalanceSummary> balance(const char* venue_id) {
        return await(fetch_balance(connection(venue_id)));
    }
};

struct BalanceCase {
    const char* name;
    const char* venue_id;
    // A key is a path, in some cases with the start of the query. That lets the two Bybit account
    // types, which share one path, get different answers.
    std::map<std::string, FakeResponse> routes;
    // In the order total, available, locked.
    BalanceSummary figures;
    std::vector<std::string> requests;  // path and the start of the query, in order
};

// Bybit is asked for the unified account first, and a refusal leads to the contract account. An
// empty list is an answer and not a refusal, so it gives zeros without a second request. Binance
// spot without a USDT row also gives zeros, while the next test shows that Binance futures treats
// the same situation as an error.
TEST_F(FetchBalanceTest, EachClientKindReadsItsAccount) {
    // For Binance futures the total is the balance plus the unrealised result, 100 - 10 = 90, and
    // locked is the total less the available part, 90 - 60 = 30. Spot adds instead: 10 free and 5
    // locked make 15. Kraken sums two currencies, 100 + 50 = 150, and takes off the 30 on hold to
    // leave 120 available. Bybit spot does not stop at zero: 10 held less 12 locked is -2. JSON
    // numbers read as 0 in the futures row, but the spot row counts "locked":5.
    const BalanceCase cases[] = {
        {"binance futures: the USDT row after another, figures only from texts",
         "binance_usdm",
         {{"/fapi/v2/balance", json_answer(R"([{"asset":"BTC","balance":"1"},
              {"asset":"USDT","balance":"100","crossUnPnl":"-10","availableBalance":"60"}])")}},
         {90, 60, 30},
         {"GET /fapi/v2/balance?timestamp="}},
        {"binance futures: numbers instead of texts read 0",
         "binance_usdm",
         {{"/fapi/v2/balance",
           json_answer(R"([{"asset":"USDT","balance":100,"crossUnPnl":0,"availableBalance":60}])")}},
         {0, 0, 0},
         {"GET /fapi/v2/balance?timestamp="}},
        {"bybit: the unified account refused, the contract account alone counts",
         "bybit_linear",
         {{"/v5/account/wallet-balance?accountType=UNIFIED",
           json_answer(R"({"retCode":10001,"retMsg":"accountType only support CONTRACT"})")},
          {"/v5/account/wallet-balance?accountType=CONTRACT",
           json_answer(
               R"({"retCode":0,"result":{"list":[{"coin":[{"equity":"50","availableToWithdraw":"40"}]}]}})")}},
         {50, 40, 10},
         {"GET /v5/account/wallet-balance?accountType=UNIFIED",
          "GET /v5/account/wallet-balance?accountType=CONTRACT&coin=USDT"}},
        {"bybit: an empty unified list is nothing, and no second request",
         "bybit_linear",
         {{"/v5/account/wallet-balance?accountType=UNIFIED",
           json_answer(R"({"retCode":0,"result":{"list":[]}})")}},
         {0, 0, 0},
         {"GET /v5/account/wallet-balance?accountType=UNIFIED"}},
        {"bybit: the unified account",
         "bybit_linear",
         {{"/v5/account/wallet-balance?accountType=UNIFIED",
           json_answer(
               R"({"retCode":0,"result":{"list":[{"totalEquity":"500","totalAvailableBalance":"420"}]}})")}},
         {500, 420, 80},
         {"GET /v5/account/wallet-balance?accountType=UNIFIED"}},
        {"binance spot USDT",
         "binance_spot",
         {{"/api/v3/account",
           json_answer(
               R"({"balances":[{"asset":"BTC","free":"1"},{"asset":"USDT","free":"10","locked":5}]})")}},
         {15, 10, 5},
         {"GET /api/v3/account?omitZeroBalances=true"}},
        {"binance spot without USDT holds nothing",
         "binance_spot",
         {{"/api/v3/account", json_answer(R"({"balances":[{"asset":"BTC","free":"1"}]})")}},
         {0, 0, 0},
         {"GET /api/v3/account?omitZeroBalances=true"}},
        {"bybit spot: more locked than held shows a negative free part",
         "bybit_spot",
         {{"/v5/account/wallet-balance?accountType=UNIFIED&coin=USDT",
           json_answer(
               R"({"retCode":0,"result":{"list":[{"coin":[{"walletBalance":"10","locked":"12"}]}]}})")}},
         {10, -2, 12},
         {"GET /v5/account/wallet-balance?accountType=UNIFIED&coin=USDT"}},
        {"kraken spot counts USD and USDT, not usdt",
         "kraken_spot",
         {{"/0/private/BalanceEx",
           json_answer(R"({"error":[],"result":{"ZUSD":{"balance":"100","hold_trade":"0"},
              "USDT":{"balance":"50","hold_trade":"30"},"usdt":{"balance":"7"},"XXBT":{"balance":"1"}}})")}},
         {150, 120, 30},
         {"POST /0/private/BalanceEx"}},
        {"gate spot counts USDT only, exactly",
         "gate_spot",
         {{"/spot/accounts",
           json_answer(
               R"([{"currency":"usdt","available":"5"},{"currency":"USDT","available":"3","locked":"1"}])")}},
         {4, 3, 1},
         {"GET /api/v4/spot/accounts"}},
        {"a generic futures connection reads the venue's futures balance",
         "okx_swap",
         {{"/api/v5/account/balance",
           json_answer(R"({"code":"0","data":[{"details":[{"ccy":"USDT","eq":"250","availBal":"200"}]}]})")}},
         {250, 200, 50},
         {"GET /api/v5/account/balance?ccy=USDT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        routes_ = c.routes;
        // The server's log grows over the whole test, so the requests of this case are the ones
        // after this position.
        const std::size_t before = server_.requests().size();
        const auto got = balance(c.venue_id);
        ASSERT_TRUE(got) << got.error().text;
        EXPECT_EQ(*got, c.figures);
        const auto all = targets();
        // Has to be an ASSERT: the loop below indexes by the expected count. It also catches a
        // request too many, such as a second Bybit one after an empty list.
        ASSERT_EQ(all.size() - before, c.requests.size());
        for (std::size_t i = 0; i < c.requests.size(); ++i) {
            // The start is enough, because signed requests go on with values that change from run
            // to run, such as the timestamp.
            EXPECT_TRUE(all[before + i].starts_with(c.requests[i])) << all[before + i];
        }
    }
}

// Each block replaces routes_ and asks again. The name refers to the request's own error text,
// which must reach the caller without an added prefix.
TEST_F(FetchBalanceTest, FailuresComeBackUnchanged) {
    routes_ = {{"/fapi/v2/balance", json_answer(R"([{"asset":"BTC","balance":"1"}])")}};
    const auto no_usdt = balance("binance_usdm");
    ASSERT_FALSE(no_usdt);
    // Russian for "no USDT in the balance".
    EXPECT_EQ(no_usdt.error().text, "нет USDT в балансе");

    // A body that is not JSON ends in the same error as a list without a USDT row; there is no
    // separate parse error.
    routes_ = {{"/fapi/v2/balance", json_answer("not json")}};
    const auto not_json = balance("binance_usdm");
    ASSERT_FALSE(not_json);
    EXPECT_EQ(not_json.error().text, "нет USDT в балансе");

    // An HTTP refusal keeps its status and body and is not reported as missing USDT.
    routes_ = {{"/fapi/v2/balance", json_answer(R"({"code":-2015,"msg":"bad key"})", 401)}};
    const auto refused = balance("binance_usdm");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, R"(HTTP 401 Unauthorized: {"code":-2015,"msg":"bad key"})");

    // Both Bybit accounts refused: the second error is the one given.
    routes_ = {
        {"/v5/account/wallet-balance?accountType=UNIFIED", json_answer(R"({"retCode":1,"retMsg":"first"})")},
        {"/v5/account/wallet-balance?accountType=CONTRACT",
         json_answer(R"({"retCode":2,"retMsg":"second"})")}};
    const auto bybit = balance("bybit_linear");
    ASSERT_FALSE(bybit);
    // Searches for the venue's message instead of fixing the full text, so the wording around it
    // stays open.
    EXPECT_NE(bybit.error().text.find("second"), std::string::npos) << bybit.error().text;
    EXPECT_EQ(bybit.error().text.find("first"), std::string::npos) << bybit.error().text;
}

}  // namespace
}  // namespace dudovevo
