/*
 * Serves scripted HTTP answers over plain or TLS loopback connections and keeps each request it
 * has read. A session reads a request, picks the answer, records the request, then applies the
 * delay and the fault before writing head and body, and loops while the connection stays alive.
 * The test's thread fills the queue, sets the handler and reads the records while the runner's
 * thread uses them, so one mutex guards all three.
 */
#include "support/fake_http_server.hpp"

#include <boost/beast/http/status.hpp>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "support/loopback_connection.hpp"
#include "support/loopback_gzip.hpp"

namespace dudovevo {

using namespace loopback;

namespace {

bool has_header(const HeaderList& headers, std::string_view name) {
    return header_value(headers, name).has_value();
}

// Compares the whole value in lower case, so "Close" counts as "close".
bool asks_to_close(const HeaderList& headers) {
    auto value = header_value(headers, "Connection");
    if (!value) return false;
    for (char& ch : *value) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return *value == "close";
}

// The status line and header block, with the body as it goes on the wire.
struct WireResponse {
    std::string head;
    std::string body;
};

// Compression comes first so that Content-Length gives the bytes on the wire. Headers scripted by
// the test win over the computed ones, which lets a test announce a wrong length on purpose.
WireResponse serialize(const FakeResponse& r) {
    WireResponse out;
    out.body = r.gzip ? gzip_bytes(r.body) : r.body;
    std::string reason = r.reason;
    if (reason.empty()) {
        auto phrase = boost::beast::http::obsolete_reason(boost::beast::http::int_to_status(r.status));
        reason.assign(phrase.data(), phrase.size());
    }
    out.head = "HTTP/1.1 " + std::to_string(r.status) + " " + reason + "\r\n";
    for (const auto& [name, value] : r.headers) out.head += name + ": " + value + "\r\n";
    if (r.gzip && !has_header(r.headers, "Content-Encoding")) out.head += "Content-Encoding: gzip\r\n";
    if (!has_header(r.headers, "Content-Length") && !has_header(r.headers, "Transfer-Encoding")) {
        out.head += "Content-Length: " + std::to_string(out.body.size()) + "\r\n";
    }
    out.head += "\r\n";
    return out;
}

}  // namespace

struct FakeHttpServer::Impl {
    explicit Impl(const LoopbackOptions& o)
        : options(o), runner(o, [this](tcp::socket s, int index, asio::ssl::context* tls) {
              return session(std::move(s), index, tls);
          }) {}

    asio::awaitable<void> session(tcp::socket socket, int index, asio::ssl::context* tls) {
        co_await run_connection<AnyStream>(
            [this, index](Connection<AnyStream>& c) { return serve(c, index); }, std::move(socket), tls);
    }

