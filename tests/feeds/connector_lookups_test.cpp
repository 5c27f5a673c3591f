/*
 * Checks the HTTP lookups that some venues need before a feed can connect, and the connectors
 * built from their answers. A typical test gives a loopback server a canned reply, runs the lookup
 * coroutine to its end on the fixture's runtime, then compares the result and the requests the
 * server recorded. The earlier tests call the lookups directly, with malformed replies as well as
 * good ones. The later ones go through market_connector, where the looked-up value ends up in a
 * URL or a subscribe text. The reply has to be set before the lookup runs.
 */
#include <gtest/gtest.h>

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "feeds/feed_fixture.hpp"
#include "support/fake_http_server.hpp"
#include "venues/dispatch/market_connector.hpp"
#include "venues/hyperliquid/market.hpp"
#include "venues/kucoin/market.hpp"
#include "venues/lighter/market.hpp"
#include "venues/venue_print.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;

// Turns a coroutine that returns a value into one that returns nothing, by leaving the result in
// `out`. The pointer must stay valid until the coroutine ends; run() keeps the optional on its own
// stack and waits.
template <class T>
asio::awaitable<void> store(asio::awaitable<Result<T>> work, std::optional<Result<T>>* out) {
    out->emplace(co_await std::move(work));
}

// An empty string counts as a failure, so a URL that stops right after "connectId=" does not pass.
bool all_digits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// "{endpoint}?token={token}&connectId=" followed by a millisecond count.
void expect_kucoin_url(const std::string& url, const std::string& prefix) {
    // Must stop here on a mismatch: substr below throws when the URL is shorter than the prefix.
    // The ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_TRUE(url.starts_with(prefix)) << url;
    EXPECT_TRUE(all_digits(std::string_view(url).substr(prefix.size()))) << url;
}

// The digits that follow `marker` in `text`, as a number; -1 when there are none.
std::int64_t number_after(std::string_view text, std::string_view marker) {
    const auto at = text.find(marker);
    if (at == std::string_view::npos) return -1;
    const auto digits = text.substr(at + marker.size());
    // When the digits run to the end of the text, `end` is npos and substr takes all the rest. A
    // minus sign is no digit, so "-5" after the marker gives an empty number and -1, which lies
    // below any clock reading the tests compare with.
    const auto end = digits.find_first_not_of("0123456789");
    const auto number = digits.substr(0, end);
    return number.empty() ? -1 : std::stoll(std::string(number));
}

// The argument is pasted in as a whole member and must bring its own trailing comma, as in
// "pingInterval":18000, while an empty string leaves the member out. The second server has another
// endpoint and an interval of 1000, so a lookup that read the wrong entry would show in the URL or
// the period.
std::string kucoin_reply(const std::string& ping_interval_member) {
    return R"({"code":"200000","data":{"token":"tok","instanceServers":[{"endpoint":"wss://ws.test/endpoint",)" +
           ping_interval_member +
           R"("protocol":"websocket"},{"endpoint":"wss://second.test","pingInterval":1000}]}})";
}

// Universe entries name their pair by coin id; the display name comes from the base token.
constexpr const char* kHlSpotReply = R"([{"tokens":[{"name":"USDC","index":0,"szDecimals":8},
    {"name":"PURR","index":1,"szDecimals":0},{"name":"HYPE","index":150,"szDecimals":2}],
    "universe":[{"name":"PURR/USDC","tokens":[1,0]},{"name":"@107","tokens":[150,0]},
    {"name":"@200","tokens":[150,0]}]}])";

// KuCoin futures and spot on two fakes so a test sees which base was asked; Lighter and HyperLiquid on
// the first.
class ConnectorLookupsTest : public ::testing::Test {
  protected:
    // Blocks the test thread until the lookup is done, so the tests read like plain calls. If the
    // work ends without storing a result, the caller gets an error rather than a dereference of an
    // empty optional.
    template <class T>
    Result<T> run(asio::awaitable<Result<T>> work) {
        std::optional<Result<T>> out;
        run_until_complete(runtime_, "lookup", store(std::move(work), &out));
        return out ? std::move(*out) : Result<T>(Error{"the lookup did not finish"});
    }

    // The handler holds its own copies of body and status, since it is called after this function
    // has returned. Calling this again replaces the reply, which is how the table tests move from
    // case to case.
    void serve(FakeHttpServer& server, std::string body, int status = 200) {
        server.set_handler(
            [body, status](const RecordedRequest&) { return FakeResponse{.status = status, .body = body}; });
    }

