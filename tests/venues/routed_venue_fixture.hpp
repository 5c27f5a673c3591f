#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/connections.hpp"
#include "core/endpoints.hpp"
#include "sessions/venue_client.hpp"
#include "support/every_rest_host.hpp"
#include "support/fake_http_server.hpp"
#include "venues/order_arm_fixture.hpp"

namespace dudovevo {

// One request a routed test expects.
struct RoutedRequest {
    std::string method;
    std::string path;
    std::string query;
    std::string body;
};

// Every REST host leads to one loopback venue that answers by route: a key "path" matches a request
// whose path ends with it, "path#text" one whose body also holds the text; anything else gets 404.
class RoutedVenueTest : public OrderArmTest {
  protected:
    void SetUp() override {
        OrderArmTest::SetUp();
        ASSERT_TRUE(point_every_rest_host_at(fake_base()));
        server_.set_handler([this](const RecordedRequest& r) {
            const std::string path = r.target.substr(0, r.target.find('?'));
            for (const auto& [route, reply] : routes_) {
                const std::size_t hash = route.find('#');
                const std::string_view want_path = std::string_view(route).substr(0, hash);
                if (!path.ends_with(want_path)) continue;
                if (hash != std::string::npos && r.body.find(route.substr(hash + 1)) == std::string::npos)
                    continue;
                return reply;
            }
            return FakeResponse{.status = 404, .body = "no route"};
        });
    }

    // A client of the venue with a login already held, so that only the arm's own requests go out.
    std::unique_ptr<VenueClient> routed_client(std::string_view venue_id, std::string key = "key",
                                               std::string passphrase = "12345") {
        auto client = client_with(*find_venue_id(venue_id),
                                  Credentials{std::move(key), "c2VjcmV0", std::move(passphrase)});
        client->store_login(LoginSession{"gravity=cookie", kNowMs + 3'600'000});
        client->set_login_account_id("ACC-1");
        return client;
    }

    // The bodies served as routes, each answered with 200; `read(client)` runs on a fresh client of the
    // venue, and the requests it sent come back.
    template <class Read>
    std::vector<RecordedRequest> run_routed(const std::map<std::string, std::string>& replies,
                                            std::string_view venue_id, std::string key, Read read) {
        routes_.clear();
        for (const auto& [route, body] : replies) routes_[route] = json_reply(200, body);
        auto client = routed_client(venue_id, std::move(key));
        const std::size_t before = sent();
        read(*client);
        return requests_since(before);
    }

    // A GRVT trading account id that is no number is refused before anything is sent.
    template <class Read>
    void expect_grvt_account_refused(Read read) {
        const std::size_t before = sent();
        auto grvt = routed_client("grvt_perp", "key", "12a");
        const auto refused = read(*grvt);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().text, "Trading account ID должен быть числом (Grvt → API keys)");
        EXPECT_EQ(sent(), before);
    }

    // The request in the form "METHOD path?query" with the path's host prefix left out.
    static std::string line_of(const RecordedRequest& r) { return r.method + " " + r.target; }

    // Each sent request ends its path with the expected one, starts its query with the expected one and
    // holds the expected body text.
    static void expect_requests(const std::vector<RecordedRequest>& sent,
                                const std::vector<RoutedRequest>& expected) {
        ASSERT_EQ(sent.size(), expected.size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            SCOPED_TRACE(line_of(sent[i]) + " " + sent[i].body);
            const std::size_t mark = sent[i].target.find('?');
            const std::string path = sent[i].target.substr(0, mark);
            const std::string query = mark == std::string::npos ? "" : sent[i].target.substr(mark + 1);
            EXPECT_EQ(sent[i].method, expected[i].method);
            EXPECT_TRUE(path.ends_with(expected[i].path));
            EXPECT_TRUE(query.starts_with(expected[i].query));
            EXPECT_NE(sent[i].body.find(expected[i].body), std::string::npos);
        }
    }

    std::map<std::string, FakeResponse> routes_;
};

}  // namespace dudovevo
