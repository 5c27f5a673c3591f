/*
 * Checks the streaming WebSocket server against a real client on loopback. A frame source is asked
 * for frame 0, 1, 2 and so on until it returns nullopt, and release decides how many frames may go
 * out when the server is made to wait. Each test collects messages inside a coroutine run by
 * run_client and compares the payloads afterwards, since the ASSERT macros return from the
 * function and cannot be used in a coroutine. The server's own counts are polled.
 */
#include "support/streaming_ws_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/test_ca.hpp"
#include "support_tests/client_runner.hpp"
#include "support_tests/ws_test_client.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
using test_client::connect_ws;
using test_client::Message;
using test_client::run_client;
using test_client::Upgrade;

// Five frames whose lengths take each of the three length encodings.
std::optional<std::string> five_frames(std::size_t sequence) {
    // Returning nullopt ends the stream. "frame 0" is 7 bytes and fits the short length field, 300
    // needs the 16-bit one, and 70,000 is above 65,535, so it takes the 64-bit one.
    if (sequence >= 5) return std::nullopt;
    if (sequence == 3) return std::string(300, 'm');
    if (sequence == 4) return std::string(70'000, 'l');
    return "frame " + std::to_string(sequence);
}

// Holds one count per connection, and the whole vector must match: {2} means a single connection
// that was sent two frames. It polls every millisecond for up to five seconds, because the count
// need not be final at the moment the client has read a frame.
bool frames_sent_become(const StreamingWsServer& server, const std::vector<std::size_t>& expected) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds{5};
    while (server.frames_sent() != expected) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
    return true;
}

TEST(StreamingWsServer, SendsOnlyTheReleasedFramesInOrder) {
    StreamingWsServer server([](std::string_view) -> FrameSource { return five_frames; }, true);
    std::vector<Message> first;
    std::vector<Message> rest;
    EXPECT_TRUE(run_client([&]() -> asio::awaitable<void> {
        boost::system::error_code ec;
        auto ws = co_await connect_ws(server.port(), ec);
        EXPECT_FALSE(ec) << ec.message();
        if (ec) co_return;
        // Releases frames 0 and 1 out of five, so the two reads below can finish while the other
        // three frames stay back.
        server.release(2);
        for (int i = 0; i < 2; ++i) first.push_back(co_await ws->read());
        // Had the server not waited, frames 2 to 4 would have gone with the first write.
        EXPECT_TRUE(frames_sent_become(server, {2}));
        // The server reads past the client's own frames (a ping, a message longer than 125 bytes).
        EXPECT_FALSE(co_await ws->ping());
        EXPECT_FALSE(co_await ws->send(std::string(200, 's'), true));
        // Far more than the three frames left. The source runs dry after frame 4, so the final
        // count is 5 and not 102.
        server.release(100);
        for (int i = 0; i < 3; ++i) rest.push_back(co_await ws->read());
    }));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].payload, "frame 0");
    EXPECT_TRUE(first[0].text);
    EXPECT_EQ(first[1].payload, "frame 1");
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest[0].payload, "frame 2");
    EXPECT_EQ(rest[1].payload, std::string(300, 'm'));
    EXPECT_EQ(rest[2].payload, std::string(70'000, 'l'));
    EXPECT_EQ(server.handshakes(), 1u);
    EXPECT_TRUE(frames_sent_become(server, {5}));
}

TEST(StreamingWsServer, GivesEachConnectionTheStreamOfItsTarget) {
    StreamingWsServer server([](std::string_view target) -> FrameSource {
        // An empty source still lets the connection open but sends nothing on it, which gives the
        // 0 in the final {0, 1}.
        if (target != "/loud") return {};
        return [](std::size_t sequence) -> std::optional<std::string> {
            if (sequence > 0) return std::nullopt;
            return "only frame";
        };
    });
    Message loud;
    EXPECT_TRUE(run_client([&]() -> asio::awaitable<void> {
        boost::system::error_code ec;
        Upgrade quiet_upgrade;
        quiet_upgrade.target = "/quiet";
        auto quiet = co_await connect_ws(server.port(), ec, quiet_upgrade);
        EXPECT_FALSE(ec) << ec.message();
        Upgrade loud_upgrade;
        loud_upgrade.target = "/loud";
        auto talker = co_await connect_ws(server.port(), ec, loud_upgrade);
        EXPECT_FALSE(ec) << ec.message();
        // The second connect has overwritten ec, so the pointers are tested instead; connect_ws
        // returns null when the TCP connection fails.
        if (!quiet || !talker) co_return;
        loud = co_await talker->read();
    }));
    EXPECT_EQ(loud.payload, "only frame");
    EXPECT_EQ(server.handshakes(), 2u);
    EXPECT_TRUE(frames_sent_become(server, {0, 1}));
}

TEST(StreamingWsServer, StreamsOverTlsWithTheTestCa) {
    // Must exist before connect_ws is called, because the client loads the default verify paths,
    // and with them SSL_CERT_FILE, when it is built.
    ScopedCaTrust trust;
    StreamingWsServer server([](std::string_view) -> FrameSource { return five_frames; }, true, true);
    std::vector<Message> got;
    EXPECT_TRUE(run_client([&]() -> asio::awaitable<void> {
        boost::system::error_code ec;
        Upgrade u;
        u.tls = true;
        auto ws = co_await connect_ws(server.port(), ec, u);
        EXPECT_FALSE(ec) << ec.message();
        if (ec) co_return;
        // Sent while no frame has been released, so the client's frame travels over TLS before any
        // of the five payloads.
        EXPECT_FALSE(co_await ws->ping());
        server.release(5);
        for (int i = 0; i < 5; ++i) got.push_back(co_await ws->read());
    }));
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].payload, "frame 0");
    EXPECT_EQ(got[4].payload, std::string(70'000, 'l'));
    EXPECT_TRUE(frames_sent_become(server, {5}));
}

}  // namespace
}  // namespace dudovevo
