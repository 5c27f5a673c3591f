/*
 * Runs the trade history load against a loopback HTTP server and checks both the closed trades it
 * folds and the exact requests it sends. A test installs a handler that plays the venue, builds a
 * client, calls load and then reads the result or the recorded targets. Binance is asked for
 * income symbols, then for trades per symbol in windows of a week, then for positions; Bybit is
 * paged by cursor inside a window; Gate is asked for the fills of pairs noted on the client. A
 * failed request fails the whole load, while hitting a page limit still succeeds but sets
 * truncated.
 */
#include "pnl/load_trade_history.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pnl/trade_loopback_fixture.hpp"

namespace dudovevo {
namespace {

// The endTime expected of the last window, which is cut off at the pinned clock instead of running
// a full week.
const std::string kNow = std::to_string(kTradeNowMs);

// Builds one userTrades row with quantity, price and commission as JSON strings and time as a bare
// number, so the load has to read both forms.
std::string binance_trade(const char* side, const char* qty, const char* price, const char* commission,
                          std::int64_t time) {
    return std::string(R"({"side":")") + side + R"(","qty":")" + qty + R"(","price":")" + price +
           R"(","commission":")" + commission + R"(","time":)" + std::to_string(time) + "}";
}

using BinanceLoadTest = TradeLoopbackTest;

// Ten days back gives two windows for a symbol: start to start + kWeekMs - 1, then start + kWeekMs
// to now. The bounds don't overlap, so a fill on the boundary can't be counted twice.
TEST_F(BinanceLoadTest, IncomeSymbolsThenWeeklyTradeWindowsThenPositions) {
    const std::int64_t start = kTradeNowMs - 10 * 86'400'000LL;
    server_.set_handler([start](const RecordedRequest& r) {
        // The two income lists overlap and hold unusable rows: an empty symbol, a number and a row
        // with no symbol. What remains is BTCUSDT and ETHUSDT, each queried once and in sorted
        // order, although ETHUSDT came first in the reply.
        if (r.target.find("incomeType=REALIZED_PNL") != std::string::npos) {
            return json_reply(200, R"([{"symbol":"ETHUSDT"},{"symbol":"BTCUSDT"},{"symbol":""}])");
        }
        if (r.target.find("incomeType=COMMISSION") != std::string::npos) {
            return json_reply(200, R"([{"symbol":"BTCUSDT"},{"symbol":7},{"income":"-1"}])");
        }
        if (r.target.starts_with("/fapi/v2/positionRisk")) return json_reply(200, "[]");
        // The ampersands on both sides make this an exact match on the value of startTime, not on
        // a prefix of a longer number.
        const bool first_window =
            r.target.find("&startTime=" + std::to_string(start) + "&") != std::string::npos;
        if (r.target.find("symbol=BTCUSDT") != std::string::npos) {
            return json_reply(
                200, first_window
                         ? "[" + binance_trade("BUY", "1", "100", "-0.25", start + 10) + "]"
                         : "[" + binance_trade("SELL", "1", "110", "0.25", start + kWeekMs + 5) + "]");
        }
        return json_reply(200, "[]");
    });
    const auto loaded = load(connection("binance_usdm", {Endpoint::BinanceUsdmRest}), start);
    ASSERT_TRUE(loaded) << loaded.error().text;
    EXPECT_FALSE(loaded->truncated);
    // The buy in the first window and the sell in the second fold into one trade, so position
    // state must carry across windows. The price gain is (110 - 100) * 1 = 10. Commissions of
    // -0.25 and 0.25 both count as cost, giving a fee of 0.5 and a net of 9.5; percent is 10
    // because it is taken before fees.
    ClosedTrade expected{.symbol = "BTCUSDT",
                         .qty = 1,
                         .volume_usd = 100,
                         .entry_price = 100,
                         .exit_price = 110,
                         .percent = 10,
                         .net_pnl = 9.5,
                         .fee = 0.5,
                         .fills = 2,
                         .open_ms = start + 10,
                         .close_ms = start + kWeekMs + 5,
                         .connection_id = 3,
                         .is_long = true};
    EXPECT_EQ(loaded->trades, std::vector<ClosedTrade>{expected});
    const std::string s = std::to_string(start);
    const std::string mid = std::to_string(start + kWeekMs - 1);
    const std::string next = std::to_string(start + kWeekMs);
    // The whole list is compared, so an extra, missing or reordered request fails the test.
    EXPECT_EQ(
        targets(),
        (std::vector<std::string>{
            "GET /fapi/v1/income?incomeType=REALIZED_PNL&startTime=" + s + "&limit=1000",
            "GET /fapi/v1/income?incomeType=COMMISSION&startTime=" + s + "&limit=1000",
            "GET /fapi/v1/userTrades?symbol=BTCUSDT&startTime=" + s + "&endTime=" + mid + "&limit=1000",
            "GET /fapi/v1/userTrades?symbol=BTCUSDT&startTime=" + next + "&endTime=" + kNow + "&limit=1000",
            "GET /fapi/v1/userTrades?symbol=ETHUSDT&startTime=" + s + "&endTime=" + mid + "&limit=1000",
            "GET /fapi/v1/userTrades?symbol=ETHUSDT&startTime=" + next + "&endTime=" + kNow + "&limit=1000",
            "GET /fapi/v2/positionRisk"}));
}

