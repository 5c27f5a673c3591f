/*
 * Runs the private account streams of several venues against local fake WebSocket and HTTP servers
 * and checks what goes over the wire. Endpoint overrides send each client to the fakes, scripts
 * decide how the server reacts, and the client's messages are read back afterwards. One group
 * drives a single run to its end and compares its error text; the other starts the repeating task
 * and ends it by abort. Both watch the shared context, where stream events raise the refresh flag
 * and add a status line. Overrides must be set before a run starts, and scripts before the
 * connection that uses them.
 */
#include "trading/venue_private_stream.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/connections.hpp"
#include "core/endpoints.hpp"
#include "core/task.hpp"
#include "support/fake_http_server.hpp"
#include "support/fake_ws_server.hpp"
#include "support/loopback_gzip.hpp"
#include "support/temp_home.hpp"
#include "support/test_ca.hpp"
#include "trading/connect_connection.hpp"

namespace dudovevo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Short stand-ins for the real waits, in the same proportions where a test looks at them.
VenueStreamTimings short_timings() {
    VenueStreamTimings t;
    // One planned second lasts 10 ms here, so a 25-second ping period passes in 250 ms. The other
    // fields are real durations and do not shrink when a test changes this one.
    t.second = 10ms;
    t.cdc_sign_in_delay = 200ms;
    t.after_first_message = 100ms;
    t.between_runs = 20ms;
    t.socket.idle = 5s;
    return t;
}

// Keeps arrival order and leaves out binary and control frames, so tests can index the client's
// messages without counting pongs.
std::vector<std::string> texts_of(const std::vector<WsReceived>& received) {
    std::vector<std::string> out;
    for (const auto& r : received)
        if (r.kind == WsReceived::Kind::Text) out.push_back(r.payload);
    return out;
}

// Fixture shared by the stream tests. Members are destroyed in reverse order, so the runtime goes
// before the fake server and the server before the certificate trust it was used with.
class VenuePrivateStreamTest : public TempHomeTest {
  protected:
    // Overrides are set through a free function and outlive the fixture object. Without this reset
    // the next test would start with the addresses of servers that are already gone.
    void TearDown() override { clear_endpoint_overrides(); }

    void point(std::map<std::string, std::string> overrides) {
        // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper,
        // not the test that called it.
        ASSERT_TRUE(set_endpoint_overrides(overrides));
    }
    void point_stream(Endpoint role) {
        // The port is read from the running fake, so nothing depends on a fixed port being free.
        point({{std::string(endpoint_row(role).base), "wss://127.0.0.1:" + std::to_string(ws_.port())}});
    }

    std::shared_ptr<VenueClient> client(const char* venue) {
        // The lookup result is dereferenced unchecked, so the name must be a known venue id. The
        // fixed credentials are what later assertions look for in headers and messages.
        return new_venue_client(*find_venue_id(venue), Credentials{"key1", "secret1", "pass1"});
    }

    // One run to its end, with its error text.
    std::string run_once(std::shared_ptr<VenueClient> c, VenueStreamTimings timings = short_timings()) {
        // This text stays if the coroutine never reaches its assignment, which lets a test tell an
        // unfinished run from one that ended with an error.
        std::string out = "did not finish";
        // The coroutine writes through pointers to a local and to a member, so it must be over
        // before this function returns. Because logged_ belongs to the fixture, a second run in
        // the same test knows that the status line was already written.
        run_until_complete(rt_, "run", run_into(std::move(c), context_, timings, &logged_, &out));
        return out;
    }

    // The client, context and timings are taken by value and so live in the coroutine frame across
    // suspensions. The two raw pointers get no such protection and rely on the caller waiting.
    static boost::asio::awaitable<void> run_into(std::shared_ptr<VenueClient> c, PrivateStreamContext context,
                                                 VenueStreamTimings timings, bool* logged, std::string* out) {
        auto ended = co_await run_venue_private_stream(std::move(c), std::move(context), *logged, timings);
        *out = ended ? "no error" : ended.error().text;
    }

