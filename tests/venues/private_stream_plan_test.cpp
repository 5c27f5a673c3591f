/*
 * Checks how each venue's private stream is opened: the URL, extra handshake headers, the messages
 * to send in order, and the ping period. Keys, time and nonce are passed in as arguments, which
 * makes signatures repeatable and lets them be compared with fixed text. One table covers the
 * complete plans; the tests after it look closer at the Gate signature, ping texts, listen-key
 * requests and replies, and the endpoint that KuCoin hands out. Replies are built in memory, so no
 * test needs a network.
 */
#include "venues/private_stream_plan.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <functional>
#include <string>
#include <vector>

#include "venues/binance/private_stream.hpp"
#include "venues/bingx/private_stream.hpp"
#include "venues/bitfinex/private_stream.hpp"
#include "venues/bitget/private_stream.hpp"
#include "venues/bitunix/private_stream.hpp"
#include "venues/blofin/private_stream.hpp"
#include "venues/cdc/private_stream.hpp"
#include "venues/gate/private_stream.hpp"
#include "venues/hyperliquid/private_stream.hpp"
#include "venues/kucoin/private_stream.hpp"
#include "venues/mexc/private_stream.hpp"
#include "venues/okx/private_stream.hpp"
#include "venues/weex/private_stream.hpp"

