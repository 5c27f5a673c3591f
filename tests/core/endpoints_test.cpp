/*
 * Checks the table of exchange base addresses and the override map that redirects an origin to
 * another one, such as a local fake server. A map arrives directly through
 * set_endpoint_overrides() or from a JSON file through load_endpoint_overrides(), and both
 * endpoint() and rewrite_url() then answer by it. A map is accepted whole or refused whole. It is
 * state shared by the process, so the fixture clears it around each test.
 */
#include "core/endpoints.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "support/temp_home.hpp"

namespace dudovevo {
namespace {

class EndpointsTest : public TempHomeTest {
  protected:
    void SetUp() override { clear_endpoint_overrides(); }
    // Clearing afterwards as well keeps a redirect from reaching other test suites that run later
    // in the same process.
    void TearDown() override { clear_endpoint_overrides(); }

    // Uses the same path on each call and replaces the old content. The stream is a temporary that
    // closes at the end of its statement, so the text has reached the file before the path is
    // returned.
    std::filesystem::path write_file(const std::string& content) {
        const auto file = temp_home().home() / "endpoints.json";
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }
};

TEST_F(EndpointsTest, EveryRoleHasOneWellFormedBase) {
    std::set<std::string_view> roles;
    std::size_t count = 0;
    // Walks the roles by number instead of listing them. A number without a row comes back with an
    // empty role and ends the loop, so a gap in the table stops the count early and is caught by
    // the comparison after the loop.
    for (;; ++count) {
        const auto e = static_cast<Endpoint>(count);
        const auto row = endpoint_row(e);
        if (row.role.empty()) break;
        SCOPED_TRACE(std::string(row.role));
        EXPECT_TRUE(roles.insert(row.role).second) << "role given twice";
        EXPECT_EQ(endpoint(e), row.base);

        // Each base must be accepted as an override key, and its override must reach endpoint().
        const std::string target =
            row.base.starts_with("ws") ? "wss://stand-in.test" : "https://stand-in.test";
        // The target keeps the kind of protocol of its base, since a stream redirected to an http
        // or https address would be refused.
        ASSERT_TRUE(set_endpoint_overrides({{std::string(row.base), target}}));
        EXPECT_EQ(endpoint(e), target);
        clear_endpoint_overrides();
    }
    // Roles are numbered from 0, so the last number plus one is their count. A role added after
    // IpEcho makes this fail until the new last role is named here.
    EXPECT_EQ(count, static_cast<std::size_t>(Endpoint::IpEcho) + 1) << "a role without a row";
}

TEST_F(EndpointsTest, EndpointFollowsOverrides) {
    EXPECT_EQ(endpoint(Endpoint::BinanceUsdmRest), "https://fapi.binance.com");
    EXPECT_EQ(endpoint(Endpoint::BinanceSpotStream), "wss://stream.binance.com:9443");

    // Another spelling of the same origin counts as the same key.
    ASSERT_TRUE(set_endpoint_overrides({{"HTTPS://FAPI.binance.com:443", "http://127.0.0.1:18080"},
                                        {"wss://stream.binance.com:9443", "ws://127.0.0.1:18081"}}));
    EXPECT_EQ(endpoint(Endpoint::BinanceUsdmRest), "http://127.0.0.1:18080");
    EXPECT_EQ(endpoint(Endpoint::BinanceSpotStream), "ws://127.0.0.1:18081");
    // An origin that the map does not name keeps its own base.
    EXPECT_EQ(endpoint(Endpoint::BinanceSpotRest), "https://api.binance.com");

    clear_endpoint_overrides();
    EXPECT_EQ(endpoint(Endpoint::BinanceUsdmRest), "https://fapi.binance.com");
}

TEST_F(EndpointsTest, RewriteReplacesOnlyAnOverriddenOrigin) {
    EXPECT_EQ(rewrite_url("https://fapi.binance.com/fapi/v1/time"), "https://fapi.binance.com/fapi/v1/time");

    ASSERT_TRUE(set_endpoint_overrides({{"https://fapi.binance.com", "http://127.0.0.1:18080"},
                                        {"wss://fstream.binance.com", "ws://127.0.0.1:18081"},
                                        {"wss://stream.binance.com:9443", "ws://127.0.0.1:18082"}}));
    struct Case {
        const char* url;
        const char* expected;
    };
    const Case cases[] = {
        {"https://fapi.binance.com/fapi/v1/depth?symbol=BTCUSDT&limit=1000",
         "http://127.0.0.1:18080/fapi/v1/depth?symbol=BTCUSDT&limit=1000"},
        {"https://fapi.binance.com", "http://127.0.0.1:18080"},
        {"https://fapi.binance.com?a=1", "http://127.0.0.1:18080?a=1"},
        {"https://fapi.binance.com#top", "http://127.0.0.1:18080#top"},
        {"https://fapi.binance.com:443/fapi/v1/time", "http://127.0.0.1:18080/fapi/v1/time"},
        {"HTTPS://FAPI.Binance.COM/fapi/v1/time", "http://127.0.0.1:18080/fapi/v1/time"},
        {"wss://fstream.binance.com/market/stream?streams=btcusdt@aggTrade",
         "ws://127.0.0.1:18081/market/stream?streams=btcusdt@aggTrade"},
        {"wss://stream.binance.com:9443/stream?streams=btcusdt@depth@100ms",
         "ws://127.0.0.1:18082/stream?streams=btcusdt@depth@100ms"},
        // Another host, port, scheme or a host that only starts like the key: left alone.
        {"https://fapi.binance.com.evil/fapi/v1/time", "https://fapi.binance.com.evil/fapi/v1/time"},
        {"https://fapi.binance.com.evil", "https://fapi.binance.com.evil"},
        {"https://xfapi.binance.com/x", "https://xfapi.binance.com/x"},
        {"https://fapi.binance.com:8443/x", "https://fapi.binance.com:8443/x"},
        {"https://user@fapi.binance.com/x", "https://user@fapi.binance.com/x"},
        {"http://fapi.binance.com/x", "http://fapi.binance.com/x"},
        {"wss://fapi.binance.com/x", "wss://fapi.binance.com/x"},
        {"wss://stream.binance.com/stream", "wss://stream.binance.com/stream"},
        {"https://api.binance.com/api/v3/depth", "https://api.binance.com/api/v3/depth"},
        {"fapi.binance.com/fapi/v1/time", "fapi.binance.com/fapi/v1/time"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(rewrite_url(c.url), c.expected);
    }
}

TEST_F(EndpointsTest, LoadsAGoodFile) {
    const auto file = write_file(R"({"https://fapi.binance.com": "http://127.0.0.1:18080",
                                     "wss://fstream.binance.com": "ws://localhost:18081",
                                     "https://api.bybit.com": "https://bybit-fake.test:8443",
                                     "https://ws-api-futures.kucoin.com": "http://[::1]:18082"})");
    testing::internal::CaptureStderr();
    load_endpoint_overrides(file);
    const auto err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(endpoint(Endpoint::BinanceUsdmRest), "http://127.0.0.1:18080");
    EXPECT_EQ(endpoint(Endpoint::BinanceUsdmStream), "ws://localhost:18081");
    EXPECT_EQ(endpoint(Endpoint::BybitRest), "https://bybit-fake.test:8443");
    // A key outside the table still redirects, for hosts learnt from replies.
    EXPECT_EQ(rewrite_url("https://ws-api-futures.kucoin.com/endpoint"), "http://[::1]:18082/endpoint");
    // Redirected signed traffic is never silent.
    EXPECT_NE(err.find("endpoint override: https://fapi.binance.com -> http://127.0.0.1:18080"),
              std::string::npos)
        << err;
}

TEST_F(EndpointsTest, MissingFileChangesNothingQuietly) {
    // An override is in force beforehand, so that keeping the map can be told apart from clearing
    // it.
    ASSERT_TRUE(set_endpoint_overrides({{"https://fapi.binance.com", "http://127.0.0.1:18080"}}));
    testing::internal::CaptureStderr();
    load_endpoint_overrides(temp_home().home() / "endpoints.json");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(endpoint(Endpoint::BinanceUsdmRest), "http://127.0.0.1:18080");
}

TEST_F(EndpointsTest, EmptyObjectMeansNoOverrides) {
    // In contrast to a missing file, an empty object is a valid map and replaces the one in force,
    // so the redirect set here must disappear.
    ASSERT_TRUE(set_endpoint_overrides({{"https://fapi.binance.com", "http://127.0.0.1:18080"}}));
    testing::internal::CaptureStderr();
    load_endpoint_overrides(write_file("{}"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(endpoint(Endpoint::BinanceUsdmRest), "https://fapi.binance.com");
}

TEST_F(EndpointsTest, BadFileIsReportedAndIgnoredWhole) {
    // Each file also holds a good entry, which must not be applied either.
    const std::string good = R"("https://api.bybit.com": "http://127.0.0.1:18090")";
    struct Case {
        const char* name;
        std::string content;
        // The part of the message that tells which check refused the file, so that a case turned
        // away for an unrelated cause does not pass.
        const char* reason;
    };
    const Case cases[] = {
        {"not JSON", "{" + good + ",", "at line"},
        {"array", R"(["https://fapi.binance.com"])", "not a JSON object"},
        {"text", R"("https://fapi.binance.com")", "not a JSON object"},
        {"number value", "{" + good + R"(, "https://fapi.binance.com": 18080})", "is not a text"},
        {"null value", "{" + good + R"(, "https://fapi.binance.com": null})", "is not a text"},
        {"key with a path", "{" + good + R"(, "https://fapi.binance.com/": "http://127.0.0.1:1"})",
         "is not a base"},
        {"key without scheme", "{" + good + R"(, "fapi.binance.com": "http://127.0.0.1:1"})",
         "is not a base"},
        {"value with a path", "{" + good + R"(, "https://fapi.binance.com": "http://127.0.0.1:1/fapi"})",
         "is not a base"},
        {"value with a query", "{" + good + R"(, "https://fapi.binance.com": "http://127.0.0.1:1?x"})",
         "is not a base"},
        {"empty value", "{" + good + R"(, "https://fapi.binance.com": ""})", "is not a base"},
        {"other scheme", "{" + good + R"(, "https://fapi.binance.com": "ftp://127.0.0.1:21"})",
         "is not a base"},
        {"port zero", "{" + good + R"(, "https://fapi.binance.com": "http://127.0.0.1:0"})", "is not a base"},
        {"port too large", "{" + good + R"(, "https://fapi.binance.com": "http://127.0.0.1:65536"})",
         "is not a base"},
        {"empty port", "{" + good + R"(, "https://fapi.binance.com": "http://127.0.0.1:"})", "is not a base"},
        {"user info", "{" + good + R"(, "https://fapi.binance.com": "https://u:p@fake.test"})",
         "is not a base"},
        {"cleartext off this machine",
         "{" + good + R"(, "https://fapi.binance.com": "http://10.0.0.5:8080"})", "unencrypted"},
        {"cleartext to a look-alike",
         "{" + good + R"(, "https://fapi.binance.com": "http://127.0.0.1.test:1"})", "unencrypted"},
        {"http for a stream", "{" + good + R"(, "wss://fstream.binance.com": "http://127.0.0.1:1"})",
         "same protocol"},
        {"chained", "{" + good + R"(, "http://127.0.0.1:18090": "http://127.0.0.1:18091"})",
         "itself overridden"},
        {"same key twice", "{" + good + R"(, "HTTPS://API.BYBIT.COM:443": "http://127.0.0.1:1"})",
         "given twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = write_file(c.content);
        testing::internal::CaptureStderr();
        load_endpoint_overrides(file);
        const auto err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_NE(err.find("endpoint overrides ignored"), std::string::npos) << err;
        // The first line break must be the last character, which rules out both a second line and
        // a missing end of line. An empty text would pass this comparison, as both sides would
        // then be npos, but the checks above already fail on it.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
        EXPECT_EQ(endpoint(Endpoint::BybitRest), "https://api.bybit.com");
        EXPECT_EQ(endpoint(Endpoint::BinanceUsdmRest), "https://fapi.binance.com");
    }
}

TEST_F(EndpointsTest, UnreadableFileIsReported) {
    const auto folder = temp_home().home() / "endpoints.json";
    // A folder at this path exists but cannot be read as a file, even by root, which sets it apart
    // from the quiet case of a missing file.
    std::filesystem::create_directory(folder);
    testing::internal::CaptureStderr();
    load_endpoint_overrides(folder);
    const auto err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot be read; endpoint overrides ignored"), std::string::npos) << err;
}

TEST_F(EndpointsTest, SetRejectsBadMapsAndKeepsTheOldOne) {
    ASSERT_TRUE(set_endpoint_overrides({{"https://fapi.binance.com", "http://127.0.0.1:18080"}}));
    // The entry is well formed but sends cleartext to another host. The refusal comes back as an
    // error value, and the earlier map must stay in force.
    const auto bad = set_endpoint_overrides({{"https://api.bybit.com", "http://bybit-fake.test"}});
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().text.find("unencrypted"), std::string::npos) << bad.error().text;
    EXPECT_EQ(endpoint(Endpoint::BinanceUsdmRest), "http://127.0.0.1:18080");
}

}  // namespace
}  // namespace dudovevo