    ScopedCaTrust trust_;
    FakeWsServer ws_{LoopbackOptions{.tls = true}};
    Runtime rt_{2};
    // The context is copied into each run, but its members are shared pointers, so the test sees
    // the flag and log lines that the run changes.
    PrivateStreamContext context_{std::make_shared<OrderList>(), std::make_shared<PositionList>(),
                                  std::make_shared<RefreshFlag>(false), std::make_shared<LogBuffer>(), 7};
    bool logged_ = false;
};

// A script that answers the last subscription message with `then`.
WsScript after_subscribing(std::string last_marker, std::vector<WsAction> then) {
    // Marker and actions are captured by value because the script is called long after this helper
    // has returned. The marker is a plain substring test: each message containing it gets the full
    // answer, and others get none.
    return WsScript{.on_message = [last_marker, then](const WsReceived& r) -> std::vector<WsAction> {
        if (r.payload.find(last_marker) != std::string::npos) return then;
        return {};
    }};
}

TEST_F(VenuePrivateStreamTest, EveryRunEndsWithAnError) {
    const std::string event = R"({"arg":{"channel":"orders"},"data":[{}]})";
    const struct {
        const char* name;
        std::vector<WsAction> actions;
        const char* error;
    } cases[] = {
        {"close frame", {WsAction::text(event), WsAction::close(1000)}, "closed by server"},
        {"dropped", {WsAction::text(event), WsAction::drop()}, "stream ended"},
    };
    // The sign-in text does not contain "subscribe", so the answer below waits for the second
    // message.
    point_stream(Endpoint::OkxPrivateStream);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ws_.push_script(after_subscribing("subscribe", c.actions));
        EXPECT_EQ(run_once(client("okx_swap")), c.error);
        EXPECT_TRUE(take_refresh_request(*context_.refresh_requested));
    }
    // One status line however often the stream came back.
    EXPECT_EQ(context_.log->lines().size(), 1u);
}