namespace dudovevo {
namespace {

// The signatures below were computed with python3's hmac and hashlib (the Gate one also with
// `openssl dgst -sha512 -hmac secret1`), not by this code.
const SigningKeys kKeys{"key1", "secret1", "pass1"};
// The trailing 123 ms tells the units apart: venues that work in seconds must show 1700000000, the
// others 1700000000123.
constexpr std::int64_t kServerMs = 1700000000123;
// Venues that sign a nonce take it as an argument; a random one would change the signature on each
// run.
constexpr const char* kNonce = "0123456789abcdef0123456789abcdef";

// Builds a reply with just a status and a body, which is all the listen-key cases vary.
HttpResponse reply_of(int status, std::string body) {
    HttpResponse reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// One row of the table: how to build a plan and what it must contain.
struct PlanCase {
    const char* venue;
    // Kept as a function so that the plan is built inside the running test, under its venue's
    // trace, and not while globals are being initialised.
    std::function<PrivateStreamPlan()> plan;
    const char* url;
    WsHeaders headers;
    // Order counts: where a login and subscriptions are both sent, the login comes first.
    std::vector<std::string> messages;
    // In seconds; nullopt means that the plan asks for no periodic ping.
    std::optional<std::uint64_t> ping_period_s;
};

// Credentials travel in different ways. Most venues sign a login message, Gate signs each
// subscription, WEEX puts key and signature into the headers, and BingX and Binance carry a listen
// key in the URL and send no messages at all. The MEXC and Bitfinex plans consist of the login
// alone, with no subscribe message. Bitfinex takes its nonce directly, 1700000000124000, in place
// of the server time.
const PlanCase kPlans[] = {
    {"cdc_perp",
     [] { return cdc::private_stream_plan(kKeys, kServerMs); },
     "wss://stream.crypto.com/exchange/v1/user",
     {},
     {R"({"api_key":"key1","id":1,"method":"public/auth","nonce":1700000000123,"sig":"8f77e581b97da004770c13a749705a8ef24ed8fd971d8cb1ae16e6d4b3929c2b"})",
      R"({"id":2,"method":"subscribe","nonce":1700000000123,"params":{"channels":["user.order","user.positions"]}})"},
     std::nullopt},
    {"okx_swap",
     [] { return okx::private_stream_plan(kKeys, kServerMs); },
     "wss://ws.okx.com:443/ws/v5/private",
     {},
     {R"({"args":[{"apiKey":"key1","passphrase":"pass1","sign":"JMNIBQRZBUFhqvNo4iCvHzXLzJjiu+AQySYoLORtBq8=","timestamp":"1700000000"}],"op":"login"})",
      R"({"args":[{"channel":"orders","instType":"SWAP"},{"channel":"positions","instType":"SWAP"}],"op":"subscribe"})"},
     25},
    {"bitget_usdt",
     [] { return bitget::private_stream_plan(kKeys, kServerMs); },
     "wss://ws.bitget.com/v2/ws/private",
     {},
     {R"({"args":[{"apiKey":"key1","passphrase":"pass1","sign":"PilRoXcFkCf8WCJUi2z7vBYBw8evoEu4BOQ4+GOCYAo=","timestamp":"1700000000"}],"op":"login"})",
      R"({"args":[{"channel":"orders","instId":"default","instType":"USDT-FUTURES"},{"channel":"positions","instId":"default","instType":"USDT-FUTURES"}],"op":"subscribe"})"},
     25},
    {"blofin_usdt",
     [] { return blofin::private_stream_plan(kKeys, kServerMs, kNonce); },
     "wss://openapi.blofin.com/ws/private",
     {},
     {R"({"args":[{"apiKey":"key1","nonce":"0123456789abcdef0123456789abcdef","passphrase":"pass1","sign":"ZmM1MThlNTU2NjM5OGViYWI5ZDFkZTMxNDNhNTZhMjVmNmI3YjhmOGZkZWIyNTZkNTE0NzliZjdlZjM4NmFlMw==","timestamp":"1700000000123"}],"op":"login"})",
      R"({"args":[{"channel":"orders"},{"channel":"positions"}],"op":"subscribe"})"},
     25},
    {"bitunix_usdt",
     [] { return bitunix::private_stream_plan(kKeys, kServerMs, kNonce); },
     "wss://fapi.bitunix.com/private/",
     {},
     {R"({"args":[{"apiKey":"key1","nonce":"0123456789abcdef0123456789abcdef","sign":"dae1f8fa4fed7a68800e17ae0b3cf499a759f256a96a63aba266a450ec7079cf","timestamp":1700000000}],"op":"login"})",
      R"({"args":[{"ch":"order"},{"ch":"position"}],"op":"subscribe"})"},
     20},
    {"mexc_usdt",
     [] { return mexc::private_stream_plan(kKeys, kServerMs); },
     "wss://contract.mexc.com/edge",
     {},
     {R"({"method":"login","param":{"apiKey":"key1","reqTime":"1700000000123","signature":"493bc1bd5227f79348e3b671e91e3831975b9cf4a8f8e65e299e67f6fb79f998"}})"},
     15},
    {"bitfinex_perp",
     [] { return bitfinex::private_stream_plan(kKeys, 1700000000124000); },
     "wss://api.bitfinex.com/ws/2",
     {},
     {R"({"apiKey":"key1","authNonce":"1700000000124000","authPayload":"AUTH1700000000124000","authSig":"4845d962f60da6a33e9086a28fdaeda3e9d81ff7b618e1b344272095ec2ab37b4230fd2e2e270020a2369a6a26889b51","event":"auth"})"},
     30},
    {"gate_usdt",
     [] { return gate::private_stream_plan(kKeys, kServerMs, "u42"); },
     "wss://fx-ws.gateio.ws/v4/ws/usdt",
     {},
     {R"({"auth":{"KEY":"key1","SIGN":"6a8e40dbb656ee9d6b9689e1b92bb9190f03fca89ac116df4db49cd8ecacf3a3c0274980a7955a41a072c25402a328a3b98fb65555ae8e6d0b3e37c45bd250a5","method":"api_key"},"channel":"futures.orders","event":"subscribe","payload":["u42","!all"],"time":1700000000})",
      R"({"auth":{"KEY":"key1","SIGN":"c29bd7c3a229c750b5044f4172c7485a1dcc0bcb947a21b9570d8973fc4f341b33b2556db0f68d20f6713a3b7c66f5eafe97e2ec488c1fd93dfc3680d2ca9e7f","method":"api_key"},"channel":"futures.positions","event":"subscribe","payload":["u42","!all"],"time":1700000000})"},
     20},
    {"hyperliquid",
     [] {
         // Only the first key field is used, as the user's address, and it is sent in lower case:
         // 0xAbCdEF0123 becomes 0xabcdef0123. Nothing is signed, so the other two fields can stay
         // empty.
         return hyperliquid::private_stream_plan(SigningKeys{"0xAbCdEF0123", "", ""});
     },
     "wss://api.hyperliquid.xyz/ws",
     {},
     {R"({"method":"subscribe","subscription":{"type":"orderUpdates","user":"0xabcdef0123"}})",
      R"({"method":"subscribe","subscription":{"type":"userFills","user":"0xabcdef0123"}})"},
     30},
    {"weex_usdt",
     [] { return weex::private_stream_plan(kKeys, kServerMs); },
     "wss://ws-contract.weex.com/v3/ws/private",
     {{"ACCESS-KEY", "key1"},
      {"ACCESS-PASSPHRASE", "pass1"},
      {"ACCESS-TIMESTAMP", "1700000000123"},
      {"ACCESS-SIGN", "9oUKX92n10wl43A5aEHl4JOvHQAO9oKb0IzG0l1qjXA="}},
     {R"({"id":1,"method":"SUBSCRIBE","params":["orders"]})",
      R"({"id":2,"method":"SUBSCRIBE","params":["positions"]})"},
     std::nullopt},
    {"bingx_swap",
     [] { return *bingx::private_stream_plan(reply_of(200, R"({"listenKey":"lk1"})")); },
     "wss://open-api-swap.bingx.com/swap-market?listenKey=lk1",
     {},
     {},
     std::nullopt},
    {"binance_coinm",
     [] { return *binance::coinm_private_stream_plan(reply_of(200, R"({"listenKey":"ck1"})")); },
     "wss://dstream.binance.com/ws/ck1",
     {},
     {},
     1800},
    {"kucoin_usdt",
     [] {
         // The token holds characters with a meaning in URLs, so it must be percent-encoded:
         // "t/k+n" becomes t%2Fk%2Bn. A bare + in a query is often read as a space. The
         // pingInterval is in milliseconds, so 18000 gives a period of 18 seconds.
         const auto data = boost::json::parse(
             R"({"token":"t/k+n","instanceServers":[{"endpoint":"wss://ws-api-futures.kucoin.com/","pingInterval":18000}]})");
         // The second argument ends up as connectId, and the third names the domain the endpoint
         // must belong to. The result is dereferenced unchecked, so this row relies on the plan
         // being accepted.
         return *kucoin::private_stream_plan(data, 1700000000100, "kucoin.com");
     },
     "wss://ws-api-futures.kucoin.com/?token=t%2Fk%2Bn&connectId=1700000000100",
     {},
     {R"({"id":"1","privateChannel":true,"response":true,"topic":"/contractMarket/tradeOrders","type":"subscribe"})",
      R"({"id":"2","privateChannel":true,"response":true,"topic":"/contract/positionAll","type":"subscribe"})"},
     18},
};

TEST(PrivateStreamPlanTest, EveryVenueConnectsSignsAndSubscribesAsItsApiSays) {
    for (const PlanCase& c : kPlans) {
        SCOPED_TRACE(c.venue);
        const PrivateStreamPlan plan = c.plan();
        EXPECT_EQ(plan.url, c.url);
        EXPECT_EQ(plan.extra_headers, c.headers);
        // Whole lists are compared, so a missing, extra or reordered message fails as well as a
        // changed one.
        EXPECT_EQ(plan.messages, c.messages);
        EXPECT_EQ(plan.ping_period_s, c.ping_period_s);
    }
}

TEST(PrivateStreamPlanTest, GateSignsTheChannelEventAndSecond) {
    // Signed text: channel=futures.orders&event=subscribe&time=1700000000.
    const std::string sign =
        "6a8e40dbb656ee9d6b9689e1b92bb9190f03fca89ac116df4db49cd8ecacf3a3c0274980a7955a41a072c25402a328a3b98f"
        "b65555"
        "ae8e6d0b3e37c45bd250a5";
    // This function takes seconds, while the plan function takes milliseconds. The user id is no
    // part of the signed text, so the same signature is expected here with "u42" and below with an
    // empty id; only the payload differs.
    EXPECT_EQ(
        gate::gate_private_subscribe_message(kKeys, 1700000000, "u42", "futures.orders"),
        R"({"auth":{"KEY":"key1","SIGN":")" + sign +
            R"(","method":"api_key"},"channel":"futures.orders","event":"subscribe","payload":["u42","!all"],"time":1700000000})");
    // Before the key check stored the user id the payload starts with the empty text.
    EXPECT_EQ(
        gate::gate_private_subscribe_message(kKeys, 1700000000, "", "futures.orders"),
        R"({"auth":{"KEY":"key1","SIGN":")" + sign +
            R"(","method":"api_key"},"channel":"futures.orders","event":"subscribe","payload":["","!all"],"time":1700000000})");
}

