#pragma once

#include <gtest/gtest.h>

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/endpoints.hpp"
#include "core/result.hpp"
#include "sessions/signing_fake_venue.hpp"
#include "sessions/venue_client.hpp"
#include "support/fake_http_server.hpp"
#include "venues/key_check.hpp"

namespace dudovevo {

// Kept apart so that other order fixtures of this test program can never clash with these names.
namespace order_arms_test {

// One request as the order arm must send it. `target` is the path with the query as the venue sees
// it; with `target_is_prefix` the signer may append its own parameters after it.
struct ExpectedCall {
    std::string method;
    std::string target;
    std::string body;
    bool target_is_prefix = false;
};

// What an order operation gave, as one line: "id X", "no id", "ok" or "error: text".
inline std::string outcome_of(const Result<std::optional<std::string>>& r) {
    if (!r) return "error: " + r.error().text;
    return *r ? "id " + **r : "no id";
}
inline std::string outcome_of(const Result<void>& r) { return r ? "ok" : "error: " + r.error().text; }

// The order arms against a loopback venue: the wall clock pinned, a key and secret set, the client's
// contract list loaded unless a row says otherwise.
class LoopbackOrderArmTest : public SigningFakeVenueTest {
  protected:
    static constexpr std::int64_t kNowMs = 1'700'000'000'123;

    struct Row {
        const char* name;
        // Runs the operation on the client and gives its outcome line.
        std::function<std::string(VenueClient&)> op;
        std::vector<FakeResponse> replies;  // answered in order
        std::vector<ExpectedCall> sent;
        std::string outcome;
        bool specs_loaded = true;
        // Fills the client's caches before the operation.
        std::function<void(VenueClient&)> prepare = {};
    };

    LoopbackOrderArmTest() {
        sources_.clock = [] { return kNowMs; };
    }

    std::unique_ptr<VenueClient> order_client(std::string_view venue_id, bool specs_loaded) {
        auto client = client_of(venue_id, "api-key-1", "venue-secret");
        if (specs_loaded) client->caches().mark_contract_specs_loaded();
        return client;
    }

    // Where a venue signs: the headers it adds, or the query parameters it appends.
    struct Auth {
        std::vector<std::string> headers;
        std::vector<std::string> query_params = {};
    };

    // Every row on a fresh client of the venue: the requests in order with their auth, then the
    // outcome of the scripted replies.
    void run_rows(std::string_view venue_id, Endpoint base, const Auth& auth, const std::vector<Row>& rows) {
        point_at_fake({base});
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            for (const FakeResponse& reply : row.replies) server_.push_response(reply);
            const std::size_t before = server_.requests().size();
            auto client = order_client(venue_id, row.specs_loaded);
            if (row.prepare) row.prepare(*client);
            EXPECT_EQ(row.op(*client), row.outcome);
            const auto requests = server_.requests();
            ASSERT_EQ(requests.size() - before, row.sent.size());
            for (std::size_t i = 0; i < row.sent.size(); ++i) {
                const RecordedRequest& r = requests[before + i];
                const ExpectedCall& e = row.sent[i];
                EXPECT_EQ(r.method, e.method);
                if (e.target_is_prefix) {
                    EXPECT_TRUE(r.target.starts_with(e.target)) << r.target;
                } else {
                    EXPECT_EQ(r.target, e.target);
                }
                EXPECT_EQ(r.body, e.body);
                for (const std::string& name : auth.headers) {
                    EXPECT_TRUE(r.header(name).has_value()) << name;
                }
                for (const std::string& name : auth.query_params) {
                    const bool first = r.target.find("?" + name + "=") != std::string::npos;
                    const bool later = r.target.find("&" + name + "=") != std::string::npos;
                    EXPECT_TRUE(first || later) << name << " in " << r.target;
                }
            }
            // Replies a row did not use must not leak into the next one.
            ASSERT_EQ(requests.size() - before, row.replies.size());
        }
    }

    template <class T>
    std::string run(boost::asio::awaitable<Result<T>> op) {
        return outcome_of(await(std::move(op)));
    }
};

}  // namespace order_arms_test

using order_arms_test::ExpectedCall;
using order_arms_test::LoopbackOrderArmTest;

}  // namespace dudovevo
