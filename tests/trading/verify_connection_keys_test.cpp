/*
 * Runs the key check of a connection client against a loopback server and compares the text it
 * yields. The fixture sends every REST host to that one server, so a test plays the venue by
 * filling routes_ with replies by path, builds a client by venue id and drives the check's
 * coroutine to its end on runtime_. A contract list that fails to load does not change the check's
 * own text: it is kept on the client and, when the connect task runs the check, is logged as a
 * second line.
 */
#include "trading/verify_connection_keys.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "support/every_rest_host.hpp"
#include "support/fake_http_server.hpp"
#include "support/temp_home.hpp"
#include "trading/verify_keys_task.hpp"

namespace dudovevo {
namespace {

// Gives the same value on each call, so no result depends on when the test runs.
std::int64_t pinned_clock() { return 1700000000000; }

FakeResponse json_body(std::string body) {
    return FakeResponse{
        .status = 200, .headers = {{"Content-Type", "application/json"}}, .body = std::move(body)};
}

// One loopback venue behind every REST host; each variant of the client is built as connecting
// builds it and checked once.
class VerifyConnectionKeysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clock and the endpoint overrides are set outside this object, which is why TearDown
        // has to undo both.
        set_wall_clock(pinned_clock);
        // A failed assertion here ends SetUp, and gtest then skips the test body, so no request
        // can go to a real host.
        ASSERT_TRUE(point_every_rest_host_at("http://127.0.0.1:" + std::to_string(server_.port())));
        // The handler looks into routes_ at the time of each request, so a test can swap the
        // routes between checks without installing a new handler.
        server_.set_handler([this](const RecordedRequest& r) {
            // The query is cut off before the lookup, so keys in routes_ are bare paths:
            // "/a/b?x=1" is found under "/a/b". With no '?' the find gives npos and the whole
            // target is used.
            const auto it = routes_.find(r.target.substr(0, r.target.find('?')));
            return it != routes_.end() ? it->second : FakeResponse{.status = 404, .body = "no route"};
        });
    }
    // Without this the next test in the process would start with a pinned clock and with hosts
    // that point at the port of a server already gone.
    void TearDown() override {
        set_wall_clock(nullptr);
        clear_endpoint_overrides();
    }

    // Builds a new client on each call, so what the check stores on that client cannot be read by
    // the caller. A test that needs it must build the client itself and call keep() directly.
    std::string verify(const char* venue_id, Credentials keys) {
        auto client = new_connection_client(venue_id, keys);
        // A non-fatal check is used because gtest's ASSERT macros need a function that returns
        // void; the next line does the early return by hand.
        EXPECT_TRUE(client) << venue_id;
        if (!client) return {};
        // Stays empty unless the coroutine reaches its end, in which case the fallback text below
        // fails the comparison with a readable message.
        std::optional<std::string> out;
        run_until_complete(runtime_, "verify", keep(verify_connection_keys(*client), &out));
        return out.value_or("the check did not finish");
    }

    TempHome home_;
    FakeHttpServer server_;
    Runtime runtime_{2};
    std::map<std::string, FakeResponse> routes_;

    // Both arguments are held in the coroutine's frame, so the awaited operation lives as long as
    // the wait. The string behind out belongs to the caller and must outlive the run.
    static boost::asio::awaitable<void> keep(boost::asio::awaitable<std::string> op,
                                             std::optional<std::string>* out) {
        out->emplace(co_await std::move(op));
    }
};

TEST_F(VerifyConnectionKeysTest, EachVariantGivesItsText) {
    struct Case {
        const char* venue_id;
        std::map<std::string, FakeResponse> routes;
        std::string text;
    };
    // Binance and AsterDex share a path and a body and differ just in the name put before the
    // text. KuCoin has no route for its contract list, yet its text is still the plain acceptance.
    // Gate's path is listed with and without its prefix, so either form gets an answer.
    const Case cases[] = {
        {"binance_usdm",
         {{"/fapi/v1/positionSide/dual", json_body(R"({"dualSidePosition":false})")}},
         "Binance: ключи приняты, режим позиций односторонний"},
        {"aster_usdm",
         {{"/fapi/v1/positionSide/dual", json_body(R"({"dualSidePosition":false})")}},
         "AsterDex: ключи приняты, режим позиций односторонний"},
        {"bybit_linear",
         {{"/v5/position/list", json_body(R"({"retCode":0,"retMsg":"OK","result":{"list":[]}})")}},
         "Bybit: ключи приняты"},
        {"kucoin_usdt",
         {{"/api/v1/account-overview", json_body(R"({"code":"200000","data":{}})")}},
         "KuCoin: ключи приняты"},
        {"binance_spot",
         {{"/api/v3/account", json_body(R"({"balances":[]})")}},
         "Binance Spot: ключи приняты (ордера и баланс обновляются раз в 3 с)"},
        {"bybit_spot",
         {{"/v5/account/wallet-balance", json_body(R"({"retCode":0,"retMsg":"OK","result":{"list":[]}})")}},
         "Bybit Spot: ключи приняты (ордера и баланс обновляются раз в 3 с)"},
        {"gate_spot",
         {{"/api/v4/spot/accounts", json_body(R"([])")}, {"/spot/accounts", json_body(R"([])")}},
         "Gate Spot: ключи приняты (ордера и баланс обновляются раз в 3 с)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.venue_id);
        routes_ = c.routes;
        EXPECT_EQ(verify(c.venue_id, Credentials{"key", "c2VjcmV0", "pass"}), c.text);
    }
}

TEST_F(VerifyConnectionKeysTest, AContractListThatDidNotLoadIsLeftForTheLog) {
    routes_ = {{"/api/v1/account-overview", json_body(R"({"code":"200000","data":{}})")},
               {"/fapi/v1/positionSide/dual", json_body(R"({"dualSidePosition":false})")}};
    auto kucoin = new_connection_client("kucoin_usdt", Credentials{"key", "c2VjcmV0", "pass"});
    ASSERT_TRUE(kucoin);
    EXPECT_EQ(contract_specs_failure(*kucoin), std::nullopt);
    std::optional<std::string> out;
    // The check runs on this very client, not through verify(), because the failure is read back
    // from it below.
    run_until_complete(runtime_, "verify", keep(verify_connection_keys(*kucoin), &out));
    EXPECT_EQ(out, std::optional<std::string>("KuCoin: ключи приняты"));
    const auto failure = contract_specs_failure(*kucoin);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->starts_with("KuCoin: список контрактов не загрузился: ")) << *failure;

    auto binance = new_connection_client("binance_usdm", Credentials{"key", "secret", ""});
    ASSERT_TRUE(binance);
    EXPECT_EQ(verify("binance_usdm", Credentials{"key", "secret", ""}),
              "Binance: ключи приняты, режим позиций односторонний");
    EXPECT_EQ(contract_specs_failure(*binance), std::nullopt);
}