TEST_F(VenuePrivateStreamTest, OkxSignsInSubscribesAndPingsOnePeriodLater) {
    point_stream(Endpoint::OkxPrivateStream);
    // The fake never acknowledges the sign-in or the subscription. The run must therefore send its
    // second message after a pause and not wait for a reply.
    ws_.push_script(WsScript{.on_accept = {}, .on_message = [](const WsReceived& r) -> std::vector<WsAction> {
                                 if (r.payload == "ping")
                                     return {WsAction::text("pong"), WsAction::close(1000)};
                                 return {};
                             }});
    // Written by the watching thread and read only after join, so no lock is needed. It stays
    // empty if two messages do not arrive within five seconds.
    std::optional<Clock::time_point> subscribed;
    std::thread watch([&] {
        if (ws_.wait_for_received(2, 5s)) subscribed = Clock::now();
    });
    VenueStreamTimings timings = short_timings();
    timings.second = 20ms;
    EXPECT_EQ(run_once(client("okx_swap"), timings), "closed by server");
    const auto ended = Clock::now();
    watch.join();
    const auto texts = texts_of(ws_.received());
    ASSERT_EQ(texts.size(), 3u);
    // Only the part before the signature is compared, since the signature is not a fixed text.
    EXPECT_TRUE(texts[0].starts_with(R"({"args":[{"apiKey":"key1","passphrase":"pass1","sign":")"));
    EXPECT_EQ(
        texts[1],
        R"({"args":[{"channel":"orders","instType":"SWAP"},{"channel":"positions","instType":"SWAP"}],"op":"subscribe"})");
    EXPECT_EQ(texts[2], "ping");
    // 25 periods of 20 ms: the first ping is not sent at once.
    ASSERT_TRUE(subscribed);
    // The full period is 500 ms. The lower bound leaves 150 ms of slack because the watching
    // thread may note the subscription a little late, which shortens the measured time.
    EXPECT_GE(ended - *subscribed, 350ms);
    const auto handshakes = ws_.handshakes();
    ASSERT_EQ(handshakes.size(), 1u);
    EXPECT_EQ(handshakes[0].target, "/ws/v5/private");
    EXPECT_EQ(handshakes[0].header("User-Agent"), "Kestrix-Dudovevo/1.0");
}

TEST_F(VenuePrivateStreamTest, CdcWaitsBeforeSigningInAndBetweenItsMessages) {
    point_stream(Endpoint::CdcPrivateStream);
    // The heartbeat is sent on accept, before the client has said anything, so it has to wait
    // unread through both pauses.
    ws_.push_script(WsScript{.on_accept = {WsAction::text(R"({"id":9,"method":"public/heartbeat"})")}});
    // This script never closes the connection, so a second thread stops the server once the third
    // message, the heartbeat answer, is in.
    std::thread stop([&] {
        if (ws_.wait_for_received(3, 5s)) ws_.stop();
    });
    const auto start = Clock::now();
    // Stopping the server can break the connection in more than one way, so only the fact that the
    // run ended is checked, not its error text.
    EXPECT_NE(run_once(client("cdc_perp")), "did not finish");
    stop.join();
    EXPECT_GE(Clock::now() - start, 300ms);  // 200 ms before the sign-in, 100 ms after it
    const auto texts = texts_of(ws_.received());
    ASSERT_EQ(texts.size(), 3u) << testing::PrintToString(texts);
    EXPECT_TRUE(texts[0].find(R"("method":"public/auth")") != std::string::npos);
    EXPECT_TRUE(texts[1].find(R"("method":"subscribe")") != std::string::npos);
    // The heartbeat that came during the pauses is answered once the loop reads it.
    EXPECT_EQ(texts[2], R"({"id":9,"method":"public/respond-heartbeat"})");
}

TEST_F(VenuePrivateStreamTest, GateSendsBothSubscriptionsBackToBack) {
    point_stream(Endpoint::GateFuturesPrivateStream);
    ws_.push_script(WsScript{.on_message = [](const WsReceived& r) -> std::vector<WsAction> {
        // The close is tied to the second subscription, so a run that sent only the first one
        // would not get this ending.
        if (r.payload.find("futures.positions") != std::string::npos) return {WsAction::close(1000)};
        return {};
    }});
    auto gate = client("gate_usdt");
    // The account id goes into the subscription payload, so it has to be set before the run
    // starts.
    gate->set_login_account_id("u42");
    // The pause other venues take after their first message would hold the run for a minute.
    VenueStreamTimings timings = short_timings();
    timings.after_first_message = 60s;
    const auto start = Clock::now();
    EXPECT_EQ(run_once(gate, timings), "closed by server");
    // Half of the 60-second pause: a run that took the pause could not pass, while a slow machine
    // still has plenty of room.
    EXPECT_LT(Clock::now() - start, 30s);
    const auto texts = texts_of(ws_.received());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find(R"("channel":"futures.orders","event":"subscribe","payload":["u42","!all"])"),
              std::string::npos);
    EXPECT_NE(texts[1].find(R"("channel":"futures.positions")"), std::string::npos);
}

TEST_F(VenuePrivateStreamTest, GzipFramesAreReadAndJunkBinaryIsDropped) {
    point_stream(Endpoint::OkxPrivateStream);
    // The junk frame comes first on purpose. If it ended the run, the compressed event behind it
    // would never be read and the flag check below would fail.
    ws_.push_script(after_subscribing(
        "subscribe", {WsAction::binary("\x01\x02junk"),
                      WsAction::binary(gzip_bytes(R"({"arg":{"channel":"positions"},"data":[]})")),
                      WsAction::close(1000)}));
    EXPECT_EQ(run_once(client("okx_swap")), "closed by server");
    // The one readable event has an empty data array, and the refresh is expected all the same.
    EXPECT_TRUE(context_.refresh_requested->load());
    ASSERT_EQ(context_.log->lines().size(), 1u);
    // The first 11 characters of a log line are cut off so that only the message is compared. A
    // line shorter than that would make substr throw.
    EXPECT_EQ(context_.log->lines()[0].substr(11), "OKX: события аккаунта идут");
}

