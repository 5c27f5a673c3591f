#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/fake_http_server.hpp"
#include "support/streaming_ws_server.hpp"
#include "support/test_ca.hpp"

namespace dudovevo {

// A Bybit linear venue on this machine, over TLS, with one market, BTCUSDT in steps of 0.1 around 100.0 /
// 100.1: its instrument list, one book snapshot on the public stream, the server time, the account's orders
// and positions, which a test can change, and a private stream that sends what the test pushes.
class FakeBybitVenue {
  public:
    FakeBybitVenue();

    // endpoints.json for the terminal's data folder.
    std::string endpoints_json() const;

    // The `list` elements the account's open-orders and position requests answer from now on (JSON
    // arrays; none at first).
    void set_account(std::string open_orders, std::string positions);

    // The account's open-orders and position requests are answered this much later from now on.
    void delay_account_replies(std::chrono::milliseconds delay);

    // Private stream connections opened so far.
    std::size_t private_streams() const;
    // Sends the text on every private stream connection, open or later, after what went before.
    void push_private(std::string text);
    // Frames the venue's streams have written so far, public and private together.
    std::size_t stream_frames_sent() const;

    std::vector<RecordedRequest> rest_requests() const { return http_.requests(); }

  private:
    struct Account {
        std::mutex mutex;
        std::string open_orders = "[]";
        std::string positions = "[]";
        std::chrono::milliseconds delay{0};
        std::size_t private_streams = 0;
        std::vector<std::string> pushed;
    };

    // The terminal started while the venue is up trusts the test's CA, as it trusts the venue's own.
    ScopedCaTrust trust_;
    // Read on the server's thread; declared before the server, which stops first.
    std::shared_ptr<Account> account_ = std::make_shared<Account>();
    FakeHttpServer http_{LoopbackOptions{.tls = true}};
    StreamingWsServer ws_;
};

}  // namespace dudovevo