    // The servers are declared before endpoints_ because its initialiser reads their ports.
    // GoogleTest builds a new fixture for each test, so the recorded requests start out empty.
    FakeHttpServer server_;
    FakeHttpServer spot_server_;
    ScopedEndpoints endpoints_{{{Endpoint::KucoinFuturesRest, loopback_http(server_.port())},
                                {Endpoint::KucoinSpotRest, loopback_http(spot_server_.port())},
                                {Endpoint::LighterRest, loopback_http(server_.port())},
                                {Endpoint::HyperliquidApi, loopback_http(server_.port())}}};
    // Declared last and so destroyed first: the runtime is gone before the overrides are cleared
    // and the servers close.
    Runtime runtime_{2};
};

TEST_F(ConnectorLookupsTest, KucoinPostsWithoutBodyToTheVenuesBase) {
    struct Case {
        VenueId venue_id;
        bool spot;
    };
    // Each case asks a different server, so the one asked has exactly one request at the end of
    // its round.
    for (const Case c : {Case{VenueId::KucoinUsdt, false}, Case{VenueId::KucoinSpot, true}}) {
        SCOPED_TRACE(c.venue_id);
        FakeHttpServer& asked = c.spot ? spot_server_ : server_;
        FakeHttpServer& other = c.spot ? server_ : spot_server_;
        // In the second round the other server already holds the request from the first, so its
        // count is compared with this reading and not with zero.
        const auto before_other = other.requests().size();
        serve(asked, kucoin_reply(R"("pingInterval":18000,)"));
        // Clock readings on both sides of the call bound the connect id, whatever the time is when
        // the test runs.
        const std::int64_t before = now_ms();
        const auto token = run(kucoin::token_lookup(c.venue_id));
        const std::int64_t after = now_ms();
        ASSERT_TRUE(token) << token.error().text;
        expect_kucoin_url(token->kucoin_url, "wss://ws.test/endpoint?token=tok&connectId=");
        const std::int64_t connect_id = number_after(token->kucoin_url, "&connectId=");
        EXPECT_GE(connect_id, before);  // milliseconds, not seconds
        EXPECT_LE(connect_id, after);
        EXPECT_EQ(token->kucoin_ping_every_secs, 18u);

        const auto requests = asked.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].target, "/api/v1/bullet-public");
        EXPECT_EQ(requests[0].body, "");
        EXPECT_EQ(other.requests().size(), before_other);
    }
}

