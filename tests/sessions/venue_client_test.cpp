/*
 * Pins down how a venue client is created, how it makes order ids and nonces, and how it learns a
 * venue's clock. The id and nonce tests use a client without an HTTP client, since neither needs
 * the network. The clock tests redirect the endpoints to a loopback server, run
 * sync_venue_server_time to its end and then read server_time_offset_ms. That offset joins the
 * parts: server_now_ms adds it to the local clock, and next_nonce starts from the shifted time but
 * moves past the last nonce when the clock is behind it.
 */
#include "sessions/venue_client.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/asio/awaitable.hpp>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "core/venue_id.hpp"
#include "sessions/venue_clock.hpp"
#include "support/fake_http_server.hpp"
#include "venues/venue_traits.hpp"

namespace dudovevo {
namespace {

// Separates a client's own venue from the venue whose scheme signs for it. Several spot ids share
// the key of their derivatives sibling, as okx_spot does with okx_swap, while kraken_spot and
// xt_spot sign under their own ids.
TEST(NewVenueClient, SigningKeyOfEveryVenueId) {
    struct Case {
        const char* venue_id;
        const char* signing_key;
    };
    const Case cases[] = {
        {"okx_swap", "okx_swap"},
        {"bitget_usdt", "bitget_usdt"},
        {"gate_usdt", "gate_usdt"},
        {"bingx_swap", "bingx_swap"},
        {"kucoin_usdt", "kucoin_usdt"},
        {"blofin_usdt", "blofin_usdt"},
        {"bitunix_usdt", "bitunix_usdt"},
        {"phemex_usdt", "phemex_usdt"},
        {"xt_usdt", "xt_usdt"},
        {"htx_linear", "htx_linear"},
        {"whitebit_usdt", "whitebit_usdt"},
        {"kraken_perp", "kraken_perp"},
        {"cdc_perp", "cdc_perp"},
        {"mexc_usdt", "mexc_usdt"},
        {"orangex_usdt", "orangex_usdt"},
        {"hyperliquid", "hyperliquid"},
        {"binance_coinm", "binance_coinm"},
        {"bitfinex_perp", "bitfinex_perp"},
        {"weex_usdt", "weex_usdt"},
        {"grvt_perp", "grvt_perp"},
        {"okx_spot", "okx_swap"},
        {"bitget_spot", "bitget_usdt"},
        {"gate_spot", "gate_usdt"},
        {"kucoin_spot", "kucoin_usdt"},
        {"bingx_spot", "bingx_swap"},
        {"cdc_spot", "cdc_perp"},
        {"htx_spot", "htx_linear"},
        {"whitebit_spot", "whitebit_usdt"},
        {"bitfinex_spot", "bitfinex_perp"},
        {"hl_spot", "hyperliquid"},
        {"bithumb_krw", "upbit_krw"},
        {"kraken_spot", "kraken_spot"},
        {"xt_spot", "xt_spot"},
        {"upbit_krw", "upbit_krw"},
        {"lbank_spot", "lbank_spot"},
    };
    const Credentials credentials{"key-1", "secret-1", "pass-1"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.venue_id);
        const auto venue = find_venue_id(c.venue_id);
        // This has to stop the test, because the next line dereferences the result.
        ASSERT_TRUE(venue);
        auto client = new_venue_client(*venue, credentials);
        ASSERT_NE(client, nullptr);
        // Sharing a signing key must not change the client's identity: okx_spot still reports
        // okx_spot here and okx_swap on the next line.
        EXPECT_EQ(stored_id(client->venue()), c.venue_id);
        EXPECT_EQ(stored_id(traits(client->venue()).signing_venue), c.signing_key);
        EXPECT_EQ(client->keys().api_key, "key-1");
        EXPECT_EQ(client->keys().api_secret, "secret-1");
        EXPECT_EQ(client->keys().passphrase, "pass-1");
        EXPECT_NE(client->http_client(), nullptr);
        // A new client starts with no offset and with both counters at zero. The exact id endings
        // tested further down depend on that zero.
        EXPECT_EQ(client->server_time_offset_ms.load(), 0);
        EXPECT_EQ(client->last_nonce.load(), 0);
        EXPECT_EQ(client->request_counter.load(), 0u);
    }
}

// These ids are known to find_venue_id, which is why its result is dereferenced unchecked, yet
// new_venue_client answers them with null. Callers therefore have to test the pointer even for a
// valid id.
TEST(NewVenueClient, NoClientForOtherVenues) {
    for (const char* id : {"binance_usdm", "binance_spot", "bybit_linear", "bybit_spot", "vornex",
                           "aster_usdm", "ourbit_usdt", "lighter_perp", "apex_usdt"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(new_venue_client(*find_venue_id(id), Credentials{}), nullptr);
    }
    // A text that is no venue's id never reaches the client.
    for (const char* id : {"", "OKX_SWAP", "okx_swap ", "okx"}) EXPECT_FALSE(find_venue_id(id)) << id;
}

bool is_lower_hex(const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

TEST(NextClientOrderId, ClockThenMixedCounter) {
    // A null HTTP client is enough, as making an id sends nothing.
    VenueClient client(VenueId::OkxSwap, Credentials{}, nullptr);
    const std::int64_t before = now_ms();
    const std::string first = client.next_client_order_id();
    const std::int64_t after = now_ms();
    // Sixteen hex digits of clock followed by sixteen of mixed counter, both at fixed width, so
    // the two halves can be cut at position 16.
    ASSERT_EQ(first.size(), 32u);
    EXPECT_TRUE(is_lower_hex(first)) << first;
    const auto clock = static_cast<std::int64_t>(std::stoull(first.substr(0, 16), nullptr, 16));
    // The local clock is read on both sides of the call, which bounds the id's time without fixing
    // its value.
    EXPECT_GE(clock, before);
    EXPECT_LE(clock, after);
    EXPECT_EQ(client.request_counter.load(), 1u);

    // The counter part of consecutive ids differs exactly in the counter's own bits.
    const std::string second = client.next_client_order_id();
    const auto mixed_0 = std::stoull(first.substr(16), nullptr, 16);
    const auto mixed_1 = std::stoull(second.substr(16), nullptr, 16);
    // Both counters are mixed with the same constant, which cancels out: (0 ^ K) ^ (1 ^ K) = 1.
    // This holds for the first two ids; counters 1 and 2 would differ by 3.
    EXPECT_EQ(mixed_0 ^ mixed_1, 1u);
}

TEST(NextClientOrderId, FirstIdsEndInTheMixingConstant) {
    VenueClient client(VenueId::WeexUsdt, Credentials{}, nullptr);
    const std::string first = client.next_client_order_id();
    const std::string second = client.next_client_order_id();
    // Counter 0 leaves the constant unchanged, and counter 1 flips its lowest bit, turning the
    // final hex digit from 5 to 4.
    EXPECT_EQ(first.substr(16), "9e3779b97f4a7c15");
    EXPECT_EQ(second.substr(16), "9e3779b97f4a7c14");
}

TEST(NextClientOrderId, UniqueAcrossThreads) {
    VenueClient client(VenueId::OkxSwap, Credentials{}, nullptr);
    constexpr int kThreads = 4;
    constexpr int kPerThread = 5000;
    // Every thread appends to its own list, so the client is the one object they contend for.
    std::vector<std::vector<std::string>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) ids[t].push_back(client.next_client_order_id());
        });
    }
    for (auto& th : threads) th.join();
    std::set<std::string> all;
    for (const auto& list : ids) all.insert(list.begin(), list.end());
    // Ids made within one millisecond share their first half, so uniqueness rests on the counter.
    // A set drops duplicates, so one repeated id would leave fewer than 4 * 5000 = 20000 entries.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

