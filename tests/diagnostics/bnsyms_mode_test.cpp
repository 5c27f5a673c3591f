/*
 * Runs the --bnsyms mode against an HTTP fake on this machine and compares what it prints. The
 * fixture redirects the exchange's REST address, a canned reply stands in for the symbol list, and
 * the captured output must match the report. One test enters through dudovevo_main, where the
 * redirect comes from a file instead. The last two tests call bnsyms_report directly and need no
 * server.
 */
#include "diagnostics/bnsyms_mode.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/dudovevo_main.hpp"
#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "support/fake_http_server.hpp"
#include "support/temp_home.hpp"
#include "transport/proxy_registry.hpp"

namespace dudovevo {
namespace {

// Builds one symbol row as JSON. The numbers are JSON strings, so trailing zeros such as those in
// "0.0100" reach the loader as written.
std::string perpetual(const std::string& symbol, const std::string& tick, const std::string& step,
                      const std::string& min) {
    return R"({"symbol":")" + symbol +
           R"(","contractType":"PERPETUAL","status":"TRADING","quoteAsset":"USDT","filters":[)"
           R"({"filterType":"PRICE_FILTER","tickSize":")" +
           tick + R"("},{"filterType":"LOT_SIZE","stepSize":")" + step + R"(","minQty":")" + min + R"("}]})";
}

// Eight tradable rows, six of them watched, in an order unlike the watch list's; a watched symbol
// that is not a perpetual is dropped by the loader and never counted.
const std::string kList =
    R"({"symbols":[)" + perpetual("SOLUSDT", "0.0100", "1", "1") + "," +
    perpetual("XRPUSDT", "0.0001000", "0.1", "0.1") + "," +
    perpetual("1000PEPEUSDT", "0.0000001", "1", "1000") + "," +
    R"({"symbol":"ETHUSDT","contractType":"CURRENT_QUARTER","status":"TRADING","quoteAsset":"USDT"},)" +
    perpetual("BTCUSDT", "0.10", "0.001", "0.001") + "," + perpetual("ADAUSDT", "0.00010", "1", "1") + "," +
    perpetual("DOGEUSDT", "0.000010", "1", "1") + "," + perpetual("ETHUSDT", "0.01", "0.001", "0.001") + "," +
    perpetual("BTCDOMUSDT", "0.1", "0.001", "0.001") + "]}";

// The first line counts every loaded perpetual, while XRPUSDT, ADAUSDT and BTCDOMUSDT are counted
// but get no line. Trailing zeros are gone: "0.000010" is printed as 0.00001.
const std::string kReport =
    "8 symbols\n"
    "SOLUSDT tick 0.01 step 1 min 1\n"
    "1000PEPEUSDT tick 0.0000001 step 1 min 1000\n"
    "BTCUSDT tick 0.1 step 0.001 min 0.001\n"
    "DOGEUSDT tick 0.00001 step 1 min 1\n"
    "ETHUSDT tick 0.01 step 0.001 min 0.001\n";

// The Binance USD-M REST base points at a plain-HTTP fake on this machine, with no proxies.
class BnsymsModeTest : public TempHomeTest {
  protected:
    void SetUp() override {
        // The key is the built-in base address and the value is its replacement. The server is a
        // member, so it already exists and has its port when this runs.
        ASSERT_TRUE(
            set_endpoint_overrides({{std::string(endpoint_row(Endpoint::BinanceUsdmRest).base), fake()}}));
        install_proxy_registry({});
    }
    // The overrides outlive the fixture object, so without this a later test in the same process
    // would be sent to a server that is gone.
    void TearDown() override { clear_endpoint_overrides(); }