// With the start equal to now there is no window to ask for, even though income names a symbol.
// The three requests left are the two income lists and the positions.
TEST_F(BinanceLoadTest, AStartAtNowSendsNoTradeRequest) {
    server_.set_handler([](const RecordedRequest& r) {
        if (r.target.starts_with("/fapi/v1/income")) return json_reply(200, R"([{"symbol":"BTCUSDT"}])");
        return json_reply(200, "[]");
    });
    const auto loaded = load(connection("binance_usdm", {Endpoint::BinanceUsdmRest}), kTradeNowMs);
    ASSERT_TRUE(loaded) << loaded.error().text;
    EXPECT_TRUE(loaded->trades.empty());
    const auto sent = targets();
    ASSERT_EQ(sent.size(), 3U);
    EXPECT_TRUE(sent[2].starts_with("GET /fapi/v2/positionRisk"));
}

// The symbol comes from a venue reply and goes back in a query string, so it must be
// percent-encoded. Sent raw, BTC&x=1 would end the symbol at BTC and add a separate parameter x.
TEST_F(BinanceLoadTest, ATypedSymbolReachesTheVenueAsOneValue) {
    server_.set_handler([](const RecordedRequest& r) {
        if (r.target.starts_with("/fapi/v1/income")) return json_reply(200, R"([{"symbol":"BTC&x=1"}])");
        return json_reply(200, "[]");
    });
    const auto loaded = load(connection("binance_usdm", {Endpoint::BinanceUsdmRest}), kTradeNowMs - 1000);
    ASSERT_TRUE(loaded) << loaded.error().text;
    // Index 2 is the first request after the two income lists.
    EXPECT_EQ(targets().at(2), "GET /fapi/v1/userTrades?symbol=BTC%26x%3D1&startTime=" +
                                   std::to_string(kTradeNowMs - 1000) + "&endTime=" + kNow + "&limit=1000");
}

TEST_F(BinanceLoadTest, FailuresAndRepliesOfAnotherShapeFailTheLoad) {
    struct Case {
        const char* name;
        std::function<FakeResponse(const RecordedRequest&)> handler;
        std::string error;
    };
    // Answers the income requests and returns nullopt for others, so a case can let the load get
    // past that stage and fail at a later one.
    const auto income = [](const RecordedRequest& r) {
        return r.target.starts_with("/fapi/v1/income")
                   ? std::optional(json_reply(200, R"([{"symbol":"BTCUSDT"}])"))
                   : std::nullopt;
    };
    // The cases follow the order of the load's stages. A refused request reports the HTTP status,
    // its reason phrase and the body; a 200 reply that is not an array, whether another JSON shape
    // or not JSON at all, reports "unexpected reply". In the last case the trades were already
    // fetched, yet the refused positions request still fails the load.
    const Case cases[] = {
        {"income refused", [](const RecordedRequest&) { return json_reply(401, R"({"code":-2015})"); },
         R"(HTTP 401 Unauthorized: {"code":-2015})"},
        {"income not an array",
         [](const RecordedRequest&) { return json_reply(200, R"({"symbol":"BTCUSDT"})"); },
         "unexpected reply"},
        {"trades not an array",
         [income](const RecordedRequest& r) { return income(r).value_or(json_reply(200, "<html>")); },
         "unexpected reply"},
        {"trades refused",
         [income](const RecordedRequest& r) { return income(r).value_or(json_reply(500, "down")); },
         "HTTP 500 Internal Server Error: down"},
        {"positions refused",
         [income](const RecordedRequest& r) {
             if (auto reply = income(r)) return *reply;
             return r.target.starts_with("/fapi/v2/positionRisk") ? json_reply(503, "busy")
                                                                  : json_reply(200, "[]");
         },
         "HTTP 503 Service Unavailable: busy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.set_handler(c.handler);
        const auto loaded = load(connection("binance_usdm", {Endpoint::BinanceUsdmRest}), kTradeNowMs - 1000);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error().text, c.error);
    }
}