TEST(NextNonce, NoRepeatAndNeverBackwardsAcrossThreads) {
    VenueClient client(VenueId::OkxSwap, Credentials{}, nullptr);
    constexpr int kThreads = 8;
    // Eight threads ask for 800,000 nonces in total, far more than the milliseconds such a loop
    // normally takes, so the clock alone cannot supply distinct values.
    constexpr int kPerThread = 100'000;
    std::vector<std::vector<std::int64_t>> nonces(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto& mine = nonces[t];
            mine.reserve(kPerThread);
            for (int i = 0; i < kPerThread; ++i) mine.push_back(client.next_nonce());
        });
    }
    for (auto& th : threads) th.join();
    std::vector<std::int64_t> all;
    for (const auto& mine : nonces) {
        // is_sorted accepts equal neighbours, so the adjacent_find below is needed too. Together
        // they show that one thread sees strictly rising nonces.
        EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
        EXPECT_EQ(std::adjacent_find(mine.begin(), mine.end()), mine.end());
        all.insert(all.end(), mine.begin(), mine.end());
    }
    std::sort(all.begin(), all.end());
    // Sorting the merged list puts equal nonces from different threads side by side, where
    // adjacent_find sees them.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    // The stored value must end as the largest nonce handed out, or a later call could repeat one.
    EXPECT_EQ(client.last_nonce.load(), all.back());
}