    std::string fake() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }

    // The handler keeps its own copy of the response and gives it for any request, whatever the
    // path. That is why the first test checks the method and target itself.
    void serve(FakeResponse response) {
        server_.set_handler([response](const RecordedRequest&) { return response; });
    }

    // The exit status must be 0 even when the load fails, since the failure cases run through here
    // too. EXPECT is used because ASSERT cannot return from a function that has a result.
    std::string run_mode() {
        Runtime rt{2};
        testing::internal::CaptureStdout();
        const std::vector<std::string> args = {"--bnsyms"};
        EXPECT_EQ(bnsyms_mode(rt, args), 0);
        return testing::internal::GetCapturedStdout();
    }

    FakeHttpServer server_;
};

TEST_F(BnsymsModeTest, PrintsTheCountAndTheWatchedSymbolsInListOrder) {
    serve(FakeResponse{.body = kList});
    EXPECT_EQ(run_mode(), kReport);
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/fapi/v1/exchangeInfo");
}

TEST_F(BnsymsModeTest, AFailedLoadPrintsOnlyTheErrorLine) {
    struct Case {
        const char* name;
        FakeResponse response;
        std::string out;  // empty: any one "ERROR " line
    };
    // Both HTTP replies carry an error status, yet the expected message follows the body: JSON
    // without a symbol list gives "no symbols", and other text gives the parser's error. Asking
    // parse_json for that error keeps the test valid if its wording changes.
    const Case cases[] = {
        {"error reply",
         {.status = 418, .body = R"({"code":-1003,"msg":"banned"})"},
         "ERROR exchangeInfo: no symbols\n"},
        {"not JSON",
         {.status = 502, .body = "Bad Gateway"},
         "ERROR " + parse_json("Bad Gateway").error().text + "\n"},
        {"connection dropped", {.fault = FakeResponse::Fault::CloseWithoutAnswer}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.response);
        const std::string out = run_mode();
        if (c.out.empty()) {
            // The wording of a connection error is left open, so only its shape is checked: the
            // prefix, and a first newline that is also the last character.
            EXPECT_EQ(out.rfind("ERROR ", 0), 0u) << out;
            EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
        } else {
            EXPECT_EQ(out, c.out);
        }
    }
}

TEST_F(BnsymsModeTest, TheOptionRunsTheModeFromMain) {
    clear_endpoint_overrides();  // main reads them from the data folder itself
    std::filesystem::create_directories(temp_home().data_folder());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before main reads it. The folder must exist first, because opening a file does not create
    // it.
    std::ofstream(temp_home().data_folder() / "endpoints.json")
        << R"({")" << endpoint_row(Endpoint::BinanceUsdmRest).base << R"(":")" << fake() << R"("})";
    serve(FakeResponse{.body = kList});
    std::string arg0 = "dudovevo", arg1 = "--bnsyms";
    // The null pointer ends the array as main expects and is not part of the count of 2.
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    testing::internal::CaptureStdout();
    const int status = dudovevo_main(2, argv);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kReport);
    EXPECT_EQ(status, 0);
}

// The minimum is a double, while tick and step are text, so only the minimum needs formatting. It
// must come out without an exponent or needless decimals: 1e-8 as 0.00000001, and 1.0 as 1.
TEST(BnsymsReportTest, WritesMinimumsInPlainForm) {
    struct Case {
        double min;
        const char* text;
    };
    const Case cases[] = {
        {1.0, "1"},
        {0.001, "0.001"},
        {1e-8, "0.00000001"},
        {65000.1, "65000.1"},
        {1e17, "100000000000000000"},
        {0.0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VenueInstrument row;
        // The symbol has to be a watched one, or the report would contain only the count line.
        row.symbol = "BTCUSDT";
        row.tick = "0.1";
        row.step = "0.001";
        row.min_qty = c.min;
        const std::vector<VenueInstrument> rows = {row};
        EXPECT_EQ(bnsyms_report(rows),
                  std::string("1 symbols\nBTCUSDT tick 0.1 step 0.001 min ") + c.text + "\n");
    }
}

TEST(BnsymsReportTest, AnEmptyListPrintsOnlyTheCount) {
    EXPECT_EQ(bnsyms_report(std::vector<VenueInstrument>{}), "0 symbols\n");
}

}  // namespace
}  // namespace dudovevo
