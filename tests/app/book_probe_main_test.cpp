#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/dudovevo_main.hpp"
#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/file_io.hpp"
#include "support/fake_http_server.hpp"
#include "support/fake_ws_server.hpp"
#include "support/temp_home.hpp"
#include "transport/proxy_registry.hpp"

namespace dudovevo {
namespace {

// The whole road of `dudovevo --book binance:BTCUSDT 0.1`: the program reads endpoints.json from its
// data folder, which points the Binance USD-M hosts at fakes on this machine.
class BookProbeMain : public TempHomeTest {
  protected:
    void TearDown() override {
        clear_endpoint_overrides();
        install_proxy_registry({});
    }

    FakeHttpServer http_;
    FakeWsServer ws_;
};

TEST_F(BookProbeMain, TenStatusLinesOfTheLiveBinanceBook) {
    http_.set_handler([](const RecordedRequest&) {
        return FakeResponse{.body = R"({"lastUpdateId":7,"bids":[["100.5","2"]],"asks":[["101","1"]]})"};
    });
    const std::string now = std::to_string(now_ms());
    // The depth and the trade stream share the host: each takes its own event and skips the other.
    ws_.set_default_script({.on_accept = {
                                WsAction::text(R"({"data":{"e":"depthUpdate","U":8,"u":9,"pu":7,)"
                                               R"("b":[["100.4","3"]],"a":[]}})"),
                                WsAction::text(R"({"data":{"e":"aggTrade","E":)" + now + R"(,"T":)" + now +
                                               R"(,"p":"101","q":"0.2","m":true}})"),
                            }});
    std::filesystem::create_directories(temp_home().data_folder());
    const std::string endpoints = std::string(R"({")") +
                                  std::string(endpoint_row(Endpoint::BinanceUsdmRest).base) +
                                  R"(":"http://127.0.0.1:)" + std::to_string(http_.port()) + R"(",")" +
                                  std::string(endpoint_row(Endpoint::BinanceUsdmStream).base) +
                                  R"(":"ws://127.0.0.1:)" + std::to_string(ws_.port()) + R"("})";
    ASSERT_TRUE(write_file_atomic(temp_home().data_folder() / "endpoints.json", endpoints));

    std::vector<std::string> args = {"dudovevo", "--book", "binance:BTCUSDT", "0.1"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = dudovevo_main(static_cast<int>(args.size()), argv.data());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);

    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 10u) << out << err;
    EXPECT_TRUE(
        lines.back().starts_with("ask Some(101.0) bid Some(100.5) last Some(101.0) | levels a=1 b=2 | "
                                 "asks at/below best bid: 0 | trades 1 | lag Some("))
        << lines.back() << "\n"
        << err;
    ASSERT_FALSE(http_.requests().empty());
    EXPECT_EQ(http_.requests().front().target, "/fapi/v1/depth?symbol=BTCUSDT&limit=1000");
}

}  // namespace
}  // namespace dudovevo
