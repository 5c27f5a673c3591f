#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/endpoints.hpp"
#include "support/fake_http_server.hpp"
#include "support/streaming_ws_server.hpp"
#include "support/test_ca.hpp"

namespace dudovevo {

// The account lists a fake venue answers from, which a test changes as it goes.
struct AccountLists {
    std::string orders = "[]";
    std::string positions = "[]";
};

// A venue on this machine, over TLS, for the account refresh: every REST base it takes answers from the
// test's `answer` with the current lists, every stream base is a WebSocket server that sends one frame,
// `first_frame` of the connection's target (the market's book), or stays silent where that gives none.
class FakeAccountVenue {
  public:
    using Answer = std::function<FakeResponse(const RecordedRequest&, const AccountLists&)>;
    using FirstFrame = std::function<std::optional<std::string>(std::string_view target)>;

    FakeAccountVenue(std::vector<Endpoint> rest, std::vector<Endpoint> streams, Answer answer,
                     FirstFrame first_frame);

    // endpoints.json for the terminal's data folder.
    std::string endpoints_json() const;

    void set_account(std::string orders, std::string positions);

    std::vector<RecordedRequest> rest_requests() const { return http_.requests(); }

  private:
    struct Shared {
        std::mutex mutex;
        AccountLists lists;
    };

    // The terminal started while the venue is up trusts the test's CA, as it trusts the venue's own.
    ScopedCaTrust trust_;
    std::vector<Endpoint> rest_;
    std::vector<Endpoint> streams_;
    // Read on the server's thread; declared before the servers, which stop first.
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    FakeHttpServer http_{LoopbackOptions{.tls = true}};
    StreamingWsServer ws_;
};

}  // namespace dudovevo
