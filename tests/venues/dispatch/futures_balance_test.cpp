/*
 * Runs the futures balance read against canned HTTP replies, one venue after another, and compares
 * both the summary and the requests sent. A table row holds the replies, the expected requests and
 * the expected figures; run() hands them to run_routed, whose callback reads the balance with the
 * client it is given. The first test covers successful reads and so pins down the arithmetic of
 * the venues. The second sets the fixture's routes_ itself before making a client, and covers
 * replies that must end in an error.
 */
#include "venues/dispatch/futures_balance.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "venues/routed_venue_fixture.hpp"

namespace dudovevo {
namespace {

// Rows are filled by position, so a member added anywhere but at the end shifts the values of the
// existing rows.
struct BalanceCase {
    const char* name;
    const char* venue_id;
    std::map<std::string, std::string> replies;  // route -> body, every one answered with 200
    // In sending order, as method, path, query without its question mark, and body. The cdc row
    // gives only a fragment of a JSON body.
    std::vector<RoutedRequest> requests;
    // Total, free and locked, in that order. They need not add up: grvt expects 300, 200 and 90,
    // since its locked figure is the reported initial margin and not the difference of 100.
    BalanceSummary figures;
    // Only the hyperliquid row sets its own. There the key is the wallet address, and "0xAbCdEf"
    // must reach the request body as "0xabcdef".
    std::string key = "key";
};

class FuturesBalanceTest : public RoutedVenueTest {
  protected:
    Result<BalanceSummary> balance_of(VenueClient& client) { return await(venue_futures_balance(client)); }