TEST(NextNonce, FollowsTheClockAndNeverGoesBack) {
    VenueClient client(VenueId::OkxSwap, Credentials{}, nullptr);
    const std::int64_t before = now_ms();
    const std::int64_t first = client.next_nonce();
    EXPECT_GE(first, before);
    EXPECT_LE(first, now_ms());

    // Ahead of the clock: one more than the last.
    client.last_nonce.store(now_ms() + 60'000);
    const std::int64_t ahead = client.last_nonce.load();
    EXPECT_EQ(client.next_nonce(), ahead + 1);
    EXPECT_EQ(client.next_nonce(), ahead + 2);

    // An offset lowered after a synchronisation does not pull the nonce back.
    VenueClient synced(VenueId::OkxSwap, Credentials{}, nullptr);
    synced.server_time_offset_ms.store(5'000);
    const std::int64_t high = synced.next_nonce();
    EXPECT_GE(high, before + 5'000);
    // The shifted clock now stands about two seconds below the last nonce, so the next one has to
    // come from adding 1 to it.
    synced.server_time_offset_ms.store(3'000);
    EXPECT_EQ(synced.next_nonce(), high + 1);

    // Once the clock has passed the last nonce, the clock value comes back.
    VenueClient stale(VenueId::OkxSwap, Credentials{}, nullptr);
    // With a last nonce of 1, adding one would give 2; a result near the current time proves that
    // the clock value was taken.
    stale.last_nonce.store(1);
    const std::int64_t clock_again = stale.next_nonce();
    EXPECT_GE(clock_again, before);
}

TEST(ServerNow, AddsTheOffset) {
    VenueClient client(VenueId::OkxSwap, Credentials{}, nullptr);
    client.server_time_offset_ms.store(-90'000);
    const std::int64_t before = now_ms();
    const std::int64_t t = client.server_now_ms();
    // The offset is negative and shifts both bounds: a local reading of 1,000,000 has to come out
    // as 910,000.
    EXPECT_GE(t, before - 90'000);
    EXPECT_LE(t, now_ms() - 90'000);
}

// The time endpoints of every role answer from one loopback fake.
class VenueClockTest : public ::testing::Test {
  protected:
    // Overrides are keyed by the default base URL of a role. They are set before a test creates
    // its client, so requests meant for these venues go to the fake server's own port.
    void SetUp() override {
        std::map<std::string, std::string> overrides;
        const std::string base = "http://127.0.0.1:" + std::to_string(server_.port());
        for (Endpoint role : {Endpoint::OkxRest, Endpoint::BingxRest, Endpoint::GateRest, Endpoint::WeexRest,
                              Endpoint::BitgetRest, Endpoint::PhemexRest, Endpoint::BinanceCoinmRest,
                              Endpoint::KucoinFuturesRest, Endpoint::KucoinSpotRest}) {
            overrides[std::string(endpoint_row(role).base)] = base;
        }
        ASSERT_TRUE(set_endpoint_overrides(overrides));
    }
    // The overrides live outside the fixture object. Left in place, they would point later tests
    // at a server that is gone.
    void TearDown() override { clear_endpoint_overrides(); }

    // EXPECT is used because ASSERT returns without a value, which does not compile in a function
    // that returns a pointer.
    std::shared_ptr<VenueClient> client_of(const char* venue_id) {
        auto client = new_venue_client(*find_venue_id(venue_id), Credentials{"k", "s", "p"});
        EXPECT_NE(client, nullptr);
        return client;
    }

    // Blocks until the coroutine has finished, so a test can read the offset directly afterwards
    // and the borrowed client outlives the call.
    void sync(VenueClient& client) { run_until_complete(runtime_, "sync", sync_venue_server_time(client)); }

    // Declared before the runtime and hence destroyed after it: the server is still there while
    // the runtime shuts down.
    FakeHttpServer server_;
    Runtime runtime_{2};
};

TEST_F(VenueClockTest, OffsetFromEachVenuesTimeEndpoint) {
    // The venue's clock runs this far ahead; %T is replaced by its time at the moment of the reply.
    constexpr std::int64_t kAhead = 7'000'000;
    struct Case {
        const char* venue_id;
        const char* path;
        const char* reply;
    };
    // The replies differ in where the time is nested and in whether it is a quoted string or a
    // bare number, and both forms must be read. Listed spot ids ask the same path as their
    // derivatives sibling.
    const Case cases[] = {
        {"okx_swap", "/api/v5/public/time", R"({"code":"0","data":[{"ts":"%T"}],"msg":""})"},
        {"okx_spot", "/api/v5/public/time", R"({"code":"0","data":[{"ts":"%T"}],"msg":""})"},
        {"bingx_swap", "/openApi/swap/v2/server/time", R"({"code":0,"data":{"serverTime":%T}})"},
        {"bingx_spot", "/openApi/swap/v2/server/time", R"({"code":0,"data":{"serverTime":%T}})"},
        {"gate_usdt", "/api/v4/spot/time", R"({"server_time":%T})"},
        {"gate_spot", "/api/v4/spot/time", R"({"server_time":%T})"},
        {"weex_usdt", "/capi/v3/market/time", R"({"serverTime":%T})"},
        {"bitget_usdt", "/api/v2/public/time", R"({"code":"00000","data":{"serverTime":"%T"}})"},
        {"phemex_usdt", "/public/time", R"({"code":0,"data":{"serverTime":%T}})"},
        {"binance_coinm", "/dapi/v1/time", R"({"serverTime":%T})"},
        {"kucoin_usdt", "/api/v1/timestamp", R"({"code":"200000","data":%T})"},
        {"kucoin_spot", "/api/v1/timestamp", R"({"code":"200000","data":%T})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.venue_id);
        // The handler copies this string, so it does not depend on the table entry or on this loop
        // pass.
        const std::string reply = c.reply;
        server_.set_handler([reply](const RecordedRequest&) {
            std::string body = reply;
            body.replace(body.find("%T"), 2, std::to_string(now_ms() + kAhead));
            FakeResponse r;
            r.headers = {{"Content-Type", "application/json"}};
            r.body = body;
            return r;
        });
        // The server's record grows over the whole loop, so the new request is counted from this
        // starting point.
        const std::size_t seen = server_.requests().size();
        auto client = client_of(c.venue_id);
        sync(*client);
        const auto requests = server_.requests();
        ASSERT_EQ(requests.size(), seen + 1);
        EXPECT_EQ(requests.back().method, "GET");
        EXPECT_EQ(requests.back().target, c.path);
        // server − (t0 + t1) / 2 with the venue ahead by kAhead lands within the round trip of it.
        const std::int64_t offset = client->server_time_offset_ms.load();
        // With local readings of 1000 and 1040 the midpoint is 1020; a venue time of 7,001,020
        // then gives exactly 7,000,000. The two seconds on either side allow for a slow or
        // lopsided round trip.
        EXPECT_GE(offset, kAhead - 2'000);
        EXPECT_LE(offset, kAhead + 2'000);
    }
}

TEST_F(VenueClockTest, MidpointFormulaOnAFixedServerTime) {
    // A fixed server time: the offset is exactly it minus the midpoint of the two local readings.
    constexpr std::int64_t kServer = 1'700'000'000'000;
    FakeResponse r;
    r.body = R"({"code":"0","data":[{"ts":"1700000000000"}]})";
    server_.push_response(r);
    auto client = client_of("okx_swap");
    const std::int64_t before = now_ms();
    sync(*client);
    const std::int64_t after = now_ms();
    const std::int64_t offset = client->server_time_offset_ms.load();
    // The midpoint lies between before and after. It is subtracted, so the earlier reading gives
    // the upper bound and the later one the lower bound.
    EXPECT_LE(offset, kServer - before);
    EXPECT_GE(offset, kServer - after);
}

TEST_F(VenueClockTest, UnusableRepliesKeepTheOffset) {
    struct Case {
        const char* name;
        int status;
        const char* body;
    };
    // Covers times that are zero, negative, absent or not a number, a body that is not JSON, and a
    // reply whose root is an array. The last one holds a usable time, but not at the place where
    // this venue's time is read.
    const Case cases[] = {
        {"zero", 200, R"({"code":"0","data":[{"ts":"0"}]})"},
        {"negative", 200, R"({"code":"0","data":[{"ts":-5}]})"},
        {"missing", 200, R"({"code":"0","data":[{}]})"},
        {"empty data", 200, R"({"code":"0","data":[]})"},
        {"not numeric", 200, R"({"code":"0","data":[{"ts":"soon"}]})"},
        {"html page", 502, "<html><body>Bad Gateway</body></html>"},
        {"array reply", 200, R"([{"ts":"1700000000000"}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeResponse r;
        r.status = c.status;
        r.body = c.body;
        server_.push_response(r);
        auto client = client_of("okx_swap");
        // A value other than zero tells an offset left alone from one reset to its initial state.
        client->server_time_offset_ms.store(1234);
        sync(*client);
        EXPECT_EQ(client->server_time_offset_ms.load(), 1234);
    }
}

TEST_F(VenueClockTest, AnErrorStatusWithATimeStillCounts) {
    FakeResponse r;
    r.status = 503;
    // The time is fixed before the request is sent, so the offset comes out below 60,000 by the
    // delay until the midpoint. The check allows two seconds for that.
    r.body = R"({"serverTime":)" + std::to_string(now_ms() + 60'000) + "}";
    server_.push_response(r);
    auto client = client_of("binance_coinm");
    sync(*client);
    EXPECT_GE(client->server_time_offset_ms.load(), 58'000);
}

TEST_F(VenueClockTest, FailedRequestKeepsTheOffset) {
    FakeResponse r;
    // The connection closes with no reply at all, so there is nothing to parse. The sync still has
    // to finish normally and leave the offset as it was.
    r.fault = FakeResponse::Fault::CloseWithoutAnswer;
    server_.push_response(r);
    auto client = client_of("gate_usdt");
    client->server_time_offset_ms.store(-77);
    sync(*client);
    EXPECT_EQ(client->server_time_offset_ms.load(), -77);
}

// For these ids the sync completes without asking anyone, and the offset keeps its initial zero.
TEST_F(VenueClockTest, LocalClockKeysSendNothing) {
    for (const char* id :
         {"mexc_usdt",     "hl_spot",       "hyperliquid",   "bithumb_krw",  "upbit_krw",    "xt_usdt",
          "xt_spot",       "blofin_usdt",   "kraken_perp",   "kraken_spot",  "grvt_perp",    "htx_linear",
          "htx_spot",      "lbank_spot",    "cdc_perp",      "cdc_spot",     "bitunix_usdt", "orangex_usdt",
          "whitebit_usdt", "whitebit_spot", "bitfinex_perp", "bitfinex_spot"}) {
        SCOPED_TRACE(id);
        auto client = client_of(id);
        sync(*client);
        EXPECT_EQ(client->server_time_offset_ms.load(), 0);
    }
    // One check after the loop is enough, since a request sent for an earlier id would still be in
    // the record.
    EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace dudovevo