TEST(PrivateStreamPlanTest, PingsCarryTheLocalSecondsOfTheirTick) {
    // Milliseconds are cut off, not rounded: 999 ms still belongs to second 1700000000, and one
    // millisecond later the next second begins.
    EXPECT_EQ(gate::private_ping(1700000000999), R"({"channel":"futures.ping","time":1700000000})");
    EXPECT_EQ(gate::private_ping(1700000001000), R"({"channel":"futures.ping","time":1700000001})");
    EXPECT_EQ(bitunix::private_ping(1700000000999), R"({"op":"ping","ping":1700000000})");
    // The pings from here on carry no time, so they take no argument.
    EXPECT_EQ(mexc::private_ping(), R"({"method":"ping"})");
    EXPECT_EQ(bitfinex::private_ping(), R"({"event":"ping"})");
    EXPECT_EQ(hyperliquid::private_ping(), R"({"method":"ping"})");
    EXPECT_EQ(kucoin::private_ping(), R"({"id":"ping","type":"ping"})");
    // OKX expects the bare word and not a JSON object.
    EXPECT_EQ(okx::kPrivatePing, "ping");
}

TEST(PrivateStreamPlanTest, ListenKeyRequestsCarryOnlyTheKeyHeader) {
    const HttpRequest bingx = bingx::listen_key_request("key1");
    EXPECT_EQ(bingx.method, "POST");
    EXPECT_EQ(bingx.url, "https://open-api.bingx.com/openApi/user/auth/userDataStream");
    // The whole header list is compared, so a signature or any other added header would fail the
    // test.
    EXPECT_EQ(bingx.headers, (HttpHeaders{{"X-BX-APIKEY", "key1"}}));
    EXPECT_TRUE(bingx.body.empty());
    // The method is an argument here because the same URL serves several: on Binance, POST creates
    // a listen key and PUT extends its life.
    const HttpRequest put = binance::coinm_listen_key_request("key1", "PUT");
    EXPECT_EQ(put.method, "PUT");
    EXPECT_EQ(put.url, "https://dapi.binance.com/dapi/v1/listenKey");
    EXPECT_EQ(put.headers, (HttpHeaders{{"X-MBX-APIKEY", "key1"}}));
}