TEST_F(VerifyConnectionKeysTest, TheConnectsCheckLogsTheContractListFailureAfterItsOwnText) {
    auto log = std::make_shared<LogBuffer>();
    auto status = std::make_shared<ConnectionStatus>();
    // Log and status are shared by the calls while the client is new each time. The result holds
    // all lines logged so far, not just those of the latest call.
    const auto check = [&](const char* venue_id) {
        auto client = new_connection_client(venue_id, Credentials{"key", "c2VjcmV0", "pass"});
        EXPECT_TRUE(client) << venue_id;
        if (client)
            run_until_complete(runtime_, "check",
                               verify_keys_task(*client, connection_key_check, log, status, 7));
        std::vector<std::string> texts;
        // Drops everything up to the first "] ", leaving the message alone to compare.
        for (const std::string& line : log->lines()) texts.push_back(line.substr(line.find("] ") + 2));
        return texts;
    };
    // No route for the contract list: it fails with the fake's 404.
    routes_ = {{"/api/v1/account-overview", json_body(R"({"code":"200000","data":{}})")}};
    const std::vector<std::string> lines = check("kucoin_usdt");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "KuCoin: ключи приняты");
    EXPECT_TRUE(lines[1].starts_with("KuCoin: список контрактов не загрузился: ")) << lines[1];
    // The status holds one text per connection id, so the later failure line has replaced the
    // acceptance.
    EXPECT_EQ(status->get(7), lines[1]);

    routes_ = {{"/fapi/v1/positionSide/dual", json_body(R"({"dualSidePosition":false})")}};
    EXPECT_EQ(check("binance_usdm").back(), "Binance: ключи приняты, режим позиций односторонний");
    // Two lines from KuCoin and one from Binance: a check with no contract list failure adds a
    // single line.
    EXPECT_EQ(log->lines().size(), 3u);
    EXPECT_EQ(status->get(7), "Binance: ключи приняты, режим позиций односторонний");
}

TEST_F(VerifyConnectionKeysTest, SpotPairsLandInTheConnectionsClient) {
    routes_ = {
        {"/0/public/AssetPairs",
         json_body(
             R"({"error":[],"result":{"XXBTZUSD":{"altname":"XBTUSD","wsname":"XBT/USD","base":"XXBT"}}})")},
        {"/0/private/BalanceEx", json_body(R"({"error":[],"result":{}})")}};
    auto client = new_connection_client("kraken_spot", Credentials{"key", "c2VjcmV0", ""});
    ASSERT_TRUE(client);
    std::optional<std::string> out;
    // The coroutine gets its own copy of the client, while the pairs are read from the original
    // afterwards. The test therefore passes only if copies share the loaded pairs.
    run_until_complete(runtime_, "verify",
                       [](ConnectionClient c, std::optional<std::string>* o) -> boost::asio::awaitable<void> {
                           o->emplace(co_await verify_connection_keys(std::move(c)));
                       }(*client, &out));
    EXPECT_EQ(out, std::optional<std::string>(
                       "Kraken Spot: ключи приняты (ордера и баланс обновляются раз в 3 с)"));
    // The venue's reply says "XBT/USD" and the lookup asks for "BTC/USD", so the coin's name must
    // be translated on the way. The result is the altname, not the key "XXBTZUSD".
    EXPECT_EQ(client->spot()->pairs.kraken_pair_name("BTC/USD").value_or(""), "XBTUSD");
}

}  // namespace
}  // namespace dudovevo
