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

// The Vornex web site's API on this machine, over TLS, with one market, BTC-USDT in steps of 0.1 around
// 100.0 / 100.1: its symbol list, one book snapshot on the quote stream, the order form's answer, and the
// session's open orders and positions, which a test can change or turn into the venue's expired-session
// answer.
class FakeVornexWeb {
  public:
    static constexpr int kFirstBid = 1000;  // in steps of 0.1

    FakeVornexWeb();

    // endpoints.json for the terminal's data folder.
    std::string endpoints_json() const;

    // The open-orders answer from now on (a JSON array; none at first).
    void set_open_orders(std::string orders);
    // Every session request is answered with the venue's 401 from now on.
    void expire_session();

    // A price of the book in steps of 0.1, as the venue writes it.
    static std::string price(int steps);

    std::vector<RecordedRequest> requests() const { return http_.requests(); }
    // The session's requests of `path` so far.
    std::size_t requests_of(const std::string& path) const;

  private:
    struct Account {
        std::mutex mutex;
        std::string open_orders = "[]";
        bool expired = false;
    };

    // The terminal started while the venue is up trusts the test's CA, as it trusts the venue's own.
    ScopedCaTrust trust_;
    // Read on the server's thread; declared before the servers, which stop first.
    std::shared_ptr<Account> account_ = std::make_shared<Account>();
    FakeHttpServer http_{LoopbackOptions{.tls = true}};
    StreamingWsServer ws_;
};

}  // namespace dudovevo
