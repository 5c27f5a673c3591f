/*
 * Connects to WebSocket URLs given as arguments, listens for a short time and prints how many
 * messages came and how the first ones begin. For each argument run_wsprobe_mode runs
 * probe_websocket to its end, which splits off the text to send and leaves the connection to
 * run_probe. Two clocks run there: an overall limit from the start and a collection window that
 * opens after the send. Messages are turned into text before they are counted, previewed and, if
 * WSDUMP names a file, appended to it.
 */
#include "diagnostics/wsprobe_mode.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "core/task.hpp"
#include "core/text.hpp"
#include "diagnostics/debug_forms.hpp"
#include "transport/gzip.hpp"
#include "transport/websocket.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The spaces belong to the marker, so "SEND" inside a URL does not split it.
constexpr std::string_view kSendMarker = " SEND ";
constexpr std::size_t kPreviewMessages = 3;
constexpr std::size_t kPreviewChars = 160;

// The first `count` characters of a UTF-8 text, all of it when it is shorter.
std::string_view first_chars(std::string_view text, std::size_t count) {
    // `i` counts bytes and `seen` counts characters. The inner loop steps over continuation bytes
    // (10xxxxxx), so the cut can't fall inside a character: with a count of 2, "aéb" gives the 3
    // bytes of "aé".
    std::size_t i = 0;
    for (std::size_t seen = 0; i < text.size() && seen < count; ++seen) {
        do {
            ++i;
        } while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80);
    }
    return text.substr(0, i);
}

// ---- The probe ----

struct ProbeTarget {
    std::string url;
    std::optional<std::string> send;  // present, though possibly empty, when the argument had " SEND "
};

// Splits at the first marker only: "u SEND a SEND b" gives the URL "u" and the text "a SEND b".
// With nothing after the marker the text is empty but present, and an empty frame is sent.
ProbeTarget split_argument(std::string_view argument) {
    const auto at = argument.find(kSendMarker);
    if (at == std::string_view::npos) return {std::string(argument), std::nullopt};
    return {std::string(argument.substr(0, at)), std::string(argument.substr(at + kSendMarker.size()))};
}

// A binary message is gzip text, or else its bytes read as UTF-8.
std::string message_text(const WsMessage& message) {
    if (!message.binary) return message.data;
    if (auto plain = gunzip(message.data, kWsMessageMax)) {
        // Unpacked data counts as text only if the lossy conversion leaves it unchanged, which
        // means it was valid UTF-8. Otherwise the packed bytes themselves are converted below.
        if (utf8_lossy(*plain) == *plain) return std::move(*plain);
    }
    return utf8_lossy(message.data);
}

// WSDUMP when it is set to valid UTF-8 text.
std::optional<std::string> dump_path() {
    const char* value = std::getenv("WSDUMP");
    if (value == nullptr) return std::nullopt;
    const std::string path(value);
    if (utf8_lossy(path) != path) return std::nullopt;
    return path;
}

// One line per message, the file opened and closed each time; failures are not the probe's business.
void append_line(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return;
    const std::string line = text + "\n";
    std::size_t done = 0;
    while (done < line.size()) {
        // write may take only part of the line, so the loop goes on from what was written. An
        // error ends it and the rest of the line is dropped.
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

milliseconds remaining(Clock::time_point end) {
    // Rounded up, so that 0.2 ms left gives 1 ms and not 0, and held at 0 once the end has passed.
    return std::max(milliseconds(0), std::chrono::ceil<milliseconds>(end - Clock::now()));
}

std::string elapsed() { return debug_err("Elapsed(())"); }

// The outcome in its printed form.
asio::awaitable<std::string> run_probe(ProbeTarget target, WsProbeLimits limits,
                                       std::optional<std::string> dump) {
    const Clock::time_point overall_end = Clock::now() + limits.overall;
    // Computed when called, so the time already used is taken off. The transport's own limits stay
    // where they are shorter.
    const auto timeouts = [&] {
        WsTimeouts t;
        t.connect = std::min(t.connect, remaining(overall_end));
        t.write = std::min(t.write, remaining(overall_end));
        return t;
    };

    // A step that failed once the limit had passed was cut short by it.
    const auto failure = [&](const Error& error) {
        // Two layers: the outer Ok says the probe kept within its limit, the inner Err carries the
        // error. Past the limit the outer layer is the Err.
        return Clock::now() >= overall_end ? elapsed() : debug_ok(debug_result(Result<void>(error)));
    };

    auto ws = co_await connect_websocket_direct(target.url, timeouts());
    if (!ws) co_return failure(ws.error());
    if (target.send) {
        auto sent = co_await ws->write_text(std::move(*target.send));
        if (!sent) co_return failure(sent.error());
    }

    std::uint32_t count = 0;
    std::string preview;
    asio::steady_timer pause(co_await asio::this_coro::executor);
    // The window can reach past the overall limit. With the defaults, a connect and send of 5 s
    // would put its end at 9 s, so the check in the loop stops at 8 s with Elapsed and the count
    // is lost.
    const Clock::time_point window_end = Clock::now() + limits.window;
    while (Clock::now() < window_end) {
        if (Clock::now() >= overall_end) co_return elapsed();
        const Clock::time_point slot_end = std::min(Clock::now() + limits.wait, overall_end);
        auto message = co_await ws->read(remaining(slot_end));
        // A read that timed out and a stream that ended are treated alike. Neither is an error of
        // the probe: a silent stream gives a count of 0 once the window is over.
        if (!message) {
            // A closed or failed stream answers at once: sit out the slot rather than spin.
            pause.expires_at(slot_end);
            (void)co_await pause.async_wait(asio::as_tuple(asio::use_awaitable));
            continue;
        }
        const std::string text = message_text(*message);
        if (dump) append_line(*dump, text);
        ++count;
        // Later messages are counted but not shown. Each shown one is followed by the separator,
        // the last included.
        if (count <= kPreviewMessages) {
            preview += first_chars(text, kPreviewChars);
            preview += " || ";
        }
    }
    co_return debug_ok(debug_ok(debug_pair(count, preview)));
}

// `block` must outlive the task; the caller keeps it on its stack until run_until_complete
// returns.
asio::awaitable<void> probe_into(std::string argument, std::string* block) {
    *block = co_await probe_websocket(std::move(argument), WsProbeLimits{});
}

}  // namespace

asio::awaitable<std::string> probe_websocket(std::string argument, WsProbeLimits limits) {
    ProbeTarget target = split_argument(argument);
    std::optional<std::string> dump = dump_path();
    const std::string outcome = co_await run_probe(std::move(target), limits, std::move(dump));
    co_return argument + "\n   -> " + outcome + "\n";
}

int run_wsprobe_mode(Runtime& rt, std::span<const std::string> args) {
    // args[0] is the mode's option itself.
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string block;
        run_until_complete(rt, "wsprobe", probe_into(args[i], &block));
        // Written by length, since a message preview may contain zero bytes.
        std::fwrite(block.data(), 1, block.size(), stdout);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace dudovevo