TEST_F(BinanceLoadTest, AFullTradeWindowMarksTheLoadTruncated) {
    // A reply with as many rows as the limit of 1000 can't be told apart from one that was cut
    // short, so it counts as truncated. The rows collected so far are still returned as a
    // successful load.
    std::string full = "[";
    for (int i = 0; i < 1000; ++i)
        full += (i ? "," : "") + binance_trade("BUY", "1", "1", "0", kTradeNowMs - 10);
    full += "]";
    server_.set_handler([full](const RecordedRequest& r) {
        if (r.target.starts_with("/fapi/v1/income")) return json_reply(200, R"([{"symbol":"BTCUSDT"}])");
        if (r.target.starts_with("/fapi/v1/userTrades")) return json_reply(200, full);
        return json_reply(200, "[]");
    });
    const auto loaded = load(connection("binance_usdm", {Endpoint::BinanceUsdmRest}), kTradeNowMs - 1000);
    ASSERT_TRUE(loaded) << loaded.error().text;
    EXPECT_TRUE(loaded->truncated);
}

using BybitLoadTest = TradeLoopbackTest;

// Wraps rows in the venue's reply envelope. An empty cursor marks the last page; any other value
// makes the load ask for another page of the same window. The position list uses the same
// envelope.
std::string bybit_page(const std::string& rows, const std::string& cursor) {
    return R"({"retCode":0,"retMsg":"OK","result":{"list":)" + rows + R"(,"nextPageCursor":")" + cursor +
           R"("}})";
}

TEST_F(BybitLoadTest, CursorPagesPerWindowWithTradesOnly) {
    const std::int64_t start = kTradeNowMs - 86'400'000;
    server_.set_handler([start](const RecordedRequest& r) {
        if (r.target.starts_with("/v5/position/list")) return json_reply(200, bybit_page("[]", ""));
        // A request without a cursor is the first page of a window. Its sell opens a short of 2 at
        // 100. The Funding row looks like a buy of 2 at price 1 and would close that short with a
        // huge profit if it were taken for a fill.
        if (r.target.find("&cursor=") == std::string::npos) {
            return json_reply(
                200,
                bybit_page(
                    R"([{"symbol":"BTCUSDT","execType":"Trade","side":"Sell","execQty":"2","execPrice":"100",
                                    "execFee":"-0.5","execTime":")" +
                        std::to_string(start + 1) +
                        R"("},{"symbol":"BTCUSDT","execType":"Funding","side":"Buy","execQty":"2",
                                    "execPrice":"1","execTime":")" +
                        std::to_string(start + 2) + R"("}])",
                    "page%3A2"));
        }
        return json_reply(200,
                          bybit_page(R"([{"symbol":"BTCUSDT","execType":"Trade","side":"Buy","execQty":"2",
                                              "execPrice":"90","execFee":"0.5","execTime":")" +
                                         std::to_string(start + 3) + R"("}])",
                                     ""));
    });
    const auto loaded = load(connection("bybit_linear", {Endpoint::BybitRest}), start);
    ASSERT_TRUE(loaded) << loaded.error().text;
    EXPECT_FALSE(loaded->truncated);
    ASSERT_EQ(loaded->trades.size(), 1U);
    const ClosedTrade& t = loaded->trades[0];
    EXPECT_FALSE(t.is_long);
    // The short gains (100 - 90) * 2 = 20. Here a negative fee is a credit, so -0.5 and 0.5 add up
    // to 0, unlike the Binance commissions above, where the sign is ignored.
    EXPECT_EQ(t.net_pnl, 20.0);  // the rebate and the charge cancel out
    EXPECT_EQ(t.fee, 0.0);
    EXPECT_EQ(t.close_ms, start + 3);
    const std::string window = "startTime=" + std::to_string(start) + "&endTime=" + kNow + "&limit=100";
    EXPECT_EQ(targets(), (std::vector<std::string>{
                             "GET /v5/execution/list?category=linear&" + window,
                             "GET /v5/execution/list?category=linear&" + window + "&cursor=page%3A2",
                             "GET /v5/position/list?category=linear&settleCoin=USDT&limit=200"}));
}

