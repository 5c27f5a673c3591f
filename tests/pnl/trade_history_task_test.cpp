/*
 * Runs the whole load for three venues against local HTTP servers and checks what ends up in the
 * shared TradeHistory. The fixture maps the venues' base addresses to the servers, run_task builds
 * a client and drives trade_history_task to its end, and the tests then read a copy of the
 * history. The canned replies hold one opening and one closing fill per venue, so each venue
 * yields a single trade whose figures can be checked by hand.
 */
#include "pnl/trade_history_task.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/connections.hpp"
#include "core/endpoints.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "sessions/signing_fake_venue.hpp"
#include "support/fake_http_server.hpp"

namespace dudovevo {
namespace {

constexpr std::int64_t kNow = 1'700'000'000'000;
// The window opens three days before the pinned clock, and the fills fall one and two seconds
// after it opens, so they lie inside the requested range.
constexpr std::int64_t kStart = kNow - 3 * 86'400'000LL;
constexpr std::int64_t kOpen = kStart + 1000;
constexpr std::int64_t kClose = kStart + 2000;

std::string at(std::int64_t ms) { return std::to_string(ms); }

// The realized-profit income names BTCUSDT, and fills are served for that symbol alone. Any target
// not listed gets a 404, so an unexpected request does not pass for an empty reply.
FakeResponse binance_venue(const RecordedRequest& r) {
    // Must be tested before the general income prefix below, which would also match and answer
    // with an empty list, leaving no symbol named.
    if (r.target.find("incomeType=REALIZED_PNL") != std::string::npos) {
        return json_reply(200, R"([{"symbol":"BTCUSDT","income":"10"}])");
    }
    if (r.target.starts_with("/fapi/v1/income")) return json_reply(200, "[]");
    if (r.target.starts_with("/fapi/v1/userTrades?symbol=BTCUSDT")) {
        return json_reply(200, R"([{"side":"BUY","qty":"1","price":"100","commission":"0.25","time":)" +
                                   at(kOpen) +
                                   R"(},{"side":"SELL","qty":"1","price":"110","commission":"0.25","time":)" +
                                   at(kClose) + "}]");
    }
    if (r.target.starts_with("/fapi/v2/positionRisk")) return json_reply(200, "[]");
    return json_reply(404, "{}");
}

// The sell comes first, so this venue supplies the short: 2 sold at 50 and bought back at 40 earn
// 20, less two fees of 0.125, for a net of 19.75.
FakeResponse bybit_venue(const RecordedRequest& r) {
    if (r.target.starts_with("/v5/execution/list")) {
        return json_reply(200, R"({"retCode":0,"retMsg":"OK","result":{"nextPageCursor":"","list":[
            {"symbol":"ETHUSDT","execType":"Trade","side":"Sell","execQty":"2","execPrice":"50","execFee":"0.125","execTime":")" +
                                   at(kOpen) + R"("},
            {"symbol":"ETHUSDT","execType":"Trade","side":"Buy","execQty":"2","execPrice":"40","execFee":"0.125","execTime":")" +
                                   at(kClose) + R"("}]}})");
    }
    // No open position is reported, which agrees with fills that net to zero; a held quantity
    // would mean that the trip did not start from flat.
    if (r.target.starts_with("/v5/position/list")) {
        return json_reply(200, R"({"retCode":0,"retMsg":"OK","result":{"list":[],"nextPageCursor":""}})");
    }
    return json_reply(404, "{}");
}

FakeResponse okx_venue(const RecordedRequest& r) {
    if (r.target.starts_with("/api/v5/trade/fills-history")) {
        return json_reply(200, R"({"code":"0","data":[
            {"instId":"SOL-USDT-SWAP","side":"buy","fillSz":"4","fillPx":"20","fee":"-0.5","ts":")" +
                                   at(kOpen) + R"(","billId":"2"},
            {"instId":"SOL-USDT-SWAP","side":"sell","fillSz":"4","fillPx":"25","fee":"-0.5","ts":")" +
                                   at(kClose) + R"(","billId":"1"}]})");
    }
    if (r.target.starts_with("/api/v5/account/positions"))
        return json_reply(200, R"({"code":"0","data":[]})");
    return json_reply(404, "{}");
}

class TradeHistoryTaskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        set_wall_clock([] { return kNow; });
        binance_.set_handler(binance_venue);
        bybit_.set_handler(bybit_venue);
        okx_.set_handler(okx_venue);
        // Keys are the endpoints' own base addresses and values the servers standing in for them,
        // so the client code runs unchanged.
        const std::map<std::string, std::string> overrides = {
            {std::string(endpoint_row(Endpoint::BinanceUsdmRest).base), base_of(binance_)},
            {std::string(endpoint_row(Endpoint::BybitRest).base), base_of(bybit_)},
            {std::string(endpoint_row(Endpoint::OkxRest).base), base_of(okx_)},
        };
        ASSERT_TRUE(set_endpoint_overrides(overrides));
    }
    void TearDown() override {
        // Overrides and clock are set through free functions and outlive the fixture object, so
        // they must be undone here or they would carry over into later tests.
        clear_endpoint_overrides();
        set_wall_clock(nullptr);
    }

    static std::string base_of(const FakeHttpServer& server) {
        return "http://127.0.0.1:" + std::to_string(server.port());
    }

    void run_task(std::string_view venue_id, std::uint32_t id) {
        auto client = new_connection_client(venue_id, Credentials{"key", "c2VjcmV0", "pass"});
        // A failed assertion returns from this helper alone, not from the test, but it does
        // prevent the dereference below.
        ASSERT_TRUE(client) << venue_id;
        // The tests read history_ right after this call, so the task must have finished by then.
        run_until_complete(runtime_, "trade history", trade_history_task(*client, history_, kStart, id));
    }

    // Fill count and times are fixed because every venue function serves the same pattern: one
    // fill at kOpen and one at kClose.
    static ClosedTrade trip(std::string symbol, double qty, double entry, double exit, double percent,
                            double net, double fee, std::uint32_t id, bool is_long) {
        return ClosedTrade{.symbol = std::move(symbol),
                           .qty = qty,
                           .volume_usd = qty * entry,
                           .entry_price = entry,
                           .exit_price = exit,
                           .percent = percent,
                           .net_pnl = net,
                           .fee = fee,
                           .fills = 2,
                           .open_ms = kOpen,
                           .close_ms = kClose,
                           .connection_id = id,
                           .is_long = is_long};
    }

    FakeHttpServer binance_;
    FakeHttpServer bybit_;
    FakeHttpServer okx_;
    // Declared after the servers and so destroyed before them, which means the runtime goes away
    // while they still exist.
    Runtime runtime_{2};
    std::shared_ptr<TradeHistory> history_ = std::make_shared<TradeHistory>();
};

TEST_F(TradeHistoryTaskTest, EachConnectionsClosedTradesLandUnderItsId) {
    run_task("binance_usdm", 1);
    run_task("bybit_linear", 2);
    run_task("okx_swap", 3);
    const std::map<std::uint32_t, TradeHistoryEntry> expected = {
        {1, {{trip("BTCUSDT", 1, 100, 110, 10, 9.5, 0.5, 1, true)}, false, std::nullopt}},
        {2, {{trip("ETHUSDT", 2, 50, 40, 20, 19.75, 0.25, 2, false)}, false, std::nullopt}},
        {3, {{trip("SOL-USDT-SWAP", 4, 20, 25, 25, 19, 1, 3, true)}, false, std::nullopt}},
    };
    // Comparing the whole map also catches an entry under a wrong id. The Binance row is 10 gross
    // less two commissions of 0.25, so 9.5 net.
    EXPECT_EQ(history_->copy(), expected);
    EXPECT_FALSE(binance_.requests().empty());
    EXPECT_FALSE(bybit_.requests().empty());
    EXPECT_FALSE(okx_.requests().empty());
}

TEST_F(TradeHistoryTaskTest, AFailedLoadKeepsTheLastListBesideItsError) {
    run_task("okx_swap", 3);
    // The failure arrives with HTTP status 200 and shows only in the body's code, so the status
    // alone must not count as success. The second run writes to the same history_, where the first
    // run's trade has to survive.
    okx_.set_handler([](const RecordedRequest&) {
        return json_reply(200, R"({"code":"50111","msg":"Invalid OK-ACCESS-KEY"})");
    });
    run_task("okx_swap", 3);
    const auto entries = history_->copy();
    ASSERT_EQ(entries.count(3), 1U);
    EXPECT_EQ(entries.at(3).trades,
              std::vector<ClosedTrade>{trip("SOL-USDT-SWAP", 4, 20, 25, 25, 19, 1, 3, true)});
    EXPECT_EQ(entries.at(3).error, "50111: Invalid OK-ACCESS-KEY (HTTP 200 OK)");
}

}  // namespace
}  // namespace dudovevo
