/*
 * Gives trade-loading tests a client that talks to the fake venue under a fixed clock. A test
 * calls connection() to redirect the endpoints and build the client, passes it to load(), and can
 * then check the requests sent through targets().
 */
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "core/clock.hpp"
#include "core/connections.hpp"
#include "pnl/load_trade_history.hpp"
#include "sessions/signing_fake_venue.hpp"
#include "trading/connection_client.hpp"

namespace dudovevo {

inline constexpr std::int64_t kTradeNowMs = 1'700'000'000'000;
// Seven days of 86,400,000 ms.
inline constexpr std::int64_t kWeekMs = 604'800'000;

// Loopback venues behind the connection clients the terminal connects with, the wall clock pinned.
class TradeLoopbackTest : public SigningFakeVenueTest {
  protected:
    void SetUp() override {
        set_wall_clock([] { return kTradeNowMs; });
    }
    void TearDown() override {
        set_wall_clock(nullptr);
        SigningFakeVenueTest::TearDown();
    }

    ConnectionClient connection(std::string_view venue_id, std::vector<Endpoint> roles) {
        point_at_fake(roles);
        auto client = new_connection_client(venue_id, Credentials{"key", "c2VjcmV0", "pass"});
        EXPECT_TRUE(client) << venue_id;
        return std::move(*client);
    }

    // Takes the client by value and moves it into the load, so a second load needs a new client.
    Result<TradeLoad> load(ConnectionClient client, std::int64_t start_ms, std::uint32_t id = 3) {
        return await(load_trade_history(std::move(client), id, start_ms));
    }

    // Method and target without the signer's time stamp and signature.
    std::vector<std::string> targets() const {
        std::vector<std::string> out;
        for (const RecordedRequest& r : server_.requests()) {
            std::string target = r.target;
            // Cuts at the character before the stamp, so "/x?a=1&timestamp=5&signature=s" becomes
            // "/x?a=1". Parameters after the stamp are lost too.
            if (const auto stamp = target.find("timestamp="); stamp != std::string::npos)
                target.resize(stamp - 1);
            out.push_back(r.method + " " + target);
        }
        return out;
    }
};

}  // namespace dudovevo
