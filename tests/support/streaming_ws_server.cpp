/*
 * Serves WebSocket text frames as fast as a source supplies them, or only up to a released count.
 * Each session answers the upgrade request, registers its stream, then runs two coroutines: a
 * reader that handles pings and the close, and a writer that batches pongs and text frames. They
 * share the stream's pending pongs and a timer that works as a wake-up signal. Calls from other
 * threads reach them through an atomic limit, a mutex around the counters and stream list, and
 * work posted to the stream's executor.
 */
#include "support/streaming_ws_server.hpp"

#include <openssl/evp.h>

#include <array>
#include <atomic>
#include <boost/asio/post.hpp>
#include <cstdint>
#include <limits>
#include <mutex>

#include "support/loopback_connection.hpp"

namespace dudovevo {

using namespace loopback;

namespace {

// The fixed string that the WebSocket protocol appends to the client's key.
constexpr std::string_view kAcceptGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
// Frames go out in writes of about this size: few enough syscalls that the server never sets the pace.
constexpr std::size_t kBatchBytes = 64 * 1024;

enum Opcode : unsigned char { kText = 0x1, kClose = 0x8, kPing = 0x9, kPong = 0xA };

std::string accept_key(std::string_view client_key) {
    const std::string joined = std::string(client_key) + std::string(kAcceptGuid);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digest_size = 0;
    EVP_Digest(joined.data(), joined.size(), digest.data(), &digest_size, EVP_sha1(), nullptr);
    // SHA-1 gives 20 bytes, which become 28 base64 characters plus a terminating zero, so 64 bytes
    // are enough.
    std::array<unsigned char, 64> encoded{};
    const int n = EVP_EncodeBlock(encoded.data(), digest.data(), static_cast<int>(digest_size));
    return std::string(reinterpret_cast<const char*>(encoded.data()), static_cast<std::size_t>(n));
}

// Server frames are never masked.
void append_frame(std::string& out, unsigned char opcode, std::string_view payload) {
    // The top bit marks the final fragment, so each message is a single frame. A text frame starts
    // with 0x81.
    out += static_cast<char>(0x80 | opcode);
    const std::size_t n = payload.size();
    // Lengths up to 125 fit in the second byte. Larger ones put 126 or 127 there, followed by 2 or
    // 8 bytes with the highest first: 300 is written as 126, 0x01, 0x2C.
    if (n < 126) {
        out += static_cast<char>(n);
    } else if (n <= 0xFFFF) {
        out += static_cast<char>(126);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(n & 0xFF);
    } else {
        out += static_cast<char>(127);
        for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((n >> shift) & 0xFF);
    }
    out += payload;
}

}  // namespace

struct StreamingWsServer::Impl {
    struct Stream {
        Stream(tcp::socket s, asio::ssl::context* tls)
            : socket(std::move(s), tls), wake(socket.get_executor(), asio::steady_timer::time_point::max()) {}

        // Ends both coroutines: pending socket operations fail, and a sleeping writer wakes to
        // find the socket closed. Both coroutines call this, and a second call does no harm.
        void end() {
            boost::system::error_code ignored;
            socket.socket().close(ignored);
            wake.cancel();
        }

        AnyStream socket;         // plain TCP, or TLS over it
        asio::steady_timer wake;  // cancelled when there is something new to write
        std::string control;      // pongs waiting for the writer
        // Position of this connection's counter in sent.
        std::size_t index = 0;
    };

    Impl(SourceFor s, bool paced, bool tls)
        : source_for(std::move(s)),
          released(paced ? 0 : std::numeric_limits<std::size_t>::max()),
          runner(LoopbackOptions{.tls = tls, .max_lifetime = std::chrono::minutes{30}},
                 [this](tcp::socket socket, int, asio::ssl::context* context) {
                     return session(std::move(socket), context);
                 }) {}

    asio::awaitable<void> session(tcp::socket socket, asio::ssl::context* tls) {
        auto stream = std::make_shared<Stream>(std::move(socket), tls);
        // A true value here is an error code that reports failure.
        if (co_await stream->socket.server_handshake()) co_return;
        boost::beast::flat_buffer buffer;
        RequestParser parser;
        if (!co_await read_request(stream->socket, buffer, parser)) co_return;
        const auto key = header_value(parser.headers, "Sec-WebSocket-Key");
        if (!key) co_return;
        const std::string reply =
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: " +
            accept_key(*key) + "\r\n\r\n";
        if (!co_await write_all(stream->socket, reply)) co_return;

        FrameSource source = source_for(parser.target);
        {
            // Registered after the upgrade reply is written, so handshakes() counts completed
            // upgrades. The lock is dropped before the next co_await.
            const std::lock_guard lock(mutex);
            stream->index = sent.size();
            sent.push_back(0);
            streams.push_back(stream);
        }
        // The reader holds its own shared pointer, so the stream lives until both coroutines are
        // done with it.
        spawn(stream->socket.get_executor(), read_client(stream));
        co_await write_frames(stream, std::move(source));
        stream->end();
    }