TEST_F(ConnectorLookupsTest, KucoinPingPeriodFromTheFirstServer) {
    struct Case {
        const char* member;
        std::uint64_t secs;
    };
    // Whole milliseconds are cut down to seconds and then raised to at least 5: 6500 gives 6,
    // while 3000 gives 3 and so 5. A member that is missing or is not a non-negative integer gives
    // 18, so "6500" in quotes does not count as 6500.
    const Case cases[] = {
        {R"("pingInterval":18000,)", 18},
        {R"("pingInterval":3000,)", 5},
        {R"("pingInterval":6500,)", 6},
        {R"("pingInterval":5000,)", 5},
        {R"("pingInterval":0,)", 5},
        {R"("pingInterval":120000,)", 120},
        {"", 18},
        {R"("pingInterval":-1000,)", 18},
        {R"("pingInterval":6500.5,)", 18},
        {R"("pingInterval":"6500",)", 18},
        {R"("pingInterval":null,)", 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        serve(server_, kucoin_reply(c.member));
        const auto token = run(kucoin::token_lookup(VenueId::KucoinUsdt));
        ASSERT_TRUE(token) << token.error().text;
        EXPECT_EQ(token->kucoin_ping_every_secs, c.secs);
    }
}

// Not an error: the URL cannot be connected and the feed's attempt fails there.
TEST_F(ConnectorLookupsTest, KucoinReplyWithoutServersOrTokenStillGivesAUrl) {
    struct Case {
        const char* body;
        const char* url_prefix;
        int status;
    };
    // Parts that are missing or of the wrong type become empty text: the token 7 is a number, so
    // the URL has "token=" with nothing after it. The 429 case shows that a JSON body is accepted
    // whatever that status says.
    const Case cases[] = {
        {R"({"data":{"token":"tok","instanceServers":[]}})", "?token=tok&connectId=", 200},
        {R"({"data":{"token":"tok","instanceServers":{}}})", "?token=tok&connectId=", 200},
        {R"({"data":{"token":7,"instanceServers":[{"endpoint":"wss://e.test","pingInterval":9000}]}})",
         "wss://e.test?token=&connectId=", 200},
        {R"({"code":"400100","msg":"too many requests"})", "?token=&connectId=", 429},
        {"[1,2]", "?token=&connectId=", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        serve(server_, c.body, c.status);
        const auto token = run(kucoin::token_lookup(VenueId::KucoinUsdt));
        ASSERT_TRUE(token) << token.error().text;
        expect_kucoin_url(token->kucoin_url, c.url_prefix);
        // The one body with a server entry has an interval of 9000, hence 9; the others have none
        // to read and get 18.
        if (std::string_view(c.url_prefix).starts_with("wss://")) {
            EXPECT_EQ(token->kucoin_ping_every_secs, 9u);
        } else {
            EXPECT_EQ(token->kucoin_ping_every_secs, 18u);
        }
    }
}

TEST_F(ConnectorLookupsTest, KucoinBodyThatIsNotJsonIsAnError) {
    serve(server_, "<html><body>502 Bad Gateway</body></html>", 502);
    const auto token = run(kucoin::token_lookup(VenueId::KucoinUsdt));
    ASSERT_FALSE(token);
    // The error must quote the start of the body, so that whoever reads it sees what the venue
    // answered.
    EXPECT_NE(token.error().text.find("<html><body>502 Bad Gateway"), std::string::npos)
        << token.error().text;
}

TEST_F(ConnectorLookupsTest, KucoinTransportFailureIsAnError) {
    // The connection closes with no response at all, so there is no body to quote and only the
    // failure itself is checked.
    server_.set_handler([](const RecordedRequest&) {
        return FakeResponse{.fault = FakeResponse::Fault::CloseWithoutAnswer};
    });
    const auto token = run(kucoin::token_lookup(VenueId::KucoinUsdt));
    EXPECT_FALSE(token);
}

TEST_F(ConnectorLookupsTest, LighterTakesTheFirstPerpOfTheSymbol) {
    struct Case {
        const char* name;
        const char* body;
        std::optional<std::uint64_t> market_id;  // none: "unknown market"
    };
    // The first entry whose symbol and market_type both match exactly decides, even when its id is
    // unusable: in "text id" the later entry with id 4 is not taken. Entries that are not objects
    // or lack either field are passed over. 12345678901 does not fit in 32 bits, so a narrower id
    // would show here.
    const Case cases[] = {
        {"spot first", R"({"order_books":[{"symbol":"ETH","market_type":"spot","market_id":2048},
            {"symbol":"ETH","market_type":"perp","market_id":0}]})",
         0},
        {"perp first", R"({"order_books":[{"symbol":"ETH","market_type":"perp","market_id":3},
            {"symbol":"ETH","market_type":"spot","market_id":2048}]})",
         3},
        {"others skipped",
         R"({"order_books":[1,"ETH",null,{"symbol":"BTC","market_type":"perp","market_id":1},
            {"symbol":"eth","market_type":"perp","market_id":5},{"symbol":"ETH","market_type":"PERP","market_id":6},
            {"symbol":"ETH","market_id":8},{"market_type":"perp","market_id":9},
            {"symbol":"ETH","market_type":"perp","market_id":12345678901}]})",
         12345678901u},
        {"text id", R"({"order_books":[{"symbol":"ETH","market_type":"perp","market_id":"3"},
            {"symbol":"ETH","market_type":"perp","market_id":4}]})",
         std::nullopt},
        {"negative id", R"({"order_books":[{"symbol":"ETH","market_type":"perp","market_id":-1},
            {"symbol":"ETH","market_type":"perp","market_id":4}]})",
         std::nullopt},
        {"fractional id", R"({"order_books":[{"symbol":"ETH","market_type":"perp","market_id":1.5}]})",
         std::nullopt},
        {"missing id", R"({"order_books":[{"symbol":"ETH","market_type":"perp"}]})", std::nullopt},
        {"no match", R"({"order_books":[{"symbol":"BTC","market_type":"perp","market_id":1}]})",
         std::nullopt},
        {"no order_books", R"({"code":200})", std::nullopt},
        {"order_books not an array", R"({"order_books":{"symbol":"ETH","market_type":"perp","market_id":1}})",
         std::nullopt},
        {"not an object", R"([{"symbol":"ETH","market_type":"perp","market_id":1}])", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve(server_, c.body);
        const auto id = run(lighter::market_id_lookup("ETH"));
        // Asks whether an id is expected, not whether it is nonzero: market 0 is a real id and
        // takes this branch.
        if (c.market_id) {
            ASSERT_TRUE(id) << id.error().text;
            EXPECT_EQ(*id, *c.market_id);
        } else {
            ASSERT_FALSE(id);
            EXPECT_EQ(id.error().text, "unknown market");
        }
    }
    const auto requests = server_.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/api/v1/orderBooks");
}

