/*
 * Runs the API key checks of many venues against a fake HTTP server and compares both the message
 * shown to the user and the requests that were sent. A test fills the route table with canned
 * replies, builds a client and runs the check coroutine to its end; it then reads the recorded
 * requests. The wall clock is pinned, so timestamps are known in advance and signatures can be
 * compared with values computed by openssl. Several checks first load a clock offset, an
 * instrument list or an account id, and the tests pin that order as well as what stays cached when
 * a step fails. The expected messages are in Russian and are compared in full where their wording
 * is fixed.
 */
#include "sessions/key_check.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/clock.hpp"
#include "sessions/signing_fake_venue.hpp"
#include "support/every_rest_host.hpp"

namespace dudovevo {
namespace {

// In UTC this is 2023-11-14T22:13:20.000Z, the form one of the venues below puts in its header.
// Changing it invalidates the signature literals that were computed from it.
constexpr std::int64_t kPinnedMs = 1700000000000;
// A Hyperliquid or GRVT API wallet key: 1 behind 63 zeros.
constexpr const char* kWalletSecret = "0x0000000000000000000000000000000000000000000000000000000000000001";

std::int64_t pinned_clock() { return kPinnedMs; }

// What the fake answers, by target with its query, by path or by the end of the path; everything
// else gets 404.
using Routes = std::map<std::string, FakeResponse>;

// Holds the route table and the helpers that build clients, run a check and look up what was sent.
// Requests pile up over a whole test, so a loop over cases has to count from a number taken before
// each run.
class KeyCheckTest : public SigningFakeVenueTest {
  protected:
    void SetUp() override {
        // The clock is process-wide state, so TearDown has to undo this or later tests would run
        // at the pinned time.
        set_wall_clock(pinned_clock);
        // Without the redirect the checks would call the real venues, so a failure here ends the
        // setup at once.
        ASSERT_TRUE(point_every_rest_host_at(fake_base()));
        // The handler looks at the table on each request, so a test can replace the routes between
        // checks without installing it again.
        server_.set_handler([this](const RecordedRequest& r) {
            const std::string path = r.target.substr(0, r.target.find('?'));
            // The most exact match wins: first the target with its query, then the path alone,
            // then a path that merely ends with the route.
            if (auto it = routes_.find(r.target); it != routes_.end()) return it->second;
            if (auto it = routes_.find(path); it != routes_.end()) return it->second;
            // Some venues put a prefix of their own before the path their calls name.
            for (const auto& [route, reply] : routes_) {
                // For example, "/futures/usdt/accounts" answers "/api/v4/futures/usdt/accounts".
                // The leading slash makes the match begin at a path segment. If several routes
                // fit, the first in the map's sorted order is used.
                if (route.starts_with("/") && path.ends_with(route)) return reply;
            }
            // A request that a test did not foresee gets an error reply, so a check that depends
            // on it shows this in its text.
            return FakeResponse{.status = 404, .body = "no route"};
        });
    }
    void TearDown() override {
        set_wall_clock(nullptr);
        SigningFakeVenueTest::TearDown();
    }

    // Blocks until the check has ended, which keeps the local result alive while the coroutine
    // writes to it. It also lets callers pass a check on a temporary client, since that client
    // lives until the end of the full expression. If no result was stored, the fallback text makes
    // the comparison fail with a readable reason.
    std::string check(boost::asio::awaitable<std::string> op) {
        std::optional<std::string> out;
        run_until_complete(runtime_, "key check", keep(std::move(op), &out));
        return out.value_or("the check did not finish");
    }

    // The one recorded request to `path`, or a failure.
    RecordedRequest only_request_to(std::string_view path) const {
        std::optional<RecordedRequest> found;
        int count = 0;
        for (const auto& r : server_.requests()) {
            if (r.target.substr(0, r.target.find('?')) == path) {
                found = r;
                ++count;
            }
        }
        // A fatal assertion cannot be used in a function that returns a value, so a wrong count is
        // recorded as a failure and an empty or last matching request is returned.
        EXPECT_EQ(count, 1) << path;
        return found.value_or(RecordedRequest{});
    }
    // Compares the whole path, unlike the routes, which may match its end. Tests that know just
    // the end of a path look at the last request instead.
    std::size_t requests_to(std::string_view path) const {
        std::size_t n = 0;
        for (const auto& r : server_.requests()) n += r.target.substr(0, r.target.find('?')) == path ? 1 : 0;
        return n;
    }

    // The key and the secret are padded here, while the tests expect the header and the signatures
    // of the trimmed values. The label is the name that opens the messages, so it has to differ
    // per venue.
    std::shared_ptr<BinanceClient> binance(const char* venue_id) {
        const VenueId venue = *find_venue_id(venue_id);
        const char* label = venue == VenueId::AsterUsdm     ? "AsterDex"
                            : venue == VenueId::BinanceSpot ? "Binance Spot"
                                                            : "Binance";
        auto client =
            new_binance_client(venue, " bn-key ", "bn-secret\n", BinanceConfig{fake_base(), {}, label});
        client->http_client = build_http_client(std::nullopt);
        return client;
    }
    std::shared_ptr<BybitClient> bybit(const char* venue_id) {
        auto client = new_bybit_client(*find_venue_id(venue_id), "by-key", "by-secret");
        client->http_client = build_http_client(std::nullopt);
        return client;
    }
    // The passphrase is empty for venues that need none. For Grvt this third field carries the
    // account number instead.
    std::unique_ptr<VenueClient> venue(const char* venue_id, std::string key, std::string secret,
                                       std::string passphrase = {}) {
        return std::make_unique<VenueClient>(
            *find_venue_id(venue_id), Credentials{std::move(key), std::move(secret), std::move(passphrase)},
            build_http_client(std::nullopt));
    }

    Routes routes_;