TEST_F(VenuePrivateStreamTest, AServerPingIsAnsweredAndTheRunGoesOn) {
    point_stream(Endpoint::WeexPrivateStream);
    ws_.push_script(WsScript{.on_message = [](const WsReceived& r) -> std::vector<WsAction> {
        if (r.payload.find("positions") != std::string::npos) {
            // Two different pings are sent: a WebSocket control frame, answered by a pong frame
            // with the same payload, and a JSON text, answered by a JSON text. The order event
            // follows them, ahead of the close that the PONG triggers, so the run must keep
            // reading after both.
            return {WsAction::ping("x"), WsAction::text(R"({"type":"ping"})"),
                    WsAction::text(R"({"e":"order"})")};
        }
        if (r.payload.find("PONG") != std::string::npos) return {WsAction::close(1000)};
        return {};
    }});
    EXPECT_EQ(run_once(client("weex_usdt")), "closed by server");
    const auto handshakes = ws_.handshakes();
    ASSERT_EQ(handshakes.size(), 1u);
    // This venue gets its credentials in the upgrade request, so they are checked in the handshake
    // and not in the messages.
    EXPECT_EQ(handshakes[0].header("ACCESS-KEY"), "key1");
    EXPECT_EQ(handshakes[0].header("ACCESS-PASSPHRASE"), "pass1");
    bool ponged = false;
    for (const auto& r : ws_.received())
        ponged = ponged || (r.kind == WsReceived::Kind::Pong && r.payload == "x");
    EXPECT_TRUE(ponged);
    const auto texts = texts_of(ws_.received());
    // Two subscriptions and the JSON answer; the control pong is not counted because it is not a
    // text frame.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2], R"({"id":1,"method":"PONG"})");
    EXPECT_TRUE(context_.refresh_requested->load());
}

TEST_F(VenuePrivateStreamTest, AWeexCredentialThatIsNoHeaderValueEndsTheRunBeforeConnecting) {
    point_stream(Endpoint::WeexPrivateStream);
    // Built directly because the fixture helper has fixed credentials. The byte 0x01 is a control
    // character, which an HTTP header value may not contain.
    auto weex = new_venue_client(VenueId::WeexUsdt, Credentials{"key1", "secret1", "pa\x01ss"});
    EXPECT_EQ(run_once(weex), "HTTP format error: invalid header field");
    // The error alone could also come after a connection attempt; the empty handshake list shows
    // that the server never saw an upgrade.
    EXPECT_TRUE(ws_.handshakes().empty());
}

TEST_F(VenuePrivateStreamTest, ASilentHalfOpenStreamEndsWithinTheDeadline) {
    point_stream(Endpoint::CdcPrivateStream);
    // Once subscribed the fake stops reading, so the layer's pings go unanswered too.
    ws_.push_script(WsScript{.on_message = [](const WsReceived& r) {
        if (r.payload.find("subscribe") != std::string::npos) std::this_thread::sleep_for(4s);
        return std::vector<WsAction>{};
    }});
    VenueStreamTimings timings = short_timings();
    // With both sign-in pauses cut to 1 ms, nearly all of the measured time is the idle deadline.
    timings.cdc_sign_in_delay = 1ms;
    timings.after_first_message = 1ms;
    timings.socket.idle = 300ms;
    const auto start = Clock::now();
    const std::string error = run_once(client("cdc_perp"), timings);
    // The fake sleeps for 4 s, so ending in under 3 s means that the client's own 300 ms limit
    // closed the run and not the server waking up.
    EXPECT_LT(Clock::now() - start, 3s);
    EXPECT_EQ(error, "IO error: timed out");
}

