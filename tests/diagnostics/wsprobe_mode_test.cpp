/*
 * Points the WebSocket probe at loopback fakes and compares the block it prints: the argument,
 * then an arrow and a nested outcome. The outer Ok or Err tells whether the overall limit held,
 * and the inner one whether the connection worked; a success carries the message count and a short
 * preview. WSDUMP names a file that receives the texts uncut. Most cases go through probe() with
 * short limits, and the last two start the program with `--wsprobe`.
 */
#include "diagnostics/wsprobe_mode.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/dudovevo_main.hpp"
#include "support/fake_ws_server.hpp"
#include "support/loopback_gzip.hpp"
#include "support/loopback_proxy_record.hpp"
#include "support/temp_home.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// Short enough for quick tests; the fakes answer at once on loopback.
constexpr WsProbeLimits kQuick{2'000ms, 400ms, 100ms};

// WSDUMP pointing into a fresh folder for the scope, or unset.
class ScopedDump {
  public:
    explicit ScopedDump(bool set) {
        // Read before the change below. The optional keeps an unset variable apart from one set to
        // an empty string, so each is restored as it was.
        if (const char* old = std::getenv("WSDUMP")) previous_ = old;
        if (set) {
            ::setenv("WSDUMP", path().c_str(), 1);
        } else {
            ::unsetenv("WSDUMP");
        }
    }
    // Runs before home_ is destroyed, so the variable stops naming the folder before that folder
    // goes.
    ~ScopedDump() {
        if (previous_) {
            ::setenv("WSDUMP", previous_->c_str(), 1);
        } else {
            ::unsetenv("WSDUMP");
        }
    }
    std::filesystem::path path() const { return home_.home() / "dump.txt"; }
    // Gives an empty string when the file was never created, so an expected "" does not tell a
    // missing dump from an empty one.
    std::string text() const {
        std::ifstream in(path(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

  private:
    TempHome home_;
    std::optional<std::string> previous_;
};

// Runs the probe on a context of its own, in this thread. run_for returns as soon as the work is
// done, so 20 s is only a ceiling; if the probe throws or hangs, the placeholder text comes back
// and the comparison fails.
std::string probe(const std::string& argument, WsProbeLimits limits = kQuick) {
    asio::io_context io;
    std::string block = "<not finished>";
    asio::co_spawn(io, probe_websocket(argument, limits), [&](std::exception_ptr e, std::string out) {
        if (e) {
            ADD_FAILURE() << "the probe threw";
            return;
        }
        block = std::move(out);
    });
    io.run_for(20s);
    return block;
}

std::string url_of(const FakeWsServer& server) {
    return "ws://127.0.0.1:" + std::to_string(server.port()) + "/ws";
}

TEST(WsProbeTest, CountsAndPreviewsWhatArrives) {
    // Longer than the preview's cut of 160 characters, so the printed block and the dump must
    // differ.
    const std::string long_text(200, 'L');
    struct Case {
        const char* name;
        std::vector<WsAction> script;
        std::string outcome;
        std::string dump;
    };
    // Each previewed text is followed by " || ", and a fourth text raises the count without being
    // shown. The cut counts characters: 159 x and one two-byte ж make 160, though that is 161
    // bytes. An invalid byte becomes U+FFFD in both outputs, while escaping applies to the preview
    // alone. The literals are split after \x01 because the following e would be read as another
    // hex digit.
    const Case cases[] = {
        {"nothing arrives", {}, "Ok(Ok((0, \"\")))", ""},
        {"four texts, three in the preview",
         {WsAction::text("a"), WsAction::text("b"), WsAction::text("c"), WsAction::text("d")},
         "Ok(Ok((4, \"a || b || c || \")))",
         "a\nb\nc\nd\n"},
        {"a long text is cut in the preview only",
         {WsAction::text(long_text)},
         "Ok(Ok((1, \"" + long_text.substr(0, 160) + " || \")))",
         long_text + "\n"},
        {"characters, not bytes, are counted",
         {WsAction::text(std::string(159, 'x') + "жж")},
         "Ok(Ok((1, \"" + std::string(159, 'x') + "ж || \")))",
         std::string(159, 'x') + "жж\n"},
        {"gzip and plain binary count as text",
         {WsAction::binary(gzip_bytes("{\"packed\":1}")), WsAction::binary("raw\xFFtail")},
         "Ok(Ok((2, \"{\\\"packed\\\":1} || raw\xEF\xBF\xBDtail || \")))",
         "{\"packed\":1}\nraw\xEF\xBF\xBDtail\n"},
        {"pings and the close are not counted",
         {WsAction::ping("p"), WsAction::text("only"), WsAction::close(1000, "bye")},
         "Ok(Ok((1, \"only || \")))",
         "only\n"},
        {"the preview in debug form",
         {WsAction::text("q\"b\\t\tn\nr\rz\x01"
                         "e\xC2\x85"
                         "ф")},
         "Ok(Ok((1, \"q\\\"b\\\\t\\tn\\nr\\rz\\u{1}e\\u{85}ф || \")))",
         "q\"b\\t\tn\nr\rz\x01"
         "e\xC2\x85"
         "ф\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWsServer server;
        server.set_default_script({.on_accept = c.script});
        // A new folder for each case, so texts dumped by one case cannot show up in the next.
        const ScopedDump dump(true);
        const std::string argument = url_of(server);
        EXPECT_EQ(probe(argument), argument + "\n   -> " + c.outcome + "\n");
        EXPECT_EQ(dump.text(), c.dump);
    }
}

// The fake echoes what it gets, so the count tells whether something was sent. The split is at the
// first marker: " SEND a SEND b" sends "a SEND b". A marker with nothing after it still sends an
// empty message, whereas no marker sends none.
TEST(WsProbeTest, SendsTheTextAfterTheFirstSendMarker) {
    struct Case {
        std::string suffix;
        std::optional<std::string> sent;
    };
    const Case cases[] = {
        {" SEND subscribe:btcusdt@depth", "subscribe:btcusdt@depth"},
        {" SEND a SEND b", "a SEND b"},
        {" SEND ", ""},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        FakeWsServer server;
        server.set_default_script({.on_message = [](const WsReceived& m) {
            return std::vector<WsAction>{WsAction::text("got " + m.payload)};
        }});
        const ScopedDump dump(false);
        const std::string argument = url_of(server) + c.suffix;
        const std::string outcome = c.sent ? "Ok(Ok((1, \"got " + *c.sent + " || \")))" : "Ok(Ok((0, \"\")))";
        EXPECT_EQ(probe(argument), argument + "\n   -> " + outcome + "\n");
        // Makes sure the connection took place, so that an empty list below means nothing was sent
        // and not that nobody connected.
        ASSERT_TRUE(server.wait_for_handshakes(1, 5s));
        const auto received = server.received();
        if (c.sent) {
            ASSERT_EQ(received.size(), 1u);
            EXPECT_EQ(received[0].payload, *c.sent);
        } else {
            EXPECT_TRUE(received.empty());
        }
    }
}

// Connection errors appear inside Ok(Err(...)), because the probe ended within its limit. Running
// out of time is the outer Err: with a 300 ms limit, both a handshake that gets no answer and a
// 1000 ms window end as Elapsed, and the second loses its count though it connected.
TEST(WsProbeTest, FailuresAndTheOverallLimit) {
    struct Case {
        const char* name;
        WsScript script;
        std::string url;  // empty: the fake's
        WsProbeLimits limits;
        std::string outcome;
    };
    const Case cases[] = {
        {"nothing listens",
         {},
         "ws://127.0.0.1:" + std::to_string(closed_port()) + "/ws",
         kQuick,
         "Ok(Err(\"IO error: Connection refused\"))"},
        {"handshake refused", {.refuse_status = 403}, "", kQuick, "Ok(Err(\"HTTP error: 403 Forbidden\"))"},
        {"not a WebSocket URL",
         {},
         "https://127.0.0.1/ws",
         kQuick,
         "Ok(Err(\"URL error: URL scheme not supported\"))"},
        {"handshake never answered", {.hold_handshake = true}, "", {300ms, 400ms, 100ms}, "Err(Elapsed(()))"},
        {"window longer than the limit", {}, "", {300ms, 1'000ms, 100ms}, "Err(Elapsed(()))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWsServer server;
        server.set_default_script(c.script);
        const ScopedDump dump(false);
        const std::string argument = c.url.empty() ? url_of(server) : c.url;
        EXPECT_EQ(probe(argument, c.limits), argument + "\n   -> " + c.outcome + "\n");
    }
}

struct MainOutcome {
    int status;
    std::string out;
};

// Takes the arguments by value because argv needs writable text. The program name is inserted
// before the pointers are collected, since inserting can move the strings and leave earlier
// pointers dangling.
MainOutcome run_main(std::vector<std::string> args) {
    args.insert(args.begin(), "dudovevo");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    const int status = dudovevo_main(static_cast<int>(args.size()), argv.data());
    return {status, testing::internal::GetCapturedStdout()};
}

class WsProbeModeTest : public TempHomeTest {};

TEST_F(WsProbeModeTest, NoArgumentPrintsNothing) {
    const MainOutcome out = run_main({"--wsprobe"});
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.out, "");
}

// The mode's own limits: a little over the 4 s window for the first endpoint.
TEST_F(WsProbeModeTest, ProbesEveryArgumentInOrder) {
    FakeWsServer server;
    // One message sent brings back a plain text and a gzipped binary, so the count of 2 also
    // covers unpacking through the real program.
    server.set_default_script({.on_message = [](const WsReceived& m) {
        return std::vector<WsAction>{WsAction::text("ack " + m.payload),
                                     WsAction::binary(gzip_bytes("zipped"))};
    }});
    const ScopedDump dump(true);
    const std::string first = url_of(server) + " SEND hello";
    const std::string second = "ws://127.0.0.1:" + std::to_string(closed_port()) + "/ws";
    const MainOutcome out = run_main({"--wsprobe", first, second});
    EXPECT_EQ(out.status, 0);
    // The blocks follow the order of the arguments, and a refused connection on the second leaves
    // the exit status at 0.
    EXPECT_EQ(out.out, first + "\n   -> Ok(Ok((2, \"ack hello || zipped || \")))\n" + second +
                           "\n   -> Ok(Err(\"IO error: Connection refused\"))\n");
    // The dump holds received texts, one per line; the failed probe adds no line and does not
    // erase those of the first.
    EXPECT_EQ(dump.text(), "ack hello\nzipped\n");
}

}  // namespace
}  // namespace dudovevo