  private:
    // Takes the coroutine by value so that it lives in this frame while it is awaited. The result
    // goes out through a pointer, which must stay valid until the run ends.
    static boost::asio::awaitable<void> keep(boost::asio::awaitable<std::string> op,
                                             std::optional<std::string>* out) {
        out->emplace(co_await std::move(op));
    }
};

// One canned reply and the full message expected for it.
struct TextCase {
    const char* name;
    FakeResponse reply;
    std::string text;
};

TEST_F(KeyCheckTest, BinanceSignsAfterTheClockSyncAndReadsTheMode) {
    // A refusal is quoted with its HTTP status and raw body. The last row answers 200 with an
    // array: that is valid JSON but has no mode to read, so the check must fail rather than assume
    // one-way mode.
    const TextCase cases[] = {
        {"one-way", json_reply(200, R"({"dualSidePosition":false})"),
         "Binance: ключи приняты, режим позиций односторонний"},
        {"hedge", json_reply(200, R"({"dualSidePosition":true})"),
         "Binance: включён хедж-режим — переключи на односторонний (настройки фьючерсов → режим позиции), "
         "иначе "
         "ордера будут отклонены"},
        {"refused", json_reply(401, R"({"code":-2015,"msg":"Invalid API-key"})"),
         R"(Binance: ключи не подошли: HTTP 401 Unauthorized: {"code":-2015,"msg":"Invalid API-key"})"},
        {"no object", json_reply(200, R"([])"), "Binance: ключи не подошли: ответ не JSON-объект: []"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The venue's clock is 5000 ms ahead of the pinned one. The signed request carries
        // 1700000005000, which is possible only if the sync finished before the signing.
        routes_ = {{"/fapi/v1/time", json_reply(200, R"({"serverTime":1700000005000})")},
                   {"/fapi/v1/positionSide/dual", c.reply}};
        const std::size_t before = server_.requests().size();
        EXPECT_EQ(check(binance_verify_keys(*binance("binance_usdm"))), c.text);
        const auto requests = server_.requests();
        // The check makes exactly two calls, the clock first. The count is fatal because the lines
        // below index into the list.
        ASSERT_EQ(requests.size(), before + 2);
        EXPECT_EQ(requests[before].target, "/fapi/v1/time");
        const RecordedRequest& sent = requests[before + 1];
        EXPECT_EQ(sent.method, "GET");
        // printf '%s' 'timestamp=1700000005000&recvWindow=5000' | openssl dgst -sha256 -hmac bn-secret
        EXPECT_EQ(sent.target,
                  "/fapi/v1/positionSide/dual?timestamp=1700000005000&recvWindow=5000"
                  "&signature=662b303a94ed703379eb69b2dc8faa026b52f3433b2b5f21ee813719808779aa");
        EXPECT_EQ(sent.header("X-MBX-APIKEY"), std::optional<std::string>("bn-key"));
        EXPECT_EQ(sent.body, "");
    }
}

TEST_F(KeyCheckTest, AsterDexTextsCarryItsLabel) {
    // No clock route is served, so a time request would get a 404, and the mode must still be
    // read. The hedge text is the same as for Binance apart from the label.
    routes_ = {{"/fapi/v1/positionSide/dual", json_reply(200, R"({"dualSidePosition":true})")}};
    EXPECT_EQ(
        check(binance_verify_keys(*binance("aster_usdm"))),
        "AsterDex: включён хедж-режим — переключи на односторонний (настройки фьючерсов → режим позиции), "
        "иначе ордера будут отклонены");
}

TEST_F(KeyCheckTest, BybitReadsTheOpenPositions) {
    const std::string hedge =
        "Bybit: включён хедж-режим — переключи на односторонний (Деривативы → Настройки → Режим позиции), "
        "иначе "
        "ордера будут отклонены";
    // The mode is inferred from open positions: index 0 belongs to one-way mode and index 2 to
    // hedge mode. An empty list proves that the keys work but says nothing about the mode, which
    // is why the success text does not mention it. The refusal comes with HTTP 200, so the check
    // has to look at retCode.
    const TextCase cases[] = {
        {"no position", json_reply(200, R"({"retCode":0,"retMsg":"OK","result":{"list":[]}})"),
         "Bybit: ключи приняты"},
        {"one-way position",
         json_reply(
             200, R"({"retCode":0,"retMsg":"OK","result":{"list":[{"symbol":"BTCUSDT","positionIdx":0}]}})"),
         "Bybit: ключи приняты"},
        {"hedge position",
         json_reply(
             200, R"({"retCode":0,"retMsg":"OK","result":{"list":[{"symbol":"BTCUSDT","positionIdx":2}]}})"),
         hedge},
        {"refused", json_reply(200, R"({"retCode":10003,"retMsg":"API key is invalid."})"),
         "Bybit: ключи не подошли: 10003: API key is invalid."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        routes_ = {{"/v5/position/list", c.reply}};
        const std::size_t before = requests_to("/v5/position/list");
        EXPECT_EQ(check(bybit_verify_keys(*bybit("bybit_linear"))), c.text);
        ASSERT_EQ(requests_to("/v5/position/list"), before + 1);
        // The position read is the last call of the check, so the newest request is the signed
        // one.
        const RecordedRequest sent = server_.requests().back();
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.target, "/v5/position/list?category=linear&settleCoin=USDT&limit=200");
        EXPECT_EQ(sent.header("X-BAPI-API-KEY"), std::optional<std::string>("by-key"));
        // The timestamp equals the pinned clock, so no offset was applied to this client.
        EXPECT_EQ(sent.header("X-BAPI-TIMESTAMP"), std::optional<std::string>("1700000000000"));
        EXPECT_EQ(sent.header("X-BAPI-RECV-WINDOW"), std::optional<std::string>("5000"));
        // printf '%s' '1700000000000by-key5000category=linear&settleCoin=USDT&limit=200' |
        //     openssl dgst -sha256 -hmac by-secret
        EXPECT_EQ(
            sent.header("X-BAPI-SIGN"),
            std::optional<std::string>("76d9efad6c2f4a31c53eef5eace84bf3a120a74933925d30c04e02b2f47e54c8"));
    }
}

TEST_F(KeyCheckTest, BinanceAndBybitSpotReadTheirAccounts) {
    // One table serves both venues because their paths differ, and each signed read is then found
    // by its own path.
    routes_ = {{"/api/v3/time", json_reply(200, R"({"serverTime":1700000005000})")},
               {"/api/v3/account", json_reply(200, R"({"balances":[]})")},
               {"/v5/account/wallet-balance",
                json_reply(200, R"({"retCode":0,"retMsg":"OK","result":{"list":[]}})")}};
    EXPECT_EQ(check(binance_spot_verify_keys(*binance("binance_spot"))),
              "Binance Spot: ключи приняты (ордера и баланс обновляются раз в 3 с)");
    const RecordedRequest account = only_request_to("/api/v3/account");
    // printf '%s' 'omitZeroBalances=true&timestamp=1700000005000&recvWindow=5000' |
    //     openssl dgst -sha256 -hmac bn-secret
    EXPECT_EQ(account.target,
              "/api/v3/account?omitZeroBalances=true&timestamp=1700000005000&recvWindow=5000"
              "&signature=2cfd7dd230c6e5f931dfb1d3a25c2f1abf023c3d4ac17d3694d8afd1926d6d5f");

    EXPECT_EQ(check(bybit_spot_verify_keys(*bybit("bybit_spot"))),
              "Bybit Spot: ключи приняты (ордера и баланс обновляются раз в 3 с)");
    const RecordedRequest wallet = only_request_to("/v5/account/wallet-balance");
    EXPECT_EQ(wallet.target, "/v5/account/wallet-balance?accountType=UNIFIED");
    // printf '%s' '1700000000000by-key5000accountType=UNIFIED' | openssl dgst -sha256 -hmac by-secret
    EXPECT_EQ(wallet.header("X-BAPI-SIGN"),
              std::optional<std::string>("a47c4a555cff46b6239c14f15b2402b4158c5d35a92b8ac8d714e237683e33b0"));

    // The clock route is gone too, so the account reply must be reached without a sync. A page
    // that is not JSON counts as a failed check even with status 200.
    routes_ = {{"/api/v3/account", FakeResponse{.status = 200, .body = "<html>"}}};
    const std::string not_json = check(binance_spot_verify_keys(*binance("binance_spot")));
    // Only the fixed opening and the mention of a line are compared, which leaves the rest of the
    // parser's wording free to change.
    EXPECT_TRUE(not_json.starts_with("Binance Spot: ключи не подошли: ")) << not_json;
    EXPECT_NE(not_json.find(" at line "), std::string::npos) << not_json;
}

TEST_F(KeyCheckTest, BitgetSignedCheckModesAndFailure) {
    const std::string hint =
        "переключи на односторонний режим позиций в настройках фьючерсов биржи, иначе ордера будут отклонены";
    // The mode comes from posMode in the data object. The refusal shows the venue's own code and
    // message first and the HTTP status after them.
    const TextCase cases[] = {
        {"one-way", json_reply(200, R"({"code":"00000","msg":"success","data":{"posMode":"one_way_mode"}})"),
         "Bitget: ключи приняты"},
        {"hedge", json_reply(200, R"({"code":"00000","msg":"success","data":{"posMode":"hedge_mode"}})"),
         "Bitget: включён хедж-режим — " + hint},
        {"refused", json_reply(400, R"({"code":"40037","msg":"Apikey does not exist"})"),
         "Bitget: ключи не подошли: 40037: Apikey does not exist (HTTP 400 Bad Request)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        routes_ = {{"/api/v2/mix/account/account", c.reply}};
        const std::size_t before = requests_to("/api/v2/mix/account/account");
        // A new client for each case means that the failure read below was recorded by this run
        // and not by an earlier one.
        auto client = venue("bitget_usdt", "bg-key", "bg-secret", "bg-pass");
        EXPECT_EQ(check(venue_verify_keys(*client)), c.text);
        // The instrument list is not served: the client records why and the check goes on.
        const auto failure = client->caches().contract_specs_failure();
        // The value is dereferenced on the next line, so an empty one has to stop the test here.
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->starts_with("Bitget: список контрактов не загрузился: ")) << *failure;
        ASSERT_EQ(requests_to("/api/v2/mix/account/account"), before + 1);
        // The signed read is the newest request, so the failed attempt to load the instrument list
        // came before it.
        const RecordedRequest sent = server_.requests().back();
        EXPECT_EQ(sent.method, "GET");
        // Method, path and query are all part of the signed text, so reordering the query would
        // change the signature below.
        EXPECT_EQ(sent.target,
                  "/api/v2/mix/account/account?symbol=BTCUSDT&productType=USDT-FUTURES&marginCoin=USDT");
        EXPECT_EQ(sent.body, "");
        EXPECT_EQ(sent.header("ACCESS-KEY"), std::optional<std::string>("bg-key"));
        EXPECT_EQ(sent.header("ACCESS-TIMESTAMP"), std::optional<std::string>("1700000000000"));
        EXPECT_EQ(sent.header("ACCESS-PASSPHRASE"), std::optional<std::string>("bg-pass"));
        // printf '%s'
        // '1700000000000GET/api/v2/mix/account/account?symbol=BTCUSDT&productType=USDT-FUTURES&marginCoin=USDT'
        // |
        //     openssl dgst -sha256 -hmac bg-secret -binary | base64
        EXPECT_EQ(sent.header("ACCESS-SIGN"),
                  std::optional<std::string>("deKF3STYPd+au1oeP+SIzo9x/Ka5Yxdk5AqNyxXRH3M="));
    }
}

// Covers replies whose meaning differs by venue, along with the exact target of each call where it
// is fixed.
TEST_F(KeyCheckTest, GenericArmsOnTheWire) {
    struct Case {
        const char* venue_id;
        const char* path;
        FakeResponse reply;
        const char* method;
        // Null skips the comparison of the full target; the path is still checked through the
        // request count.
        const char* target;
        const char* body;
        std::string text;
    };
    const std::string hint =
        "переключи на односторонний режим позиций в настройках фьючерсов биржи, иначе ордера будут отклонены";
    // MEXC reports its mode as a number: 2 is accepted as one-way and 1 as hedge. KuCoin's reply
    // holds no mode, so success there means just that the keys were taken. The last row is valid
    // JSON but not an object and must be refused with the body quoted.
    const Case cases[] = {
        {"okx_swap", "/api/v5/account/config",
         json_reply(200, R"({"code":"0","msg":"","data":[{"posMode":"long_short_mode"}]})"), "GET",
         "/api/v5/account/config", "", "OKX: включён хедж-режим (long/short) — " + hint},
        {"kucoin_usdt", "/api/v1/account-overview", json_reply(200, R"({"code":"200000","data":{}})"), "GET",
         "/api/v1/account-overview?currency=USDT", "", "KuCoin: ключи приняты"},
        {"mexc_usdt", "/api/v1/private/position/position_mode",
         json_reply(200, R"({"success":true,"code":0,"data":2})"), "GET",
         "/api/v1/private/position/position_mode", "",
         "MEXC: ключи приняты (ордера и позиции обновляются раз в 3 с)"},
        {"mexc_usdt", "/api/v1/private/position/position_mode",
         json_reply(200, R"({"success":true,"code":0,"data":1})"), "GET",
         "/api/v1/private/position/position_mode", "", "MEXC: включён хедж-режим — " + hint},
        {"binance_coinm", "/dapi/v1/positionSide/dual", json_reply(200, R"([1])"), "GET", nullptr, "",
         "Binance COIN-M: ключи не подошли: ответ не JSON-объект: [1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.venue_id) + " " + c.text);
        routes_ = {{c.path, c.reply}};
        // MEXC appears twice with the same path, so the count is taken relative to the requests
        // already recorded.
        const std::size_t before = requests_to(c.path);
        auto client = venue(c.venue_id, "key", "c2VjcmV0", "pass");
        EXPECT_EQ(check(venue_verify_keys(*client)), c.text);
        ASSERT_EQ(requests_to(c.path), before + 1);
        const RecordedRequest sent = server_.requests().back();
        EXPECT_EQ(sent.method, c.method);
        // Constructing a comparison from a null pointer would be undefined, so the check depends
        // on the row.
        if (c.target != nullptr) {
            EXPECT_EQ(sent.target, c.target);
        }
        EXPECT_EQ(sent.body, c.body);
    }
}

TEST_F(KeyCheckTest, OkxAndKucoinSignTheirChecks) {
    // The two venues write the pinned time differently: OKX as an ISO string with milliseconds,
    // KuCoin as plain milliseconds. OKX gets the passphrase as it is, while KuCoin gets an HMAC of
    // it in Base64, made with the same secret as the request signature.
    struct Case {
        const char* venue_id;
        const char* path;
        FakeResponse reply;
        const char* target;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    // printf '%s' '<prehash>' | openssl dgst -sha256 -hmac c2VjcmV0 -binary | base64
    const Case cases[] = {
        {"okx_swap",
         "/api/v5/account/config",
         json_reply(200, R"({"code":"0","msg":"","data":[{"posMode":"net_mode"}]})"),
         "/api/v5/account/config",
         {{"OK-ACCESS-KEY", "key"},
          {"OK-ACCESS-TIMESTAMP", "2023-11-14T22:13:20.000Z"},
          {"OK-ACCESS-PASSPHRASE", "pass"},
          // prehash 2023-11-14T22:13:20.000ZGET/api/v5/account/config
          {"OK-ACCESS-SIGN", "ED3pNHHph8hOQgQHb7JKDm3pjSsPPj2QTPPCOOWHeug="}}},
        {"kucoin_usdt",
         "/api/v1/account-overview",
         json_reply(200, R"({"code":"200000","data":{}})"),
         "/api/v1/account-overview?currency=USDT",
         {{"KC-API-KEY", "key"},
          {"KC-API-TIMESTAMP", "1700000000000"},
          {"KC-API-KEY-VERSION", "2"},
          // prehash 1700000000000GET/api/v1/account-overview?currency=USDT
          {"KC-API-SIGN", "HAJoDHIr15Sek4sKRffO5w6E+hBn7+OgFgubleh91f4="},
          // prehash pass
          {"KC-API-PASSPHRASE", "OOdsQLBm6ULhcj2SG6O7V2KhuIwMinSuY6HtRMwLx+Z="}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.venue_id);
        routes_ = {{c.path, c.reply}};
        // The secret looks like Base64, but both venues here use its characters directly as the
        // HMAC key, as the openssl command above shows.
        auto client = venue(c.venue_id, "key", "c2VjcmV0", "pass");
        (void)check(venue_verify_keys(*client));
        // Each path belongs to one row, so this also proves that the check does not repeat its
        // signed call.
        const RecordedRequest sent = only_request_to(c.path);
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.target, c.target);
        EXPECT_EQ(sent.body, "");
        // The headers are looked up by name, so their order and any extra ones do not matter here.
        for (const auto& [name, value] : c.headers) {
            EXPECT_EQ(sent.header(name), std::optional<std::string>(value)) << name;
        }
    }
}

// Runs each venue through up to three replies: one-way mode, hedge mode and refused keys. Where
// the one-way reply shows no mode, there is no hedge row.
TEST_F(KeyCheckTest, EverySignedArmOnTheWire) {
    struct Case {
        const char* venue_id;
        const char* path;  // the end of the path on the wire
        const char* method;
        FakeResponse one_way;
        // Empty for venues whose row has no hedge reply; the loop then skips that run.
        std::optional<FakeResponse> hedge;
        FakeResponse refused;
        // The venue name that opens each of its messages.
        std::string label;
        // The success text without the label. It also tells the user about polling every 3 seconds
        // or other limits, where the venue has them.
        std::string success;
        std::string refusal;  // the venue's error text
    };
    const std::string accepted = "ключи приняты";
    const std::string refresh = "ключи приняты (ордера и позиции обновляются раз в 3 с)";
    // The error formats vary: nested objects, string or numeric codes, a bare error word. All are
    // reduced to "code: message" or the single word, followed by the HTTP status. The hedge flag
    // varies as well: BingX sends the strings "true" and "false", Gate a boolean, others a named
    // mode or a number.
    const Case cases[] = {
        {"xt_usdt", "/future/user/v1/balance/detail", "GET",
         json_reply(200, R"({"returnCode":0,"result":{}})"), std::nullopt,
         json_reply(401, R"({"returnCode":1,"error":{"code":"AUTH_001","msg":"bad"}})"), "XT", refresh,
         "AUTH_001: bad (HTTP 401 Unauthorized)"},
        {"blofin_usdt", "/api/v1/account/position-mode", "GET",
         json_reply(200, R"({"code":"0","data":{"positionMode":"net_mode"}})"),
         json_reply(200, R"({"code":"0","data":{"positionMode":"long_short_mode"}})"),
         json_reply(401, R"({"code":"152401","msg":"bad"})"), "Blofin", accepted,
         "152401: bad (HTTP 401 Unauthorized)"},
        {"phemex_usdt", "/g-accounts/accountPositions", "GET", json_reply(200, R"({"code":0,"data":{}})"),
         std::nullopt, json_reply(401, R"({"code":10500,"msg":"bad"})"), "Phemex", refresh,
         "10500: bad (HTTP 401 Unauthorized)"},
        {"kraken_perp", "/api/v3/accounts", "GET", json_reply(200, R"({"result":"success","accounts":{}})"),
         std::nullopt, json_reply(401, R"({"result":"error","error":"authenticationError"})"), "Kraken",
         refresh, "authenticationError (HTTP 401 Unauthorized)"},
        {"gate_usdt", "/futures/usdt/accounts", "GET", json_reply(200, R"({"in_dual_mode":false,"user":1})"),
         json_reply(200, R"({"in_dual_mode":true,"user":1})"),
         json_reply(401, R"({"label":"INVALID_KEY","message":"bad"})"), "Gate", accepted,
         "INVALID_KEY: bad (HTTP 401 Unauthorized)"},
        {"mexc_usdt", "/api/v1/private/position/position_mode", "GET",
         json_reply(200, R"({"success":true,"code":0,"data":2})"),
         json_reply(200, R"({"success":true,"code":0,"data":1})"),
         json_reply(401, R"({"success":false,"code":602,"message":"bad"})"), "MEXC", refresh,
         "602: bad (HTTP 401 Unauthorized)"},
        {"bingx_swap", "/openApi/swap/v1/positionSide/dual", "GET",
         json_reply(200, R"({"code":0,"data":{"dualPositionMode":"false"}})"),
         json_reply(200, R"({"code":0,"data":{"dualPositionMode":"true"}})"),
         json_reply(401, R"({"code":100001,"msg":"bad"})"), "BingX", accepted,
         "100001: bad (HTTP 401 Unauthorized)"},
        {"htx_linear", "/linear-swap-api/v1/swap_cross_account_info", "POST",
         json_reply(200, R"({"status":"ok","data":[]})"), std::nullopt,
         json_reply(401, R"({"status":"error","err_code":1017,"err_msg":"bad"})"), "HTX",
         "ключи приняты (ордера и позиции обновляются раз в 3 с; нужен кросс-режим и одностороннее "
         "направление "
         "позиций)",
         "1017: bad (HTTP 401 Unauthorized)"},
        {"okx_swap", "/api/v5/account/config", "GET",
         json_reply(200, R"({"code":"0","msg":"","data":[{"posMode":"net_mode"}]})"),
         json_reply(200, R"({"code":"0","msg":"","data":[{"posMode":"long_short_mode"}]})"),
         json_reply(401, R"({"code":"50113","msg":"bad","data":[]})"), "OKX", accepted,
         "50113: bad (HTTP 401 Unauthorized)"},
        {"cdc_perp", "/private/user-balance", "POST", json_reply(200, R"({"code":0,"result":{}})"),
         std::nullopt, json_reply(401, R"({"code":40101,"message":"bad"})"), "Crypto.com", refresh,
         "40101: bad (HTTP 401 Unauthorized)"},
        {"bitunix_usdt", "/api/v1/futures/account", "GET",
         json_reply(200, R"({"code":0,"data":{"positionMode":"ONE_WAY"}})"),
         json_reply(200, R"({"code":0,"data":{"positionMode":"HEDGE"}})"),
         json_reply(401, R"({"code":10003,"msg":"bad"})"), "Bitunix", accepted,
         "10003: bad (HTTP 401 Unauthorized)"},
        {"whitebit_usdt", "/api/v4/collateral-account/summary", "POST", json_reply(200, R"({})"),
         std::nullopt, json_reply(401, R"({"code":1,"message":"bad"})"), "Whitebit", refresh,
         "1: bad (HTTP 401 Unauthorized)"},
        {"binance_coinm", "/dapi/v1/positionSide/dual", "GET",
         json_reply(200, R"({"dualSidePosition":false})"), json_reply(200, R"({"dualSidePosition":true})"),
         json_reply(401, R"({"code":-2015,"msg":"bad"})"), "Binance COIN-M",
         "ключи приняты (ордера и позиции обновляются раз в 3 с; размер — целые контракты: BTC по $100, "
         "остальные по $10)",
         "-2015: bad (HTTP 401 Unauthorized)"},
        {"kucoin_usdt", "/api/v1/account-overview", "GET", json_reply(200, R"({"code":"200000","data":{}})"),
         std::nullopt, json_reply(401, R"({"code":"400003","msg":"bad"})"), "KuCoin", accepted,
         "400003: bad (HTTP 401 Unauthorized)"},
    };
    const std::string hint =
        "переключи на односторонний режим позиций в настройках фьючерсов биржи, иначе ордера будут отклонены";
    for (const auto& c : cases) {
        // OKX is the one venue in the table whose hedge text names the mode in brackets.
        const std::string hedge_text =
            c.label +
            (std::string(c.venue_id) == "okx_swap" ? ": включён хедж-режим (long/short) — "
                                                   : ": включён хедж-режим — ") +
            hint;
        // Pairs each reply with its full message, so that adding a venue takes one row and no new
        // logic.
        std::vector<std::pair<std::optional<FakeResponse>, std::string>> replies = {
            {c.one_way, c.label + ": " + c.success},
            {c.hedge, hedge_text},
            {c.refused, c.label + ": ключи не подошли: " + c.refusal},
        };
        for (const auto& [reply, text] : replies) {
            if (!reply) continue;
            SCOPED_TRACE(std::string(c.venue_id) + " -> " + text);
            routes_ = {{c.path, *reply}};
            // A new client for each reply, so that nothing cached by one run can affect the next.
            auto client = venue(c.venue_id, "key", "c2VjcmV0", "pass");
            EXPECT_EQ(check(venue_verify_keys(*client)), text);
            // Some checks ask for an instrument list first. The signed call that decides the
            // outcome has to be the last one.
            const RecordedRequest sent = server_.requests().back();
            EXPECT_EQ(sent.method, c.method);
            // The table holds just the end of each path, because some venues put a prefix before
            // it; the query is cut off first.
            EXPECT_TRUE(sent.target.substr(0, sent.target.find('?')).ends_with(c.path)) << sent.target;
        }
    }
}

// Shows how the instrument list becomes contract specs, and that a reload merges into the cache
// rather than replacing it.
TEST_F(KeyCheckTest, ContractSpecsComeFromTheInstrumentList) {
    routes_ = {{"/api/v5/public/instruments", json_reply(200, R"({"code":"0","data":[
        {"instId":"BTC-USDT-SWAP","state":"live","settleCcy":"USDT","ctType":"linear","tickSz":"0.1","lotSz":"0.001","ctVal":"1"},
        {"instId":"ETH-USDT-SWAP","state":"live","settleCcy":"USDT","ctType":"linear","tickSz":"0.01","lotSz":"0.01","ctVal":"0.01"},
        {"instId":"DOGE-USDT-SWAP","state":"live","settleCcy":"USDT","ctType":"linear","tickSz":"0.00001","lotSz":"100","ctVal":"0.01"}]})")},
               {"/api/v5/account/config",
                json_reply(200, R"({"code":"0","msg":"","data":[{"posMode":"net_mode"}]})")}};
    auto client = venue("okx_swap", "key", "secret", "pass");
    // Stored before the check to stand for an entry from an earlier load.
    client->caches().set_contract_spec("OLD-USDT-SWAP", ContractSpec{10.0, 1});
    EXPECT_EQ(check(venue_verify_keys(*client)), "OKX: ключи приняты");
    // The first number is the contract value and the second is the count of decimals in the lot
    // size. BTC has a value of 1 and a lot of 0.001, giving 1.0 and 3; ETH has 0.01 and 0.01,
    // giving 0.01 and 2. A DOGE lot of 100 has no decimals, giving 0.
    EXPECT_EQ(client->caches().contract_spec("BTC-USDT-SWAP"), (ContractSpec{1.0, 3}));
    EXPECT_EQ(client->caches().contract_spec("ETH-USDT-SWAP"), (ContractSpec{0.01, 2}));
    EXPECT_EQ(client->caches().contract_spec("DOGE-USDT-SWAP"), (ContractSpec{0.01, 0}));
    // A symbol the new list lacks keeps its entry.
    EXPECT_EQ(client->caches().contract_spec("OLD-USDT-SWAP"), (ContractSpec{10.0, 1}));
    // A load that worked leaves no failure on record, in contrast to the Bitget test, where the
    // list was not served.
    EXPECT_EQ(client->caches().contract_specs_failure(), std::nullopt);
}

TEST_F(KeyCheckTest, GateKeepsItsUserOnEverySuccessfulCheck) {
    // The reply reports hedge mode. The keys are still valid in that case, so the account id must
    // be stored even though the message asks the user to change a setting.
    routes_ = {{"/api/v4/futures/usdt/accounts", json_reply(200, R"({"in_dual_mode":true,"user":123456})")},
               {"/futures/usdt/accounts", json_reply(200, R"({"in_dual_mode":true,"user":123456})")}};
    auto client = venue("gate_usdt", "gt-key", "gt-secret");
    // An older id is set first, so the check has to overwrite it and not just fill an empty field.
    client->set_login_account_id("old");
    EXPECT_EQ(
        check(venue_verify_keys(*client)),
        "Gate: включён хедж-режим — переключи на односторонний режим позиций в настройках фьючерсов биржи, "
        "иначе ордера будут отклонены");
    // The venue sends the user as a number; it is kept as text.
    EXPECT_EQ(client->login_account_id(), "123456");
}

TEST_F(KeyCheckTest, HyperliquidLoadsTheCoinsThenReadsTheWallet) {
    // The fake routes by target and not by body, so this one reply answers both the coin list and
    // the wallet read.
    routes_ = {
        {"/info",
         json_reply(200, R"({"universe":[{"name":"BTC","szDecimals":5},{"name":"ETH","szDecimals":4}]})")}};
    // The coins are loaded before the key is examined, so even a client with an unusable key ends
    // up with a filled cache.
    auto keyless = venue("hyperliquid", "0xAbC", "not a key");
    EXPECT_EQ(check(venue_verify_keys(*keyless)),
              "HyperLiquid: ключ API-кошелька должен быть 64 hex-символа (0x…)");
    // The first number is the coin's position in the universe array and the second its szDecimals:
    // ETH is the second entry, hence 1 and 4. Skipping or sorting entries would shift the
    // positions.
    EXPECT_EQ(keyless->caches().hl_coin("ETH"), (HlCoin{1, 4}));
    EXPECT_EQ(keyless->caches().hl_coin("BTC"), (HlCoin{0, 5}));
    // The instrument list goes to the same endpoint; the wallet is not read without a key.
    EXPECT_EQ(server_.requests().back().body, R"({"type":"meta"})");
    for (const auto& r : server_.requests()) EXPECT_EQ(r.body.find("clearinghouseState"), std::string::npos);

    auto wallet = venue("hyperliquid", "0xAbC", kWalletSecret);
    EXPECT_EQ(check(venue_verify_keys(*wallet)),
              "HyperLiquid: кошелёк подключён (ордера и позиции обновляются раз в 3 с)");
    const auto requests = server_.requests();
    // The address was given as 0xAbC and is sent in lower case.
    EXPECT_EQ(requests.back().body, R"({"type":"clearinghouseState","user":"0xabc"})");

    // The same client already has the coins cached, yet a failed reload still ends the check. An
    // error body that is not JSON is shown as plain text before the status.
    routes_ = {{"/info", json_reply(500, "down")}};
    EXPECT_EQ(check(venue_verify_keys(*wallet)),
              "HyperLiquid: список монет не загрузился: down (HTTP 500 Internal Server Error)");
}

// Walks through the pieces in turn, changing one input at a time: a bad private key, a bad account
// number and then an unreadable instrument list.
TEST_F(KeyCheckTest, GrvtStopsAtItsFirstMissingPiece) {
    routes_ = {{"/full/v1/all_instruments", json_reply(200, R"({"result":[
        {"instrument":"BTC_USDT_Perp","instrument_hash":"0x030501","base_decimals":9},
        {"instrument":"BAD","instrument_hash":"zz","base_decimals":9}]})")}};
    // The last argument is the account number, valid here, so the private key is the piece that
    // stops the check.
    auto keyless = venue("grvt_perp", "key", "not a key", "1");
    EXPECT_EQ(check(venue_verify_keys(*keyless)),
              "Grvt: приватный ключ ключа API должен быть 64 hex-символа (0x…)");
    // The hash is parsed from hex into a number. The entry whose hash is not hex is dropped
    // without losing the one before it.
    EXPECT_EQ(keyless->caches().grvt_instrument("BTC_USDT_Perp"), (GrvtInstrument{0x030501U, 9}));
    EXPECT_EQ(keyless->caches().grvt_instrument("BAD"), std::nullopt);
    // The list is the newest request, so nothing was sent after the key had been found unusable.
    const RecordedRequest list = server_.requests().back();
    EXPECT_EQ(list.method, "POST");
    EXPECT_EQ(list.body, R"({"is_active":true})");
    EXPECT_EQ(list.header("Content-Type"), std::optional<std::string>("application/json"));

    const std::string bad_account =
        check(venue_verify_keys(*venue("grvt_perp", "key", kWalletSecret, "abc")));
    // The wording is left open, but it must not contain the word for keys: a malformed account
    // number is not to be reported as refused keys.
    EXPECT_TRUE(bad_account.starts_with("Grvt: ")) << bad_account;
    EXPECT_EQ(bad_account.find("ключи"), std::string::npos) << bad_account;

    // Key and account are both well-formed now, so the failure can come only from the list.
    routes_ = {{"/full/v1/all_instruments", FakeResponse{.status = 200, .body = "<html>"}}};
    const std::string no_list = check(venue_verify_keys(*venue("grvt_perp", "key", kWalletSecret, "1")));
    EXPECT_TRUE(no_list.starts_with("Grvt: список инструментов не загрузился: ")) << no_list;
}

TEST_F(KeyCheckTest, KrakenSpotLoadsItsPairsFirst) {
    routes_ = {{"/0/public/AssetPairs", json_reply(200, R"({"error":[],"result":{
                    "XXBTZUSD":{"altname":"XBTUSD","wsname":"XBT/USD","base":"XXBT"},
                    "ETHXBT":{"altname":"ETHXBT","wsname":"ETH/XBT","base":"XETH"}}})")},
               {"/0/private/BalanceEx", json_reply(200, R"({"error":[],"result":{}})")}};
    // The pair cache lives outside the client and is passed to both checks below, which is how the
    // second one can show what survives a failure.
    SpotPairCache pairs;
    auto client = venue("kraken_spot", "kr-key", "c2VjcmV0");
    EXPECT_EQ(check(venue_spot_verify_keys(*client, pairs)),
              "Kraken Spot: ключи приняты (ордера и баланс обновляются раз в 3 с)");
    // BTC/USD finds the pair that Kraken calls XBT/USD, and the result is its altname, not the key
    // XXBTZUSD. In ETH/XBT the quote is looked up under Kraken's own name.
    EXPECT_EQ(pairs.kraken_pair_name("BTC/USD").value_or(""), "XBTUSD");
    EXPECT_EQ(pairs.kraken_pair_name("ETH/XBT").value_or(""), "ETHXBT");
    EXPECT_EQ(only_request_to("/0/private/BalanceEx").method, "POST");

    // The name has no slash, so it cannot be split into base and quote and yields no pair. A list
    // with no usable pair counts as a failure.
    routes_ = {{"/0/public/AssetPairs", json_reply(200, R"({"error":[],"result":{"A":{"wsname":"AB"}}})")}};
    EXPECT_EQ(check(venue_spot_verify_keys(*client, pairs)),
              "Kraken Spot: ключи не подошли: Kraken: список пар пуст");
    // The failed load leaves the earlier pairs in place, and the count below stays at 1 because
    // the check ended before the balance read.
    EXPECT_EQ(pairs.kraken_pair_name("BTC/USD").value_or(""), "XBTUSD");
    EXPECT_EQ(requests_to("/0/private/BalanceEx"), 1U);
}

TEST_F(KeyCheckTest, HyperliquidSpotKeepsOnlyUsdcPairs) {
    // One body answers both calls to the endpoint: tokens and universe for the pair list, balances
    // for the wallet read.
    routes_ = {{"/info", json_reply(200, R"({
        "tokens":[{"name":"USDC","index":0},{"name":"PURR","index":1,"szDecimals":0},{"name":"USDT","index":2}],
        "universe":[{"name":"PURR/USDC","tokens":[1,0],"index":0},{"name":"@3","tokens":[1,2],"index":3}],
        "balances":[]})")}};
    SpotPairCache pairs;
    auto client = venue("hl_spot", "0xAbC", kWalletSecret);
    EXPECT_EQ(check(venue_spot_verify_keys(*client, pairs)),
              "HyperLiquid Spot: ключи приняты (ордера и баланс обновляются раз в 3 с)");
    // The pair's tokens are 1 and 0, so PURR is the base and USDC the quote. Hyperliquid numbers
    // spot assets from 10000 plus the pair index, here 10000 + 0, and the last value is the base
    // token's szDecimals, 0.
    EXPECT_EQ(pairs.hl_spot_pair("PURR/USDC").value_or(HlSpotPairRecord{}),
              (HlSpotPairRecord{"PURR/USDC", 10000, 0}));
    // The second pair is quoted in token 2, USDT, and therefore must not be stored.
    EXPECT_FALSE(pairs.hl_spot_pair("PURR/USDT"));
    const auto requests = server_.requests();
    // The two newest requests are read below, so there have to be at least two; the subtraction
    // would wrap around otherwise.
    ASSERT_GE(requests.size(), 2U);
    EXPECT_EQ(requests[requests.size() - 2].body, R"({"type":"spotMeta"})");
    EXPECT_EQ(requests.back().body, R"({"type":"spotClearinghouseState","user":"0xabc"})");
}

TEST_F(KeyCheckTest, HtxSpotFetchesItsAccountOnce) {
    // The first path is also the beginning of the second, but routes match whole paths or their
    // ends, so the two replies cannot be mixed up.
    routes_ = {
        {"/v1/account/accounts",
         json_reply(200, R"({"status":"ok","data":[{"id":7,"type":"margin"},{"id":42,"type":"spot"}]})")},
        {"/v1/account/accounts/42/balance", json_reply(200, R"({"status":"ok","data":{"list":[]}})")}};
    SpotPairCache pairs;
    auto client = venue("htx_spot", "ht-key", "ht-secret");
    EXPECT_EQ(check(venue_spot_verify_keys(*client, pairs)),
              "HTX Spot: ключи приняты (ордера и баланс обновляются раз в 3 с)");
    // The account of type spot is chosen, not the first in the list, and its numeric id is kept as
    // text because it becomes part of the balance path.
    EXPECT_EQ(pairs.htx_account_id(), "42");
    EXPECT_EQ(requests_to("/v1/account/accounts"), 1U);
    EXPECT_EQ(requests_to("/v1/account/accounts/42/balance"), 1U);

    routes_ = {
        {"/v1/account/accounts", json_reply(200, R"({"status":"ok","data":[{"id":7,"type":"margin"}]})")}};
    // A separate cache starts without an account id, so the 42 stored above cannot hide that this
    // reply has no spot account.
    SpotPairCache empty;
    EXPECT_EQ(check(venue_spot_verify_keys(*client, empty)),
              "HTX Spot: ключи не подошли: HTX: нет спотового счёта");
    // A failed lookup leaves the id empty, and the margin account 7 is not used in its place.
    EXPECT_EQ(empty.htx_account_id(), "");
}

// Covers two venues whose check is a plain balance read: a reply that can be read proves the keys,
// whatever the balance is.
TEST_F(KeyCheckTest, BalanceReadProvesTheKeys) {
    struct Case {
        const char* venue_id;
        const char* path;
        const char* method;
        FakeResponse reply;
        std::string text;
    };
    // Bitfinex sends its errors as an array with a code and a text, and with status 500 here; they
    // come out in the same "code: message" form as WEEX's objects.
    const Case cases[] = {
        {"weex_usdt", "/capi/v3/account/balance", "GET",
         json_reply(401, R"({"code":"40001","msg":"bad key"})"),
         "WEEX: ключи не подошли: 40001: bad key (HTTP 401 Unauthorized)"},
        {"weex_usdt", "/capi/v3/account/balance", "GET",
         json_reply(200, R"([{"asset":"USDT","balance":"1"}])"),
         "WEEX: ключи приняты (ордера и позиции обновляются раз в 3 с)"},
        // No USDT row is no error: the keys were taken.
        {"weex_usdt", "/capi/v3/account/balance", "GET", json_reply(200, R"([])"),
         "WEEX: ключи приняты (ордера и позиции обновляются раз в 3 с)"},
        {"bitfinex_perp", "/v2/auth/r/wallets", "POST",
         json_reply(500, R"(["error",10100,"apikey: invalid"])"),
         "Bitfinex: ключи не подошли: 10100: apikey: invalid (HTTP 500 Internal Server Error)"},
        {"bitfinex_perp", "/v2/auth/r/wallets", "POST", json_reply(200, R"([["margin","USTF0",10,0,8]])"),
         "Bitfinex: ключи приняты (ордера и позиции обновляются раз в 3 с)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.venue_id) + " -> " + c.text);
        routes_ = {{c.path, c.reply}};
        // The temporary client is destroyed at the end of this statement, after the blocking run
        // has finished, so the coroutine does not outlive it.
        EXPECT_EQ(check(venue_verify_keys(*venue(c.venue_id, "key", "secret", "pass"))), c.text);
        const RecordedRequest sent = server_.requests().back();
        EXPECT_EQ(sent.method, c.method);
        // Just the end of the path is compared, without the query, so a prefix before it is
        // allowed.
        EXPECT_TRUE(sent.target.substr(0, sent.target.find('?')).ends_with(c.path)) << sent.target;
    }
}

}  // namespace
}  // namespace dudovevo