TEST_F(VenuePrivateStreamTest, BingxFetchesItsListenKeySendsNothingAndKeepsTheKeyOutOfErrors) {
    FakeHttpServer rest;
    // One answer for each of the two runs below, since a run asks for its own listen key before it
    // connects.
    rest.push_response(
        FakeResponse{.status = 200, .body = R"({"data":{"listenKey":"secretlistenkey0123"}})"});
    rest.push_response(
        FakeResponse{.status = 200, .body = R"({"data":{"listenKey":"secretlistenkey0123"}})"});
    point({{std::string(endpoint_row(Endpoint::BingxRest).base),
            "http://127.0.0.1:" + std::to_string(rest.port())},
           {std::string(endpoint_row(Endpoint::BingxSwapUserStream).base),
            "wss://127.0.0.1:" + std::to_string(ws_.port())}});
    // The venue's ping is a plain text message here, not a control frame. Any message from the
    // client makes the fake close, so the answer is also what ends the run.
    ws_.push_script(WsScript{.on_accept = {WsAction::text("Ping")}, .on_message = [](const WsReceived&) {
                                 return std::vector<WsAction>{WsAction::close(1000)};
                             }});
    EXPECT_EQ(run_once(client("bingx_swap")), "closed by server");
    ASSERT_EQ(rest.requests().size(), 1u);
    EXPECT_EQ(rest.requests()[0].method, "POST");
    EXPECT_EQ(rest.requests()[0].target, "/openApi/user/auth/userDataStream");
    EXPECT_EQ(rest.requests()[0].header("X-BX-APIKEY"), "key1");
    ASSERT_EQ(ws_.handshakes().size(), 1u);
    // The key travels in the query of the stream address, which is why an error text that quoted
    // the address would reveal it.
    EXPECT_EQ(ws_.handshakes()[0].target, "/swap-market?listenKey=secretlistenkey0123");
    // Its one text is the answer to the venue's "Ping" (the close follows it at once, so it may be
    // the only thing the fake recorded or not recorded at all).
    for (const std::string& text : texts_of(ws_.received())) EXPECT_EQ(text, "Pong");

    // A refused upgrade: the error names the status, never the key.
    ws_.push_script(WsScript{.refuse_status = 403});
    const std::string error = run_once(client("bingx_swap"));
    EXPECT_NE(error, "did not finish");
    EXPECT_EQ(error.find("secretlistenkey0123"), std::string::npos) << error;
}

TEST_F(VenuePrivateStreamTest, CoinmRenewsItsListenKeyByPutOnEveryTick) {
    FakeHttpServer rest;
    // POST hands out the key and everything else fails with 500, so each renewal is refused while
    // the stream itself stays up.
    rest.set_handler([](const RecordedRequest& r) {
        if (r.method == "POST") return FakeResponse{.status = 200, .body = R"({"listenKey":"ck1"})"};
        return FakeResponse{.status = 500, .body = "ignored"};
    });
    point({{std::string(endpoint_row(Endpoint::BinanceCoinmRest).base),
            "http://127.0.0.1:" + std::to_string(rest.port())},
           {std::string(endpoint_row(Endpoint::BinanceCoinmUserStream).base),
            "wss://127.0.0.1:" + std::to_string(ws_.port())}});
    ws_.push_script(WsScript{.on_accept = {}});
    VenueStreamTimings timings = short_timings();
    timings.second = 100us;  // 1800 s of the plan: 180 ms
    // Longer than the roughly 360 ms that two renewals take, so the idle limit does not end the
    // run before the third request.
    timings.socket.idle = 800ms;
    std::thread stop([&] {
        // Three requests are one POST and two PUTs. The second PUT can only come if the run
        // survived the failure of the first.
        if (rest.wait_for_requests(3, 5s)) ws_.stop();
    });
    const std::string error = run_once(client("binance_coinm"), timings);
    stop.join();
    EXPECT_NE(error, "no error");
    const auto requests = rest.requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[1].method, "PUT");
    EXPECT_EQ(requests[1].target, "/dapi/v1/listenKey");
    EXPECT_EQ(requests[1].header("X-MBX-APIKEY"), "key1");
    ASSERT_GE(ws_.handshakes().size(), 1u);
    EXPECT_EQ(ws_.handshakes()[0].target, "/ws/ck1");
    // The key in the address is the whole sign-in, so the client sends no text at all.
    EXPECT_TRUE(texts_of(ws_.received()).empty());
}