    // Runs one connection from handshake to close. Each operation gets a fresh deadline, and each
    // co_return ends the connection.
    asio::awaitable<void> serve(Connection<AnyStream>& c, int index) {
        // Steps: accept, the TLS handshake (TLS only), reading the request, the head, the body.
        StepCounter steps(options.fail_at_step);
        c.arm(options.op_timeout);
        if (steps.fails_next()) co_return co_await fail_step(c);
        // On a plain connection the && skips the call, so no step is used up: reading the first
        // request is the second step there and the third with TLS. The count runs on over
        // keep-alive, so on a plain connection reading the second request is step five.
        if (options.tls && steps.fails_next()) co_return co_await fail_handshake(c);
        if (co_await c.stream.server_handshake()) co_return;
        // Lives outside the loop, so bytes it still holds after one request are there for the
        // next.
        boost::beast::flat_buffer buffer;
        for (;;) {
            RequestParser parser;
            c.arm(options.op_timeout);
            if (steps.fails_next()) co_return co_await fail_step(c);
            if (!co_await read_request(c.stream, buffer, parser)) co_return;
            RecordedRequest request{std::move(parser.method),
                                    std::move(parser.target),
                                    std::move(parser.headers),
                                    std::move(parser.body),
                                    index,
                                    std::chrono::steady_clock::now()};
            // The answer is chosen before the request is recorded. Once wait_for_requests() sees a
            // request, its queued response has been taken or its handler has returned, though
            // nothing may have been sent yet.
            const FakeResponse response = answer_for(request);
            record(std::move(request));

            if (response.delay.count() > 0) {
                // The deadline is stretched by the scripted delay, so the pause does not use up
                // the time allowed for the operation.
                c.arm(response.delay + options.op_timeout);
                asio::steady_timer pause(c.stream.get_executor(), response.delay);
                co_await pause.async_wait(use_tuple);
            }
            const WireResponse wire = serialize(response);
            c.arm(options.op_timeout);
            switch (response.fault) {
                case FakeResponse::Fault::None: break;
                case FakeResponse::Fault::CloseWithoutAnswer: co_return;
                case FakeResponse::Fault::HalfBodyThenClose:
                    if (co_await write_all(c.stream, wire.head)) {
                        // Half is taken of the wire body, after any compression, and rounds down:
                        // for 5 bytes the computed Content-Length says 5 and 2 are sent.
                        co_await write_all(c.stream,
                                           std::string_view(wire.body).substr(0, wire.body.size() / 2));
                    }
                    co_return;
                case FakeResponse::Fault::NeverAnswer:
                    // Without this the operation deadline would still be running during a silence
                    // that is meant to last until the peer closes.
                    c.disarm();
                    co_await wait_for_peer_close(c.stream);
                    co_return;
            }
            if (steps.fails_next()) co_return co_await fail_step(c);
            if (!co_await write_all(c.stream, wire.head)) co_return;
            if (steps.fails_next()) co_return co_await fail_step(c);
            if (!co_await write_all(c.stream, wire.body)) co_return;
            // Either side can end keep-alive. The stream is then shut down in an orderly way,
            // unlike the faults above, which just return.
            if (!parser.keep_alive() || asks_to_close(response.headers)) {
                c.arm(options.op_timeout);
                co_await c.stream.shutdown();
                co_return;
            }
        }
    }

    // Queued responses go out in the order requests arrive, whichever connection they come on.
    FakeResponse answer_for(const RecordedRequest& request) {
        Handler h;
        {
            std::lock_guard lock(mutex);
            if (!queue.empty()) {
                FakeResponse r = std::move(queue.front());
                queue.pop_front();
                return r;
            }
            h = handler;
        }
        // Called on a copy and with the mutex released, so a handler may itself call
        // push_response(), set_handler() or requests() without a deadlock.
        if (h) return h(request);
        FakeResponse none;
        none.status = 501;
        none.body = "no response scripted for " + request.method + " " + request.target;
        return none;
    }

    void record(RecordedRequest request) {
        {
            std::lock_guard lock(mutex);
            requests.push_back(std::move(request));
        }
        changed.notify_all();
    }

    const LoopbackOptions options;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::deque<FakeResponse> queue;
    Handler handler;
    std::vector<RecordedRequest> requests;
    // Last: its thread runs sessions that use the members above.
    Runner runner;
};

FakeHttpServer::FakeHttpServer(LoopbackOptions options) : impl_(std::make_unique<Impl>(options)) {}

// Stops the sessions while impl_ is still whole, since they use its members.
FakeHttpServer::~FakeHttpServer() { impl_->runner.stop(); }

unsigned short FakeHttpServer::port() const { return impl_->runner.port(); }

void FakeHttpServer::push_response(FakeResponse response) {
    std::lock_guard lock(impl_->mutex);
    impl_->queue.push_back(std::move(response));
}

void FakeHttpServer::set_handler(Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->handler = std::move(handler);
}

std::vector<RecordedRequest> FakeHttpServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

// The count is a total since the server was created, not since this call, because records are
// never removed. With two requests already recorded, waiting for two returns at once.
bool FakeHttpServer::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->requests.size() >= count; });
}

void FakeHttpServer::stop() { impl_->runner.stop(); }

}  // namespace dudovevo