TEST(PrivateStreamPlanTest, ListenKeyRepliesAsTheVenuesGiveThem) {
    // `coinm` picks the parser, since the two venues differ: BingX also accepts the key under
    // `data`, Binance COIN-M only at the top level. A key that is a number is refused, not turned
    // into text. With a status other than 200 the error quotes the status and the raw body.
    const struct {
        const char* name;
        bool coinm;
        int status;
        const char* body;
        // Null means that only the failure is checked and not its wording.
        const char* url_or_error;
    } cases[] = {
        {"bingx key under data", false, 200, R"({"data":{"listenKey":"lk2"}})",
         "wss://open-api-swap.bingx.com/swap-market?listenKey=lk2"},
        {"bingx without a key", false, 200, R"({"code":0})", "no listenKey"},
        {"bingx numeric key", false, 200, R"({"listenKey":5})", "no listenKey"},
        {"bingx refusal", false, 401, R"({"code":100413,"msg":"bad key"})",
         R"(HTTP 401: {"code":100413,"msg":"bad key"})"},
        {"coinm key only at the top", true, 200, R"({"data":{"listenKey":"x"}})", "no listenKey"},
        {"coinm not json", true, 200, "oops", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResponse reply = reply_of(c.status, c.body);
        const auto plan =
            c.coinm ? binance::coinm_private_stream_plan(reply) : bingx::private_stream_plan(reply);
        // The branch follows the actual result, not an expected one. If a case meant to fail
        // succeeds, its URL is compared with the error text, and the mismatch still fails the
        // test.
        if (c.url_or_error == nullptr) {
            EXPECT_FALSE(plan);
        } else if (plan) {
            EXPECT_EQ(plan->url, c.url_or_error);
        } else {
            EXPECT_EQ(plan.error().text, c.url_or_error);
        }
    }
}

TEST(PrivateStreamPlanTest, KucoinTakesOnlyItsOwnSecureHostsAndPingInterval) {
    const struct {
        const char* data;
        const char* domain;
        const char* url_or_error;
        // Expected ping period in seconds, where 0 marks a case that must be refused. An interval
        // of 3000 ms would be 3 seconds but is raised to 5; a negative, absent or text interval
        // falls back to 18.
        std::uint64_t period;
    } cases[] = {
        {R"({"token":"t","instanceServers":[{"endpoint":"wss://x.kucoin.com/e","pingInterval":3000}]})",
         "kucoin.com", "wss://x.kucoin.com/e?token=t&connectId=5", 5},
        {R"({"token":"t","instanceServers":[{"endpoint":"wss://KuCoin.com:443","pingInterval":-1}]})",
         "kucoin.com", "wss://KuCoin.com:443?token=t&connectId=5", 18},
        {R"({"token":"t","instanceServers":[{"endpoint":"wss://kucoin.com"}]})", "kucoin.com",
         "wss://kucoin.com?token=t&connectId=5", 18},
        {R"({"token":"t","instanceServers":[{"endpoint":"wss://kucoin.com","pingInterval":"18000"}]})",
         "kucoin.com", "wss://kucoin.com?token=t&connectId=5", 18},
        {R"({"token":"t","instanceServers":[{"endpoint":"ws://x.kucoin.com/e"}]})", "kucoin.com",
         "endpoint not allowed", 0},
        {R"({"token":"t","instanceServers":[{"endpoint":"wss://evil.example/e"}]})", "kucoin.com",
         "endpoint not allowed", 0},
        {R"({"token":"t","instanceServers":[{"endpoint":"wss://x.kucoin.com.evil.example/e"}]})",
         "kucoin.com", "endpoint not allowed", 0},
        {R"({"token":"t","instanceServers":[{"endpoint":"wss://evilkucoin.com/e"}]})", "kucoin.com",
         "endpoint not allowed", 0},
        {R"({"token":"t","instanceServers":[{"endpoint":"wss://kucoin.com@evil.example/e"}]})", "kucoin.com",
         "endpoint not allowed", 0},
        {R"({"token":"t","instanceServers":[]})", "kucoin.com", "endpoint not allowed", 0},
        {R"({"token":"t","instanceServers":[{"endpoint":"wss://127.0.0.1:4443/e"}]})", "127.0.0.1",
         "wss://127.0.0.1:4443/e?token=t&connectId=5", 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const auto plan = kucoin::private_stream_plan(boost::json::parse(c.data), 5, c.domain);
        // ASSERT guards the reads that follow, as a result holds either a plan or an error. A
        // failed ASSERT leaves the whole test, so later rows do not run.
        if (c.period == 0) {
            ASSERT_FALSE(plan);
            EXPECT_EQ(plan.error().text, c.url_or_error);
        } else {
            ASSERT_TRUE(plan) << plan.error().text;
            EXPECT_EQ(plan->url, c.url_or_error);
            EXPECT_EQ(plan->ping_period_s, c.period);
        }
    }
}

}  // namespace
}  // namespace dudovevo
