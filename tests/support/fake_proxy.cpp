/*
 * Runs a fixed list of read, write and hold steps on each accepted connection and stores the bytes
 * that arrive. A session first registers its connection number, then serve() walks the script; a
 * failed read or write ends that connection early. The stored bytes are shared between the
 * runner's thread and the test's, so a mutex guards them, while the script never changes and needs
 * none.
 */
#include "support/fake_proxy.hpp"

#include <boost/asio/read.hpp>
#include <map>
#include <mutex>
#include <string_view>

#include "support/loopback_connection.hpp"

namespace dudovevo {

using namespace loopback;

struct FakeProxy::Impl {
    Impl(std::vector<ProxyStep> s, const LoopbackOptions& o)
        : script(std::move(s)),
          options(o),
          runner(o, [this](tcp::socket socket, int index, asio::ssl::context*) {
              return session(std::move(socket), index);
          }) {}

    asio::awaitable<void> session(tcp::socket socket, int index) {
        {
            std::lock_guard lock(mutex);
            // Creates an empty entry, so connections() also counts clients that have sent nothing
            // yet.
            received[index];
        }
        co_await run_connection<tcp::socket>(
            [this, index](Connection<tcp::socket>& c) { return serve(c, index); }, std::move(socket));
    }

    asio::awaitable<void> serve(Connection<tcp::socket>& c, int index) {
        StepCounter steps(options.fail_at_step);
        for (const ProxyStep& step : script) {
            // The deadline is renewed for each step, so it limits single steps and not the script
            // as a whole.
            c.arm(options.op_timeout);
            if (steps.fails_next()) co_return co_await fail_step(c);
            switch (step.kind) {
                case ProxyStep::Kind::Read: {
                    std::string bytes(step.count, '\0');
                    auto [ec, n] = co_await asio::async_read(c.stream, asio::buffer(bytes), use_tuple);
                    // Recorded before the error check to keep a partial read: if 10 bytes are
                    // wanted and the client closes after 4, those 4 are stored.
                    record(index, std::string_view(bytes).substr(0, n));
                    if (ec) co_return;
                    break;
                }
                case ProxyStep::Kind::ReadUntil: {
                    // A byte at a time, so nothing past the terminator is taken.
                    std::string bytes;
                    // Tested before the first read, so an empty terminator finishes at once
                    // without reading.
                    while (!bytes.ends_with(step.bytes)) {
                        char byte = 0;
                        auto [ec, n] = co_await c.stream.async_read_some(asio::buffer(&byte, 1), use_tuple);
                        if (ec) {
                            record(index, bytes);
                            co_return;
                        }
                        bytes += byte;
                    }
                    record(index, bytes);
                    break;
                }
                case ProxyStep::Kind::Write:
                    if (!co_await write_all(c.stream, step.bytes)) co_return;
                    break;
                case ProxyStep::Kind::Hold: {
                    // A hold may outlast the operation deadline, so that is switched off.
                    c.disarm();
                    char sink[512];
                    for (;;) {
                        // Reading is how the client's close is noticed. The loop ends only by
                        // returning, so script steps after a Hold are not reached.
                        auto [ec, n] = co_await c.stream.async_read_some(asio::buffer(sink), use_tuple);
                        if (ec) co_return;
                        record(index, std::string_view(sink, n));
                    }
                }
            }
        }
    }

    void record(int index, std::string_view bytes) {
        std::lock_guard lock(mutex);
        received[index] += bytes;
    }

    const std::vector<ProxyStep> script;
    const LoopbackOptions options;
    mutable std::mutex mutex;
    std::map<int, std::string> received;
    Runner runner;  // last: its thread must stop before the members it uses go
};

FakeProxy::FakeProxy(std::vector<ProxyStep> script, LoopbackOptions options)
    : impl_(std::make_unique<Impl>(std::move(script), options)) {}

// Sessions use Impl's members, so they are stopped before it is freed.
FakeProxy::~FakeProxy() { stop(); }

unsigned short FakeProxy::port() const { return impl_->runner.port(); }

std::string FakeProxy::received(int connection) const {
    std::lock_guard lock(impl_->mutex);
    // Uses find() because operator[] would add an entry and raise the count in connections().
    auto it = impl_->received.find(connection);
    return it == impl_->received.end() ? std::string() : it->second;
}

int FakeProxy::connections() const {
    std::lock_guard lock(impl_->mutex);
    return static_cast<int>(impl_->received.size());
}

void FakeProxy::stop() { impl_->runner.stop(); }

}  // namespace dudovevo
