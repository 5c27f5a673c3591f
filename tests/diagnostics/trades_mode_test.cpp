/*
 * Runs the whole program with `--trades` against a loopback fake and compares its standard output.
 * serve() decides what the fake answers for fills and contract sizes, run_main() starts the
 * program with a cookie in the environment, and the tests read the count line and the trade lines
 * that follow. The last test calls closed_trade_line() directly to pin column widths and rounding.
 */
#include "diagnostics/trades_mode.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/dudovevo_main.hpp"
#include "core/endpoints.hpp"
#include "support/fake_http_server.hpp"
#include "support/output_lines.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_home.hpp"

namespace dudovevo {
namespace {

constexpr std::string_view kToken = "TRADES-TOKEN-41c9";
constexpr std::int64_t kClose = 1709328600000;  // 2024-03-01 21:30 UTC

// Builds one fill as JSON. Time is a bare number while quantities, prices and fees are quoted
// strings. Nothing is escaped, so arguments must not contain quotes or backslashes.
std::string fill(std::string_view symbol, std::string_view side, std::int64_t time, std::string_view qty,
                 std::string_view price, std::string_view pnl, std::string_view fee) {
    return R"({"symbolId":")" + std::string(symbol) + R"(","side":")" + std::string(side) + R"(","time":)" +
           std::to_string(time) + R"(,"quantity":")" + std::string(qty) + R"(","price":")" +
           std::string(price) + R"(","pnl":")" + std::string(pnl) + R"(","fee":")" + std::string(fee) +
           R"("})";
}

// The program started with `--trades`: the cookie comes from VN_COOKIE and the web API base from the
// data folder's endpoints.json, which points at a loopback fake.
class TradesModeTest : public TempHomeTest {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(temp_home().data_folder());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the program reads it. The key is the endpoint's normal base and the
        // value is the fake's address.
        std::ofstream(temp_home().data_folder() / "endpoints.json")
            << R"({")" << endpoint_row(Endpoint::VornexWebApi).base << R"(":"http://127.0.0.1:)"
            << server_.port() << R"("})";
    }

    // Fills at the trades path, the list (or a failure) at the symbol path.
    void serve(FakeResponse fills, FakeResponse symbols) {
        // The handler keeps its own copies of both answers, so a test may call serve() again in a
        // loop with temporaries.
        server_.set_handler([fills, symbols](const RecordedRequest& r) {
            if (r.target.starts_with("/bapi/v1/futures/order/my_trades")) return fills;
            if (r.target.starts_with("/capi/v3/basic/symbol/futures")) return symbols;
            return FakeResponse{.status = 404};
        });
    }

    std::string run_main() {
        const std::string cookie = "c_token=" + std::string(kToken) + "; d=DEVICE-TRADES-77";
        ScopedEnv vn_cookie("VN_COOKIE", cookie.c_str());
        // Named strings give argv writable storage that lives through the call. The count passed
        // below is 3, without the closing null pointer.
        std::string arg0 = "dudovevo", arg1 = "--trades", arg2 = "ignored";
        char* argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = dudovevo_main(3, argv);
        (void)testing::internal::GetCapturedStderr();
        // Holds for the failure cases too: a refused or dropped request still ends with status 0.
        EXPECT_EQ(status, 0);
        return testing::internal::GetCapturedStdout();
    }

    FakeHttpServer server_;
};

TEST_F(TradesModeTest, OneRoundTripInTheFixedOffsetWhateverTheLocalSetting) {
    // The first two fills make the trade: bought at 100 and sold at 110 gives 10.00%, and a pnl of
    // 10 less two fees of 0.1 gives net 9.8000. The third raises the fill count to 3 but stays out
    // of the trade, which reports 2 fills.
    const std::string fills = "[" +
                              fill("BTC-SWAP-USDT", "BUY_OPEN", kClose - 3'600'000, "1", "100", "0", "0.1") +
                              "," + fill("BTC-SWAP-USDT", "SELL_CLOSE", kClose, "1", "110", "10", "0.1") +
                              "," + fill("BTC-SWAP-USDT", "buy_open", kClose, "5", "1", "0", "0") + "]";
    // kClose is 21:30 UTC, and the expected 00:30 on the next day is three hours ahead for each
    // VN_TZ value. The 503 on the symbol list leaves the quantity at 1, so a missing contract size
    // does not drop the trade.
    for (const char* tz : {"3", "-7", "11"}) {
        SCOPED_TRACE(tz);
        ScopedEnv vn_tz("VN_TZ", tz);
        serve(FakeResponse{.body = fills}, FakeResponse{.status = 503, .body = "down"});
        EXPECT_EQ(
            run_main(),
            "fills 3, closed trades 1\n"
            "02.03.24 00:30 BTC-SWAP-USDT    Long           1    100.00$        100        110  10.00% net "
            "  9.8000 fee 0.2000 fills 2\n");
    }
    const auto requests = server_.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests[0].target.find("&time_range=14d&type=LIMIT&limit=500&"), std::string::npos);
    EXPECT_NE(requests[0].target.find("c_token=" + std::string(kToken)), std::string::npos);
}