    // The replies as routes; the requests the read sent.
    std::vector<RecordedRequest> run(const BalanceCase& c, Result<BalanceSummary>& out) {
        // The balance leaves through out, which the lambda holds by reference, because the return
        // value is taken by the recorded requests.
        return run_routed(c.replies, c.venue_id, c.key,
                          [&](VenueClient& client) { out = balance_of(client); });
    }
};

// Some replies put a decoy ahead of the wanted entry, so picking by position would fail: bitget
// and okx must pass over a lower-case "usdt", and bitfinex over the exchange wallet's 5 for the
// margin wallet's 120.5. Without a USDT entry okx still succeeds, with three zeros.
TEST_F(FuturesBalanceTest, EachArmAsksItsVenueAndReadsItsAccount) {
    // Totals may be sums: gate 100 + 5 = 105, bitunix 50 + 10 + 20 + 5 = 85, while orangex takes
    // the larger of 100 and 90 + 20 = 110. Differences stop at zero: blofin's locked 80 - 90 and
    // phemex's free 100 - 130 both give 0. For coinm, 0.5 BTC at a mark of 60000 is 30000 and 0.2
    // is 12000, leaving 18000 locked; XRP has no mark price and adds nothing.
    const BalanceCase cases[] = {
        {"xt wallet",
         "xt_usdt",
         {{"/future/user/v1/balance/detail",
           R"({"returnCode":0,"result":{"walletBalance":"100","availableBalance":"70"}})"}},
         {{"GET", "/future/user/v1/balance/detail", "coin=usdt", ""}},
         {100, 70, 30}},
        {"bitget USDT margin coin after another",
         "bitget_usdt",
         {{"/api/v2/mix/account/accounts",
           R"({"code":"00000","data":[{"marginCoin":"USDC","accountEquity":"5"},{"marginCoin":"usdt","accountEquity":"7"},
              {"marginCoin":"USDT","accountEquity":"200","crossedMaxAvailable":"150"}]})"}},
         {{"GET", "/api/v2/mix/account/accounts", "productType=USDT-FUTURES", ""}},
         {200, 150, 50}},
        {"blofin free above equity leaves nothing locked",
         "blofin_usdt",
         {{"/api/v1/account/balance",
           R"({"code":"0","data":{"details":[{"currency":"BTC","equity":"1"},{"currency":"USDT","equity":"80","available":"90"}]}})"}},
         {{"GET", "/api/v1/account/balance", "", ""}},
         {80, 90, 0}},
        {"phemex used above the balance",
         "phemex_usdt",
         {{"/g-accounts/accountPositions",
           R"({"code":0,"data":{"account":{"accountBalanceRv":"100","totalUsedBalanceRv":"130"}}})"}},
         {{"GET", "/g-accounts/accountPositions", "currency=USDT", ""}},
         {100, 0, 130}},
        {"kraken flex account",
         "kraken_perp",
         {{"/api/v3/accounts",
           R"({"result":"success","accounts":{"flex":{"portfolioValue":500,"availableMargin":400,"initialMargin":50}}})"}},
         {{"GET", "/api/v3/accounts", "", ""}},
         {500, 400, 50}},
        {"hyperliquid asks for the lower-cased wallet",
         "hyperliquid",
         {{"/info",
           R"({"marginSummary":{"accountValue":"1000","totalMarginUsed":"200"},"withdrawable":"800"})"}},
         {{"POST", "/info", "", R"({"type":"clearinghouseState","user":"0xabcdef"})"}},
         {1000, 800, 200},
         "0xAbCdEf"},
        {"gate with its unrealised P&L and both margins",
         "gate_usdt",
         {{"/futures/usdt/accounts",
           R"({"total":"100","unrealised_pnl":"5","available":"60","position_margin":"30","order_margin":10})"}},
         {{"GET", "/futures/usdt/accounts", "", ""}},
         {105, 60, 40}},
        {"mexc",
         "mexc_usdt",
         {{"/api/v1/private/account/asset/USDT",
           R"({"success":true,"code":0,"data":{"equity":"50","availableBalance":"20","positionMargin":"25","frozenBalance":"5"}})"}},
         {{"GET", "/api/v1/private/account/asset/USDT", "", ""}},
         {50, 20, 30}},
        {"grvt names the trading account",
         "grvt_perp",
         {{"/full/v1/account_summary",
           R"({"result":{"total_equity":"300","available_balance":"200","initial_margin":"90"}})"}},
         {{"POST", "/full/v1/account_summary", "", R"({"sub_account_id":"12345"})"}},
         {300, 200, 90}},
        {"weex USDT asset",
         "weex_usdt",
         {{"/capi/v3/account/balance",
           R"([{"asset":"BTC","balance":"1"},{"asset":"USDT","balance":"100","unrealizePnl":"-10","availableBalance":"50","frozen":"20"}])"}},
         {{"GET", "/capi/v3/account/balance", "", ""}},
         {90, 50, 20}},
        {"bingx",
         "bingx_swap",
         {{"/openApi/swap/v2/user/balance",
           R"({"code":0,"data":{"balance":{"equity":"75","availableMargin":"60","usedMargin":"15"}}})"}},
         {{"GET", "/openApi/swap/v2/user/balance", "", ""}},
         {75, 60, 15}},
        {"htx cross account",
         "htx_linear",
         {{"/linear-swap-api/v1/swap_cross_account_info",
           R"({"status":"ok","data":[{"margin_balance":120,"withdraw_available":100,"margin_position":15,"margin_frozen":5}]})"}},
         {{"POST", "/linear-swap-api/v1/swap_cross_account_info", "", R"({"margin_account":"USDT"})"}},
         {120, 100, 20}},
        {"okx USDT detail after a lower-case one",
         "okx_swap",
         {{"/api/v5/account/balance",
           R"({"code":"0","data":[{"details":[{"ccy":"usdt","eq":"1"},{"ccy":"USDT","eq":"250","availBal":"200"}]}]})"}},
         {{"GET", "/api/v5/account/balance", "ccy=USDT", ""}},
         {250, 200, 50}},
        {"okx without a USDT entry",
         "okx_swap",
         {{"/api/v5/account/balance", R"({"code":"0","data":[{"details":[{"ccy":"BTC","eq":"1"}]}]})"}},
         {{"GET", "/api/v5/account/balance", "ccy=USDT", ""}},
         {0, 0, 0}},
        {"cdc",
         "cdc_perp",
         {{"private/user-balance",
           R"({"id":1,"code":0,"result":{"data":[{"total_margin_balance":"400","total_available_balance":"300","total_initial_margin":"100"}]}})"}},
         {{"POST", "private/user-balance", "", R"("method":"private/user-balance")"}},
         {400, 300, 100}},
        {"bitunix as a list of one",
         "bitunix_usdt",
         {{"/api/v1/futures/account",
           R"({"code":0,"data":[{"available":"50","frozen":"10","margin":"20","crossUnrealizedPNL":"5"}]})"}},
         {{"GET", "/api/v1/futures/account", "marginCoin=USDT", ""}},
         {85, 50, 30}},
        {"bitunix as the object itself",
         "bitunix_usdt",
         {{"/api/v1/futures/account",
           R"({"code":0,"data":{"available":"50","frozen":"10","margin":"20","crossUnrealizedPNL":"5"}})"}},
         {{"GET", "/api/v1/futures/account", "marginCoin=USDT", ""}},
         {85, 50, 30}},
        {"orangex takes the larger total",
         "orangex_usdt",
         {{"/private/get_assets_info",
           R"({"result":{"PERPETUAL":{"total_margin_balance":100,"wallet_balance":90,"total_upl":20,"available_funds":70}}})"}},
         {{"POST", "/private/get_assets_info", "", R"({"asset_type":["PERPETUAL"]})"}},
         {110, 70, 40}},
        {"whitebit collateral",
         "whitebit_usdt",
         {{"/api/v4/collateral-account/summary", R"({"equity":"60","freeMargin":"45"})"}},
         {{"POST", "/api/v4/collateral-account/summary", "", ""}},
         {60, 45, 15}},
        {"bitfinex margin wallet after the exchange one",
         "bitfinex_perp",
         {{"/v2/auth/r/wallets", R"([["exchange","USTF0",5,0,5],["margin","USTF0",120.5,0,null]])"}},
         {{"POST", "/v2/auth/r/wallets", "", ""}},
         {120.5, 120.5, 0}},
        {"coinm coins at their mark prices",
         "binance_coinm",
         {{"/dapi/v1/account",
           R"({"assets":[{"asset":"BTC","marginBalance":"0.5","availableBalance":"0.2"},{"asset":"XRP","marginBalance":"100"}]})"},
          {"/dapi/v1/premiumIndex",
           R"([{"symbol":"ETHUSD_PERP","markPrice":"3000"},{"symbol":"BTCUSD_PERP","markPrice":"60000"}])"}},
         {{"GET", "/dapi/v1/account", "", ""}, {"GET", "/dapi/v1/premiumIndex", "", ""}},
         {30000, 12000, 18000}},
        {"kucoin",
         "kucoin_usdt",
         {{"/api/v1/account-overview",
           R"({"code":"200000","data":{"accountEquity":"40","availableBalance":"30"}})"}},
         {{"GET", "/api/v1/account-overview", "currency=USDT", ""}},
         {40, 30, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as an error, so a callback that never ran fails the assertion below.
        Result<BalanceSummary> got = Error{"not run"};
        const auto sent_requests = run(c, got);
        // Must precede the dereference of got. A failure leaves the whole test, so later rows are
        // not tried.
        ASSERT_TRUE(got) << got.error().text;
        EXPECT_EQ(*got, c.figures);
        expect_requests(sent_requests, c.requests);
    }
}

TEST_F(FuturesBalanceTest, FailedRequestsAreTheirErrors) {
    // The expected text joins both layers of the refusal: the venue's code and message, then the
    // HTTP status with its reason.
    routes_ = {{"/api/v5/account/balance", json_reply(401, R"({"code":"50111","msg":"Invalid key"})")}};
    auto okx = routed_client("okx_swap");
    const auto refused = balance_of(*okx);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "50111: Invalid key (HTTP 401 Unauthorized)");

    // Without the mark prices every coin would count as nothing: that is no balance to show.
    routes_ = {{"/dapi/v1/account", json_reply(200, R"({"assets":[{"asset":"BTC","marginBalance":"1"}]})")},
               {"/dapi/v1/premiumIndex", json_reply(200, R"({"code":-1003,"msg":"busy"})")}};
    // The account reply is good, and the premiumIndex one has status 200 but is an error object
    // where a list of prices belongs. The status cannot reveal that, so the shape of the body has
    // to, and the text names the request.
    auto coinm = routed_client("binance_coinm");
    const auto no_marks = balance_of(*coinm);
    ASSERT_FALSE(no_marks);
    EXPECT_EQ(no_marks.error().text, "premiumIndex: unexpected reply");
    // The account route stays, so only the mark price request lacks a reply. Just the refusal is
    // checked here, not its wording.
    routes_.erase("/dapi/v1/premiumIndex");
    EXPECT_FALSE(balance_of(*coinm));

    expect_grvt_account_refused([this](VenueClient& client) { return balance_of(client); });
}

}  // namespace
}  // namespace dudovevo
