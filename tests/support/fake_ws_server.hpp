#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/loopback_headers.hpp"
#include "support/loopback_options.hpp"

namespace dudovevo {

// One step the server takes on a connection. Steps run one after another, one write at a time.
struct WsAction {
    enum class Kind {
        Text,
        Binary,
        Ping,   // a protocol ping; the client's pong shows up in received()
        Close,  // a close frame with close_code and the payload as reason, then the connection ends
        Drop,   // drop the TCP connection mid-stream: no close frame, no TLS close_notify
    };

    static WsAction text(std::string payload) { return {Kind::Text, std::move(payload), 0}; }
    static WsAction binary(std::string payload) { return {Kind::Binary, std::move(payload), 0}; }
    static WsAction ping(std::string payload = {}) { return {Kind::Ping, std::move(payload), 0}; }
    static WsAction close(std::uint16_t code, std::string reason = {}) {
        return {Kind::Close, std::move(reason), code};
    }
    static WsAction drop() { return {Kind::Drop, {}, 0}; }

    Kind kind = Kind::Text;
    std::string payload{};
    std::uint16_t close_code = 0;
};

// Something the client sent after the handshake.
struct WsReceived {
    enum class Kind { Text, Binary, Ping, Pong, Close };

    Kind kind = Kind::Text;
    std::string payload{};         // message or control payload; the reason for Close
    std::uint16_t close_code = 0;  // for Close
    int connection = 0;
};

// The upgrade request of one connection (recorded also when the handshake is refused).
struct WsHandshake {
    std::string target{};
    HeaderList headers{};
    int connection = 0;  // accepted connections are numbered from 0

    std::optional<std::string> header(std::string_view name) const { return header_value(headers, name); }
};

// What the server does on one connection. The default script accepts and stays silent.
struct WsScript {
    int refuse_status = 0;        // non-zero: answer the upgrade with this HTTP status and close
    bool hold_handshake = false;  // never answer the upgrade; hold the connection until either side stops
    std::vector<WsAction> on_accept{};
    // Called on the server's thread for each text or binary message; the returned steps run before
    // the next read.
    std::function<std::vector<WsAction>(const WsReceived&)> on_message{};
};

enum class WsCompression { None, PermessageDeflate };

// A WebSocket server on 127.0.0.1 (ws or wss). Each new connection takes the next queued script,
// or the default one once the queue is empty.
class FakeWsServer {
  public:
    explicit FakeWsServer(LoopbackOptions options = {}, WsCompression compression = WsCompression::None);
    ~FakeWsServer();
    FakeWsServer(const FakeWsServer&) = delete;
    FakeWsServer& operator=(const FakeWsServer&) = delete;

    unsigned short port() const;

    void push_script(WsScript script);
    void set_default_script(WsScript script);

    std::vector<WsHandshake> handshakes() const;
    std::vector<WsReceived> received() const;
    // True once at least `count` entries have been recorded, false on timeout.
    bool wait_for_handshakes(std::size_t count, std::chrono::milliseconds timeout) const;
    bool wait_for_received(std::size_t count, std::chrono::milliseconds timeout) const;

    // Drops every connection and stops accepting; the destructor does it too.
    void stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dudovevo
