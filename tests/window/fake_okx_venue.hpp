#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/fake_http_server.hpp"
#include "support/streaming_ws_server.hpp"
#include "support/test_ca.hpp"

namespace dudovevo {

// An OKX swap venue on this machine, over TLS: the server time, the key check's account settings, the
// account's order and position lists (empty at first, a test can change them), and a private stream that
// answers the sign-in and then sends what the test pushes. Its public stream sends one book of
// BTC-USDT-SWAP in steps of 0.1 around 100.0 / 100.1.
class FakeOkxVenue {
  public:
    FakeOkxVenue();

    // endpoints.json for the terminal's data folder.
    std::string endpoints_json() const;

    // The `data` of the account's pending-orders and positions requests from now on (JSON arrays).
    void set_account(std::string open_orders, std::string positions);

    // Private stream connections opened so far.
    std::size_t private_streams() const;
    // Sends the text on every private stream connection, open or later, after what went before.
    void push_private(std::string text);
    // Frames the venue's streams have written so far, public and private together.
    std::size_t stream_frames_sent() const;

    std::vector<RecordedRequest> rest_requests() const { return http_.requests(); }

  private:
    struct Stream {
        std::mutex mutex;
        std::size_t connections = 0;
        std::vector<std::string> pushed;
        std::string open_orders = "[]";
        std::string positions = "[]";
    };

    // The terminal started while the venue is up trusts the test's CA, as it trusts the venue's own.
    ScopedCaTrust trust_;
    // Read on the server's thread; declared before the servers, which stop first.
    std::shared_ptr<Stream> stream_ = std::make_shared<Stream>();
    FakeHttpServer http_{LoopbackOptions{.tls = true}};
    StreamingWsServer ws_;
};

}  // namespace dudovevo
