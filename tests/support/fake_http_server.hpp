#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/loopback_headers.hpp"
#include "support/loopback_options.hpp"

namespace dudovevo {

// One request as the server received it.
struct RecordedRequest {
    std::string method{};
    std::string target{};
    HeaderList headers{};
    std::string body{};  // after chunked decoding, otherwise the bytes as sent
    int connection = 0;  // accepted connections are numbered from 0; equal numbers mean keep-alive reuse
    // When the server had read the request's last byte, for timing a request's way out.
    std::chrono::steady_clock::time_point arrived{};

    std::optional<std::string> header(std::string_view name) const { return header_value(headers, name); }
};

// What the server answers, or how it fails to.
struct FakeResponse {
    enum class Fault {
        None,
        CloseWithoutAnswer,  // read the request, then drop the connection
        HalfBodyThenClose,   // full head with the whole length, half the body, then drop
        NeverAnswer,         // hold the connection open and silent until the client or the server stops
    };

    int status = 200;
    std::string reason{};  // empty: the standard phrase for the status
    HeaderList headers{};  // sent in this order; Content-Length is added unless Content-Length or
                           // Transfer-Encoding is among them
    std::string body{};
    bool gzip = false;                   // compress the body and add Content-Encoding: gzip
    std::chrono::milliseconds delay{0};  // wait this long before answering
    Fault fault = Fault::None;
};

// An HTTP/1.1 server on 127.0.0.1 (plain or TLS) that records requests and answers from a script:
// queued responses first, in order, then the handler. With neither it answers 501. Keep-alive is on
// unless the request or the response says Connection: close.
class FakeHttpServer {
  public:
    using Handler = std::function<FakeResponse(const RecordedRequest&)>;

    explicit FakeHttpServer(LoopbackOptions options = {});
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    unsigned short port() const;

    void push_response(FakeResponse response);
    // Called on the server's thread, for requests the queue has no answer for.
    void set_handler(Handler handler);

    std::vector<RecordedRequest> requests() const;
    // True once at least `count` requests have been recorded, false on timeout.
    bool wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const;

    // Drops every connection and stops accepting; the destructor does it too.
    void stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dudovevo