// A venue that is down must not look like a symbol that does not exist, so the two errors need
// different texts.
TEST_F(ConnectorLookupsTest, LighterBodyThatIsNotJsonIsNotAnUnknownMarket) {
    serve(server_, "<html>maintenance</html>", 503);
    const auto id = run(lighter::market_id_lookup("ETH"));
    ASSERT_FALSE(id);
    EXPECT_NE(id.error().text, "unknown market");
    EXPECT_NE(id.error().text.find("<html>maintenance</html>"), std::string::npos) << id.error().text;
}

TEST_F(ConnectorLookupsTest, HlSpotCoinByDisplayName) {
    struct Case {
        const char* symbol;
        std::optional<std::string> coin;  // none: "unknown pair"
    };
    // Tokens are found by their "index" member, not their place in the array: HYPE is third but
    // has index 150. The pair [150,0] thus reads HYPE/USDC and gives "@107". Coin ids, other
    // letter case and a bare base name do not match.
    const Case cases[] = {
        {"HYPE/USDC", "@107"},  // the first of two pairs with that name
        {"PURR/USDC", "PURR/USDC"}, {"@107", std::nullopt}, {"hype/usdc", std::nullopt},
        {"HYPE", std::nullopt},     {"", std::nullopt},
    };
    serve(server_, kHlSpotReply);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        const auto coin = run(hyperliquid::spot_coin_lookup(c.symbol));
        if (c.coin) {
            ASSERT_TRUE(coin) << coin.error().text;
            EXPECT_EQ(*coin, *c.coin);
        } else {
            ASSERT_FALSE(coin);
            EXPECT_EQ(coin.error().text, "unknown pair");
        }
    }
}

TEST_F(ConnectorLookupsTest, HlSpotMetaFailureIsNotAnUnknownPair) {
    // With an unreadable reply nothing is known about the pair, so the error must differ from the
    // one for a pair that is not listed.
    serve(server_, "not json", 500);
    const auto coin = run(hyperliquid::spot_coin_lookup("HYPE/USDC"));
    ASSERT_FALSE(coin);
    EXPECT_NE(coin.error().text, "unknown pair");
}

TEST_F(ConnectorLookupsTest, KucoinConnectorUsesTheTokenReply) {
    // 30000 differs from the 18 seconds used when no interval is given, so a period of 30 can only
    // come from this reply.
    serve(spot_server_, kucoin_reply(R"("pingInterval":30000,)"));
    const auto c = run(market_connector(VenueId::KucoinSpot, "BTC-USDT"));
    ASSERT_TRUE(c) << c.error().text;
    expect_kucoin_url(c->url, "wss://ws.test/endpoint?token=tok&connectId=");
    EXPECT_EQ(c->ping_every_secs, 30u);
    EXPECT_EQ(c->ping, R"({"id":"ping","type":"ping"})");
    // The texts are compared whole, so member order, ids and the order of the two subscriptions
    // all count.
    EXPECT_EQ(
        c->subscribe,
        (std::vector<std::string>{
            R"({"id":"1","response":true,"topic":"/spotMarket/level2Depth50:BTC-USDT","type":"subscribe"})",
            R"({"id":"2","response":true,"topic":"/market/match:BTC-USDT","type":"subscribe"})"}));
    const auto requests = spot_server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/api/v1/bullet-public");
}

TEST_F(ConnectorLookupsTest, LighterConnectorUsesTheMarketId) {
    // BTC comes second with id 1, so a connector that took the first entry would subscribe to
    // market 0 and fail below.
    serve(server_, R"({"order_books":[{"symbol":"ETH","market_type":"perp","market_id":0},
        {"symbol":"BTC","market_type":"perp","market_id":1}]})");
    const auto c = run(market_connector(VenueId::LighterPerp, "BTC"));
    ASSERT_TRUE(c) << c.error().text;
    EXPECT_EQ(c->subscribe, (std::vector<std::string>{R"({"channel":"order_book/1","type":"subscribe"})",
                                                      R"({"channel":"trade/1","type":"subscribe"})"}));
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/api/v1/orderBooks");
}