TEST_F(TradesModeTest, TwentyTradesPrintTheFifteenNewestWithTheirContractSize) {
    std::string fills = "[";
    for (int i = 0; i < 20; ++i) {
        // Each short opens one millisecond before it closes, and the closes are a minute apart,
        // from 00:30 for i = 0 to 00:49 for i = 19.
        const std::int64_t t = kClose + i * 60'000;
        if (i > 0) fills += ",";
        fills += fill("ETH-SWAP-USDT", "SELL_OPEN", t - 1, "2", "200", "0", "0.01") + "," +
                 fill("ETH-SWAP-USDT", "BUY_CLOSE", t, "2", "180", "4", "0.01");
    }
    fills += "]";
    const std::string symbols =
        R"({"data":{"futuresSymbol":[{"symbolId":"ETH-SWAP-USDT","baseTokenFutures":{"contractMultiplier":"0.1"}}]}})";
    serve(FakeResponse{.body = fills}, FakeResponse{.body = symbols});
    // One count line plus 15 trades. Quantity 2 times the multiplier 0.1 is 0.2, worth 40.00$ at
    // 200; pnl 4 less fees of 0.02 is 3.9800.
    const std::vector<std::string> lines = lines_of(run_main());
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0], "fills 40, closed trades 20");
    // Newest first: the last round trip closed 19 minutes after the first.
    EXPECT_EQ(lines[1],
              "02.03.24 00:49 ETH-SWAP-USDT    Short        0.2     40.00$        200        180  10.00% net "
              "  3.9800 fee 0.0200 fills 2");
    // The fifteenth newest trade is i = 5, hence 00:35; the five older ones count in the header
    // but are not printed.
    EXPECT_TRUE(lines[15].starts_with("02.03.24 00:35 ")) << lines[15];
}

TEST_F(TradesModeTest, FailuresPrintOnlyEmptyCounts) {
    struct Case {
        const char* name;
        FakeResponse fills;
    };
    const Case cases[] = {
        {"refused", {.status = 401, .body = R"({"msg":"bad c_token )" + std::string(kToken) + R"("})"}},
        {"not JSON", {.body = "<html>"}},
        {"not a list", {.body = R"({"data":[]})"}},
        {"dropped", {.fault = FakeResponse::Fault::CloseWithoutAnswer}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.fills, FakeResponse{.status = 503});
        // The whole output is compared, so the token echoed in the 401 body would fail the test if
        // it reached standard output.
        EXPECT_EQ(run_main(), "fills 0, closed trades 0\n");
    }
}

TEST(ClosedTradeLineTest, LongSymbolsShiftTheRestOfTheLine) {
    ClosedTrade t;
    t.symbol = "VERYLONGSYMBOL-SWAP-USDT";
    t.qty = 1234.5;
    t.volume_usd = 2.675;
    t.entry_price = 0.0021;
    t.exit_price = 0.0019;
    t.percent = -9.523809;
    t.net_pnl = -0.25;
    t.fee = 0.00005;
    t.fills = 3;
    t.close_ms = 0;
    t.is_long = true;
    EXPECT_EQ(
        closed_trade_line(t),
        "01.01.70 03:00 VERYLONGSYMBOL-SWAP-USDT Long      1234.5      2.67$     0.0021     0.0019  -9.52% "
        "net  -0.2500 fee 0.0001 fills 3");
}

}  // namespace
}  // namespace dudovevo