    asio::awaitable<void> write_frames(std::shared_ptr<Stream> stream, FrameSource source) {
        std::size_t next = 0;
        // An empty source means no text frames at all. The connection still stays open and answers
        // pings.
        bool over = !source;
        std::string batch;
        while (stream->socket.socket().is_open()) {
            batch.clear();
            // Takes the waiting pongs and leaves control empty, so they go out ahead of the text
            // frames in this batch.
            std::swap(batch, stream->control);
            std::size_t frames = 0;
            // The size is checked before a frame is added, so the last one may take the batch over
            // the limit. The released count is a total for each stream: 5 allows frames 0 to 4.
            while (!over && batch.size() < kBatchBytes && next < released.load()) {
                std::optional<std::string> text = source(next);
                if (!text) {
                    over = true;
                    break;
                }
                append_frame(batch, kText, *text);
                ++next;
                ++frames;
            }
            if (batch.empty()) {
                // Nothing suspends between the checks above and this wait, so a wake-up posted to
                // this executor in the meantime runs after the wait has begun and is not lost.
                stream->wake.expires_at(asio::steady_timer::time_point::max());
                co_await stream->wake.async_wait(use_tuple);
                continue;
            }
            if (!co_await write_all(stream->socket, batch)) co_return;
            const std::lock_guard lock(mutex);
            // Counted only after the whole batch is written. Pongs are left out.
            sent[stream->index] += frames;
        }
    }

    // Client frames are masked; only pings and the close matter here.
    asio::awaitable<void> read_client(std::shared_ptr<Stream> stream) {
        while (true) {
            // The longest header is 2 fixed bytes, 8 of length and 4 of mask.
            std::array<unsigned char, 14> head{};
            auto [ec, n] = co_await asio::async_read(stream->socket, asio::buffer(head.data(), 2), use_tuple);
            if (ec) break;
            const unsigned char opcode = head[0] & 0x0F;
            std::uint64_t size = head[1] & 0x7F;
            // For example, a masked frame with length code 126 needs 2 + 4 = 6 more bytes.
            const std::size_t extra = (size == 126 ? 2 : size == 127 ? 8 : 0) + ((head[1] & 0x80) ? 4 : 0);
            if (extra != 0) {
                std::tie(ec, n) =
                    co_await asio::async_read(stream->socket, asio::buffer(&head[2], extra), use_tuple);
                if (ec) break;
            }
            std::size_t at = 2;
            if (size >= 126) {
                const std::size_t bytes = size == 126 ? 2 : 8;
                size = 0;
                // Length bytes arrive highest first. Afterwards at points to the mask key: index
                // 2, 4 or 10, depending on the length form.
                for (std::size_t i = 0; i < bytes; ++i) size = (size << 8) | head[at++];
            }
            std::string payload(size, '\0');
            if (size != 0) {
                std::tie(ec, n) = co_await asio::async_read(stream->socket, asio::buffer(payload), use_tuple);
                if (ec) break;
            }
            if (head[1] & 0x80) {
                // Unmasking XORs each byte with the four key bytes in turn.
                for (std::size_t i = 0; i < payload.size(); ++i)
                    payload[i] ^= static_cast<char>(head[at + i % 4]);
            }
            if (opcode == kClose) break;
            if (opcode == kPing) {
                // The pong returns the ping's payload. It is queued rather than written here, so
                // that the writer alone writes to the socket and frames cannot interleave.
                append_frame(stream->control, kPong, payload);
                stream->wake.cancel();
            }
        }
        stream->end();
    }

    void release(std::size_t count) {
        // Stored before the list is walked, so a stream registered after the walk already sees the
        // new limit.
        released.store(count);
        const std::lock_guard lock(mutex);
        for (const auto& weak : streams) {
            if (auto stream = weak.lock()) {
                // The timer belongs to the server's thread: cancel it there.
                asio::post(stream->socket.get_executor(), [stream] { stream->wake.cancel(); });
            }
        }
    }

    const SourceFor source_for;
    std::atomic<std::size_t> released;
    mutable std::mutex mutex;
    std::vector<std::size_t> sent;
    // Weak pointers let finished sessions go. Their entries stay but no longer lock.
    std::vector<std::weak_ptr<Stream>> streams;
    // Last: its thread runs sessions that use the members above.
    Runner runner;
};

StreamingWsServer::StreamingWsServer(SourceFor source_for, bool paced, bool tls)
    : impl_(std::make_unique<Impl>(std::move(source_for), paced, tls)) {}

// Stops the sessions while the members they use still exist.
StreamingWsServer::~StreamingWsServer() { impl_->runner.stop(); }

unsigned short StreamingWsServer::port() const { return impl_->runner.port(); }

void StreamingWsServer::release(std::size_t count) { impl_->release(count); }

std::size_t StreamingWsServer::handshakes() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->sent.size();
}

// A snapshot with one count per connection, in the order the upgrades completed. Ended connections
// keep their entry.
std::vector<std::size_t> StreamingWsServer::frames_sent() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->sent;
}

void StreamingWsServer::stop() { impl_->runner.stop(); }

}  // namespace dudovevo