// Adds a REST server, because this venue's stream address comes from a REST answer. Only the REST
// endpoint is overridden; each test puts the stream address into the answer itself.
class KucoinStreamTest : public VenuePrivateStreamTest {
  protected:
    void SetUp() override {
        point({{std::string(endpoint_row(Endpoint::KucoinFuturesRest).base),
                "http://127.0.0.1:" + std::to_string(rest_.port())}});
    }
    // Queues one answer, enough for one run. The endpoint is pasted into the JSON unescaped, so it
    // must not contain quotes or backslashes. The token holds a slash and a plus so that missing
    // URL encoding would show.
    void answer_with(const std::string& endpoint) {
        rest_.push_response(FakeResponse{
            .status = 200,
            .body = R"({"code":"200000","data":{"token":"tok/en+1","instanceServers":[{"endpoint":")" +
                    endpoint + R"(","pingInterval":50000}]}})"});
    }
    FakeHttpServer rest_;
};

TEST_F(KucoinStreamTest, TheTokenGoesOnlyToTheVenuesOwnSecureHosts) {
    const std::string port = std::to_string(ws_.port());
    const std::vector<std::string> refused{"ws://127.0.0.1:" + port + "/e", "wss://evil.example/e",
                                           "wss://x.kucoin.com.evil.example/e",
                                           "wss://localhost:" + port + "/e"};
    for (const std::string& endpoint : refused) {
        SCOPED_TRACE(endpoint);
        answer_with(endpoint);
        EXPECT_EQ(run_once(client("kucoin_usdt")), "endpoint not allowed");
    }
    // The address is checked before connecting, so even the two entries that carry the fake's own
    // port never reach it.
    EXPECT_TRUE(ws_.handshakes().empty());
    ASSERT_EQ(rest_.requests().size(), 4u);
    EXPECT_EQ(rest_.requests()[0].method, "POST");
    EXPECT_EQ(rest_.requests()[0].target, "/api/v1/bullet-private");

    answer_with("wss://127.0.0.1:" + port + "/e");
    ws_.push_script(WsScript{.on_message = [](const WsReceived& r) -> std::vector<WsAction> {
        if (r.payload.find("positionAll") != std::string::npos) {
            return {WsAction::text(R"({"type":"message","topic":"/contractMarket/tradeOrders"})"),
                    WsAction::close(1000)};
        }
        return {};
    }});
    EXPECT_EQ(run_once(client("kucoin_usdt")), "closed by server");
    ASSERT_EQ(ws_.handshakes().size(), 1u);
    // "tok/en+1" must arrive as "tok%2Fen%2B1"; a bare plus in a query is often read as a space.
    // The comparison stops at connectId, whose value is not fixed.
    EXPECT_TRUE(ws_.handshakes()[0].target.starts_with("/e?token=tok%2Fen%2B1&connectId="))
        << ws_.handshakes()[0].target;
    EXPECT_EQ(texts_of(ws_.received()).size(), 2u);
    EXPECT_TRUE(context_.refresh_requested->load());
}