TEST_F(ConnectorLookupsTest, HlSpotConnectorUsesTheCoin) {
    serve(server_, kHlSpotReply);
    const auto c = run(market_connector(VenueId::HlSpot, "HYPE/USDC"));
    ASSERT_TRUE(c) << c.error().text;
    // The subscription carries the coin id, not the display name the caller passed in.
    EXPECT_EQ(c->subscribe, (std::vector<std::string>{
                                R"({"method":"subscribe","subscription":{"coin":"@107","type":"l2Book"}})",
                                R"({"method":"subscribe","subscription":{"coin":"@107","type":"trades"}})"}));
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/info");
}

TEST_F(ConnectorLookupsTest, ConnectorEndsWithTheLookupsError) {
    struct Case {
        VenueId venue_id;
        const char* symbol;
        const char* body;
        const char* error;
    };
    // The second symbol is a coin id present in the reply, yet it fails because the lookup goes by
    // display name.
    const Case cases[] = {
        {VenueId::LighterPerp, "BTC", R"({"order_books":[]})", "unknown market"},
        {VenueId::HlSpot, "@107", kHlSpotReply, "unknown pair"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.venue_id);
        serve(server_, c.body);
        const auto conn = run(market_connector(c.venue_id, c.symbol));
        ASSERT_FALSE(conn);
        // The whole text is compared: the connector hands on the lookup's error with nothing
        // added.
        EXPECT_EQ(conn.error().text, c.error);
    }
}

// The connector is made anew on each attempt: a second call asks the venue again.
TEST_F(ConnectorLookupsTest, EveryConnectorAsksAgain) {
    // One reply serves both calls, so the count of 2 below shows that the token is not kept
    // between them.
    serve(server_, kucoin_reply(R"("pingInterval":18000,)"));
    ASSERT_TRUE(run(market_connector(VenueId::KucoinUsdt, "XBTUSDTM")));
    ASSERT_TRUE(run(market_connector(VenueId::KucoinUsdt, "XBTUSDTM")));
    EXPECT_EQ(server_.requests().size(), 2u);
}

// The time stamps in the texts are the wall clock's, in the unit each venue reads.
TEST_F(ConnectorLookupsTest, ConnectorTimesComeFromTheClock) {
    const std::int64_t before = now_ms();
    const auto apex = run(market_connector(VenueId::ApexUsdt, "BTC-USDT"));
    const auto gate = run(market_connector(VenueId::GateUsdt, "BTC_USDT"));
    const auto cdc = run(market_connector(VenueId::CdcSpot, "BTC_USDT"));
    const std::int64_t after = now_ms();
    ASSERT_TRUE(apex) << apex.error().text;
    ASSERT_TRUE(gate) << gate.error().text;
    ASSERT_TRUE(cdc) << cdc.error().text;

    const std::int64_t apex_ms = number_after(apex->url, "&timestamp=");
    EXPECT_GE(apex_ms, before);
    EXPECT_LE(apex_ms, after);
    // Equality, not a range: the ping repeats the time stamp in the URL, and two separate clock
    // readings could differ by a millisecond.
    EXPECT_EQ(apex->ping, R"({"args":[")" + std::to_string(apex_ms) + R"("],"op":"ping"})");

    ASSERT_TRUE(gate->ping);
    const std::int64_t gate_secs = number_after(*gate->ping, R"("time":)");
    // The bounds are cut to seconds like the value itself. With `before` at 1700000000900 and a
    // stamp of 1700000000, comparing against the uncut time would fail.
    EXPECT_GE(gate_secs, before / 1000);
    EXPECT_LE(gate_secs, after / 1000);
    for (const std::string& text : gate->subscribe) {
        // The subscribe texts must carry the same second as the ping.
        EXPECT_EQ(number_after(text, R"("time":)"), gate_secs) << text;
    }

    ASSERT_EQ(cdc->subscribe.size(), 1u);
    const std::int64_t nonce = number_after(cdc->subscribe[0], R"("nonce":)");
    EXPECT_GE(nonce, before);
    EXPECT_LE(nonce, after);
}

TEST_F(ConnectorLookupsTest, OtherVenuesAskNothing) {
    // These venues need nothing looked up, so their connectors succeed with no reply set.
    for (const VenueId id : {VenueId::OkxSwap, VenueId::Hyperliquid, VenueId::WeexUsdt}) {
        SCOPED_TRACE(id);
        const auto c = run(market_connector(id, "BTC"));
        EXPECT_TRUE(c) << c.error().text;
    }
    // A venue without a connector fails with its own message, and the empty request lists below
    // cover this call too.
    const auto unknown = run(market_connector(VenueId::BinanceUsdm, "BTCUSDT"));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().text, "binance_usdm: no market-data connector");
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_TRUE(spot_server_.requests().empty());
}

}  // namespace
}  // namespace dudovevo