// The fake offers another page every time, so only the page cap ends a window. Eight days make two
// windows of 20 pages each, and the positions request brings the total to 41.
TEST_F(BybitLoadTest, AWindowOfTwentyFivePagesStopsAtTwentyAndGoesOn) {
    const std::int64_t start = kTradeNowMs - 8 * 86'400'000LL;
    server_.set_handler([](const RecordedRequest& r) {
        if (r.target.starts_with("/v5/position/list")) return json_reply(200, bybit_page("[]", ""));
        return json_reply(200, bybit_page("[]", "more"));
    });
    const auto loaded = load(connection("bybit_linear", {Endpoint::BybitRest}), start);
    ASSERT_TRUE(loaded) << loaded.error().text;
    EXPECT_TRUE(loaded->truncated);
    const auto sent = targets();
    ASSERT_EQ(sent.size(), 41U);
    // Requests 0 to 19 belong to the first window and request 20 opens the second. It must carry
    // no cursor, since a cursor left over from the first window would not fit the new time range.
    EXPECT_NE(sent[19].find("startTime=" + std::to_string(start) + "&"), std::string::npos);
    EXPECT_NE(sent[20].find("startTime=" + std::to_string(start + kWeekMs) + "&endTime=" + kNow),
              std::string::npos)
        << sent[20];
    EXPECT_EQ(sent[20].find("&cursor="), std::string::npos);
}

using SpotLoadTest = TradeLoopbackTest;

TEST_F(SpotLoadTest, AFailedFillRequestFailsTheLoad) {
    auto client = connection("gate_spot", {Endpoint::GateRest});
    // Noting the pair before the load gives it something to ask fills for.
    client.spot()->pairs.note_spot_symbol("BTC_USDT");
    server_.set_handler([](const RecordedRequest& r) {
        if (r.target.find("/spot/my_trades") != std::string::npos) {
            return json_reply(500, R"({"label":"SERVER_ERROR","message":"down"})");
        }
        return json_reply(200, "[]");
    });
    const auto loaded = load(client, kTradeNowMs - 1000);
    ASSERT_FALSE(loaded);
    // The body's message is looked for inside the error text, so the wording around it is free to
    // change.
    EXPECT_NE(loaded.error().text.find("down"), std::string::npos) << loaded.error().text;
}

// The reply lists the sell at 120 before the buy at 100 that it closes, so fills must be put in
// time order before folding. The sell at 200 takes no part: it neither opens a short nor becomes
// the exit, which leaves one long of 1 bought at 100 and sold at 120.
TEST_F(SpotLoadTest, SpotFillsSinceTheStartFoldWithoutShorts) {
    auto client = connection("gate_spot", {Endpoint::GateRest});
    client.spot()->pairs.note_spot_symbol("BTC_USDT");
    server_.set_handler([](const RecordedRequest& r) {
        if (r.target.find("/spot/my_trades") != std::string::npos) {
            // Seconds with a fraction; the first is before the start.
            return json_reply(
                200, R"([{"side":"sell","price":"200","amount":"1","create_time_ms":"1699999990000.5"},
                                       {"side":"sell","price":"120","amount":"1","create_time_ms":"1699999999800"},
                                       {"side":"buy","price":"100","amount":"1","create_time_ms":"1699999999500"}])");
        }
        return json_reply(200, "[]");
    });
    const auto loaded = load(client, kTradeNowMs - 1000);
    ASSERT_TRUE(loaded) << loaded.error().text;
    ASSERT_EQ(loaded->trades.size(), 1U);
    EXPECT_EQ(loaded->trades[0].qty, 1.0);
    EXPECT_EQ(loaded->trades[0].exit_price, 120.0);
    EXPECT_EQ(loaded->trades[0].open_ms, 1'699'999'999'500);
}

}  // namespace
}  // namespace dudovevo
