#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/endpoints.hpp"
#include "sessions/signing_fake_venue.hpp"
#include "sessions/venue_client.hpp"
#include "support/fake_http_server.hpp"
#include "venues/key_check.hpp"

namespace dudovevo {

// What a builder row expects: the call as the signer gets it.
inline void expect_call(const SignedCall& built, const SignedCall& expected) {
    EXPECT_EQ(built.method, expected.method);
    EXPECT_EQ(built.path, expected.path);
    EXPECT_EQ(built.query, expected.query);
    EXPECT_EQ(built.body, expected.body);
}

// A connected client of one venue whose REST host is the loopback fake, on a pinned clock, with
// its contract list loaded (a test that needs it unloaded says so).
class OrderArmTest : public SigningFakeVenueTest {
  protected:
    static constexpr std::int64_t kNow = 1700000000000;

    std::unique_ptr<VenueClient> connect(std::string_view venue_id, Endpoint role,
                                         std::string secret = "c2VjcmV0") {
        sources_.clock = [] { return kNow; };
        // 32 hex digits, 0...01, 0...02, ...
        sources_.client_ids = [this] {
            std::string id(32, '0');
            id.back() = static_cast<char>('1' + ids_++ % 9);
            return id;
        };
        point_at_fake({role});
        auto client = client_of(venue_id, "key", std::move(secret));
        client->caches().mark_contract_specs_loaded();
        return client;
    }

    // The request the fake saw last, with the auth header the venue's signer adds.
    RecordedRequest last_request(std::string_view auth_header) const {
        const auto requests = server_.requests();
        EXPECT_FALSE(requests.empty());
        if (requests.empty()) return {};
        const RecordedRequest& last = requests.back();
        EXPECT_TRUE(last.header(auth_header).has_value()) << auth_header;
        return last;
    }

    std::size_t sent() const { return server_.requests().size(); }

  private:
    int ids_ = 0;
};

}  // namespace dudovevo