TEST_F(KucoinStreamTest, AFailedConnectPrintsNeitherTheTokenNorTheAddress) {
    // A handler and not a queued answer, because the task keeps repeating and asks for a token on
    // every run. The address in the answer uses port 1, where normally nothing listens, so
    // connecting fails.
    rest_.set_handler([](const RecordedRequest&) {
        return FakeResponse{.status = 200,
                            .body = R"({"code":"200000","data":{"token":"tok/en+1","instanceServers":[)"
                                    R"({"endpoint":"wss://127.0.0.1:1/e","pingInterval":50000}]}})"};
    });
    testing::internal::CaptureStderr();
    TaskHandle task =
        spawn(rt_, "task", venue_private_stream_task(client("kucoin_usdt"), context_, short_timings()));
    // The second request belongs to the second run, so by then the first has failed and its error
    // has been printed.
    ASSERT_TRUE(rest_.wait_for_requests(2, 5s));
    task.abort();
    // Joining before the capture is read makes sure that the task can no longer write to stderr.
    task.join();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.starts_with("KuCoin private stream: ")) << err;
    // Searching for the first three letters also catches a shortened or URL-encoded token.
    EXPECT_EQ(err.find("tok"), std::string::npos) << err;
    EXPECT_TRUE(context_.log->lines().empty());
}

// The supervisor, by venue.
class VenueStreamTaskTest : public VenuePrivateStreamTest {};

TEST_F(VenueStreamTaskTest, VenuesWithoutAStreamEndAtOnceAndSilently) {
    for (const char* venue : {"phemex_usdt", "xt_usdt", "grvt_perp", "kraken_perp"}) {
        SCOPED_TRACE(venue);
        testing::internal::CaptureStderr();
        TaskHandle task =
            spawn(rt_, "task", venue_private_stream_task(client(venue), context_, short_timings()));
        // No abort comes first, so this returns only because the task ends by itself; a task that
        // kept repeating would hang the test here.
        task.join();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    EXPECT_TRUE(context_.log->lines().empty());
    EXPECT_TRUE(ws_.handshakes().empty());
}

TEST_F(VenueStreamTaskTest, HyperliquidRunsItsStreamThroughTheClientKind) {
    point_stream(Endpoint::HyperliquidPrivateStream);
    // The address is given in mixed case and must be sent in lower case: "0xAB" becomes "0xab".
    auto connection = new_connection_client("hyperliquid", Credentials{"0xAB", "", ""});
    ASSERT_TRUE(connection);
    TaskHandle task = start_private_stream(rt_, *connection, context_, PrivateStreams{});
    ASSERT_TRUE(ws_.wait_for_received(2, 5s));
    // Nothing has closed the stream, so the task must still be running after its subscriptions;
    // only the abort below ends it.
    EXPECT_FALSE(task.finished());
    task.abort();
    task.join();
    EXPECT_EQ(texts_of(ws_.received())[0],
              R"({"method":"subscribe","subscription":{"type":"orderUpdates","user":"0xab"}})");
}

TEST_F(VenueStreamTaskTest, FailedRunsArePrintedAndRepeatedUntilTheAbort) {
    point_stream(Endpoint::OkxPrivateStream);
    // A default script serves every connection, which a task that reconnects needs. It sends the
    // event and closes on accept, without waiting for a subscription.
    ws_.set_default_script(WsScript{
        .on_accept = {WsAction::text(R"({"arg":{"channel":"orders"},"data":[{}]})"), WsAction::close(1000)}});
    testing::internal::CaptureStderr();
    TaskHandle task =
        spawn(rt_, "task", venue_private_stream_task(client("okx_swap"), context_, short_timings()));
    // The third handshake proves that two runs have already ended, so at least one error line is
    // in the capture.
    ASSERT_TRUE(ws_.wait_for_handshakes(3, 5s));
    task.abort();
    task.join();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.starts_with("OKX private stream: closed by server\n")) << err;
    // The abort may cut a run short, and that cancellation must not be printed as a stream error.
    EXPECT_EQ(err.find("canceled"), std::string::npos) << err;
    // One status line for the task, however many runs.
    ASSERT_EQ(context_.log->lines().size(), 1u);
    EXPECT_EQ(context_.log->lines()[0].substr(11), "OKX: события аккаунта идут");

    // A new connect starts a new task, which writes its own.
    testing::internal::CaptureStderr();
    TaskHandle again =
        spawn(rt_, "task", venue_private_stream_task(client("okx_swap"), context_, short_timings()));
    // Handshakes are counted from the start of the test, so the number continues from the first
    // task's connections.
    ASSERT_TRUE(ws_.wait_for_handshakes(5, 5s));
    again.abort();
    again.join();
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(context_.log->lines().size(), 2u);
}

