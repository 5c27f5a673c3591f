/*
 * Runs the dispatching calls for private streams against clients whose clock, id source, keys and
 * account id are fixed, so the results can be compared exactly. The fixture wraps the two
 * coroutines in plain calls: it builds a client, runs the coroutine to its end on its own runtime
 * and hands back what was stored. Expected plans come from the venue's own builder, so the first
 * test checks which arguments are passed on; one Gate signature is also held as literal text. The
 * last test covers the KuCoin domain, which depends on process-wide endpoint overrides and not on
 * a client.
 */
#include "venues/dispatch/private_stream_plan.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/endpoints.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "sessions/venue_client.hpp"
#include "venues/bitfinex/private_stream.hpp"
#include "venues/bitunix/private_stream.hpp"
#include "venues/blofin/private_stream.hpp"
#include "venues/cdc/private_stream.hpp"
#include "venues/gate/private_stream.hpp"
#include "venues/hyperliquid/private_stream.hpp"
#include "venues/mexc/private_stream.hpp"
#include "venues/okx/private_stream.hpp"
#include "venues/weex/private_stream.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;

constexpr std::int64_t kLocalMs = 1700000000100;
constexpr std::int64_t kOffsetMs = 23;  // server ms: 1700000000123
constexpr const char* kId = "0123456789abcdef0123456789abcdef";
// Must hold the same three strings as the Credentials in pinned_client: the expected plans are
// signed with these, the dispatched ones with those.
const SigningKeys kKeys{"key1", "secret1", "pass1"};

// Server time is the pinned local clock plus the offset, 1700000000100 + 23 = 1700000000123. The
// offset is not zero so that a plan signed with the local clock would differ from the expected
// one.
std::shared_ptr<VenueClient> pinned_client(VenueId venue) {
    SessionSources sources{[] { return kLocalMs; }, [] { return std::string(kId); }};
    auto client = std::make_shared<VenueClient>(venue, Credentials{"key1", "secret1", "pass1"},
                                                build_http_client(std::nullopt), sources);
    client->server_time_offset_ms = kOffsetMs;
    client->set_login_account_id("u42");
    return client;
}

class DispatchPrivateStreamTest : public ::testing::Test {
  protected:
    // A missing plan is recorded as a failure and replaced by an empty one, so the caller can go
    // on comparing without dereferencing nothing.
    PrivateStreamPlan plan_of(VenueId venue) {
        // Two layers: the outer optional tells whether the coroutine stored anything, the inner
        // Result whether that was a plan or an error.
        std::optional<Result<PrivateStreamPlan>> out;
        run_until_complete(rt_, "plan", plan_into(pinned_client(venue), &out));
        EXPECT_TRUE(out && *out);
        return out && *out ? **out : PrivateStreamPlan{};
    }
    std::optional<std::string> keep_alive_of(VenueId venue) {
        std::optional<std::string> out;
        run_until_complete(rt_, "keep alive", keep_alive_into(pinned_client(venue), &out));
        return out;
    }

    // The client is taken by value so that the coroutine frame keeps it alive across suspensions.
    // The out pointer refers to a local of the caller, which therefore has to wait for completion
    // before returning.
    static asio::awaitable<void> plan_into(std::shared_ptr<VenueClient> c,
                                           std::optional<Result<PrivateStreamPlan>>* out) {
        out->emplace(co_await private_stream_plan(*c));
    }
    static asio::awaitable<void> keep_alive_into(std::shared_ptr<VenueClient> c,
                                                 std::optional<std::string>* out) {
        *out = co_await private_keep_alive(*c);
    }

    Runtime rt_{1};
};