TEST_F(VenueStreamTaskTest, AnAbortDuringThePauseEndsTheTaskWithoutAnotherLine) {
    point_stream(Endpoint::OkxPrivateStream);
    ws_.set_default_script(after_subscribing("subscribe", {WsAction::close(1000)}));
    VenueStreamTimings timings = short_timings();
    // A minute keeps the task inside its pause. If the abort did not interrupt that wait, the join
    // below would take about as long.
    timings.between_runs = 60s;
    testing::internal::CaptureStderr();
    TaskHandle task = spawn(rt_, "task", venue_private_stream_task(client("okx_swap"), context_, timings));
    ASSERT_TRUE(ws_.wait_for_handshakes(1, 5s));
    // The handshake only marks the start of the run. This wait gives it time to subscribe, be
    // closed, print its line and enter the pause.
    std::this_thread::sleep_for(500ms);
    task.abort();
    task.join();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "OKX private stream: closed by server\n");
    EXPECT_EQ(ws_.handshakes().size(), 1u);
}

TEST_F(VenueStreamTaskTest, AConnectedOkxConnectionAsksForARefreshOnEachPush) {
    point_stream(Endpoint::OkxPrivateStream);
    ws_.set_default_script(after_subscribing(
        "subscribe", {WsAction::text(R"({"arg":{"channel":"orders"},"data":[{"ordId":"1"}]})")}));
    // Built from the members of the fixture's context, so what the connected stream does shows up
    // in the same flag and log that the test reads.
    TradingState state{rt_, context_.log, context_.orders, context_.positions, context_.refresh_requested};
    ConnectionProfile profile;
    profile.id = 3;
    profile.exchange = "okx_swap";
    profile.save_keys = false;
    // The request holds a pointer to the profile, so the profile must stay alive for both connect
    // calls.
    const ConnectRequest request{
        .connection_id = 3, .profile = &profile, .api_key = "k", .api_secret = "s", .pass_phrase = "p"};
    // No shortened timings are passed on this path, so the stream runs with its default waits and
    // the test polls for up to five seconds.
    connect_connection(state, request);
    const auto deadline = Clock::now() + 5s;
    while (!context_.refresh_requested->load() && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
    // Read before the second connect, so the request seen here can only come from the first
    // stream.
    EXPECT_TRUE(take_refresh_request(*context_.refresh_requested));

    // Connecting again replaces the task: the first one is aborted, one stream stays.
    connect_connection(state, request);
    ASSERT_TRUE(ws_.wait_for_handshakes(2, 5s));
    EXPECT_EQ(state.private_stream_tasks.size(), 1u);
    // The id must match the request's connection_id of 3, as it selects which task is removed.
    disconnect_connection(state, 3);
    EXPECT_TRUE(state.private_stream_tasks.empty());
    std::vector<std::string> lines;
    for (const std::string& line : context_.log->lines()) lines.push_back(line.substr(11));
    // Only the first line is checked, because the second stream may or may not have written its
    // own before the disconnect.
    EXPECT_EQ(lines.front(), "OKX: события аккаунта идут");
}

}  // namespace
}  // namespace dudovevo