TEST_F(DispatchPrivateStreamTest, EachVenueIsGivenTheClockNonceAndUserIdItSignsWith) {
    using V = VenueId;
    // Being a constant expression, this can be read in the lambdas below without a capture.
    constexpr std::int64_t kServerMs = kLocalMs + kOffsetMs;
    const struct {
        VenueId venue;
        std::function<PrivateStreamPlan()> expected;
    } cases[] = {
        {V::CdcPerp, [] { return cdc::private_stream_plan(kKeys, kServerMs); }},
        {V::OkxSwap, [] { return okx::private_stream_plan(kKeys, kServerMs); }},
        {V::BlofinUsdt, [] { return blofin::private_stream_plan(kKeys, kServerMs, kId); }},
        {V::BitunixUsdt, [] { return bitunix::private_stream_plan(kKeys, kServerMs, kId); }},
        {V::MexcUsdt, [] { return mexc::private_stream_plan(kKeys, kServerMs); }},
        // The first nonce of a client is its server ms.
        {V::BitfinexPerp, [] { return bitfinex::private_stream_plan(kKeys, kServerMs * 1000); }},
        {V::GateUsdt, [] { return gate::private_stream_plan(kKeys, kServerMs, "u42"); }},
        {V::Hyperliquid, [] { return hyperliquid::private_stream_plan(kKeys); }},
        {V::WeexUsdt, [] { return weex::private_stream_plan(kKeys, kServerMs); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(stored_id(c.venue)));
        // A new client is built for each case, so no nonce is carried over and Bitfinex gets its
        // first one, 1700000000123 * 1000.
        const PrivateStreamPlan got = plan_of(c.venue);
        const PrivateStreamPlan want = c.expected();
        EXPECT_EQ(got.url, want.url);
        EXPECT_EQ(got.extra_headers, want.extra_headers);
        EXPECT_EQ(got.messages, want.messages);
        EXPECT_EQ(got.ping_period_s, want.ping_period_s);
    }
    // The Gate second of the server clock, signed as computed independently.
    EXPECT_NE(
        plan_of(V::GateUsdt)
            .messages[0]
            .find(
                R"("SIGN":"6a8e40dbb656ee9d6b9689e1b92bb9190f03fca89ac116df4db49cd8ecacf3a3c0274980a7955a41a072c2540)"),
        std::string::npos);
}

TEST_F(DispatchPrivateStreamTest, EachTickSendsTheVenuesPingOrNothing) {
    using V = VenueId;
    // Pings that carry a time use whole seconds: 1700000000123 ms gives 1700000000. A nullopt row
    // means that the tick sends nothing, which is not the same as an empty string.
    const struct {
        VenueId venue;
        std::optional<std::string> ping;
    } cases[] = {
        {V::OkxSwap, "ping"},
        {V::BitgetUsdt, "ping"},
        {V::BlofinUsdt, "ping"},
        {V::GateUsdt, R"({"channel":"futures.ping","time":1700000000})"},
        {V::BitunixUsdt, R"({"op":"ping","ping":1700000000})"},
        {V::Hyperliquid, R"({"method":"ping"})"},
        {V::BitfinexPerp, R"({"event":"ping"})"},
        {V::MexcUsdt, R"({"method":"ping"})"},
        {V::KucoinUsdt, R"({"id":"ping","type":"ping"})"},
        {V::XtUsdt, R"({"id":"ping","type":"ping"})"},  // no stream of its own: KuCoin's
        {V::CdcPerp, std::nullopt},
        {V::WeexUsdt, std::nullopt},
        {V::BingxSwap, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(stored_id(c.venue)));
        EXPECT_EQ(keep_alive_of(c.venue), c.ping);
    }
}

TEST_F(DispatchPrivateStreamTest, TheKucoinDomainIsThatOfItsFuturesBase) {
    EXPECT_EQ(kucoin_stream_domain(), "kucoin.com");
    // The default base loses its first host label, but an overridden host is returned whole, with
    // only scheme and port removed.
    ASSERT_TRUE(
        set_endpoint_overrides({{"https://api-futures.kucoin.com", "https://futures.test.example:8443"}}));
    EXPECT_EQ(kucoin_stream_domain(), "futures.test.example");
    ASSERT_TRUE(set_endpoint_overrides({{"https://api-futures.kucoin.com", "http://127.0.0.1:9000"}}));
    EXPECT_EQ(kucoin_stream_domain(), "127.0.0.1");
    // Overrides outlive the test body, so they are dropped here to keep later tests in the same
    // process on the default endpoints.
    clear_endpoint_overrides();
}

}  // namespace
}  // namespace dudovevo
