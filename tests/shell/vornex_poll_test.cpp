/*
 * Checks when start_vornex_poll hands out a polling job and what the job holds. The starter is
 * replaced by one that only stores the job, so nothing is polled. A job needs a web client, a live
 * session and a switched-on Vornex connection.
 */
#include "shell/vornex_poll.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "sessions/vornex_web_session.hpp"
#include "shell/app_fixture.hpp"
#include "shell/dudovevo_app.hpp"
#include "transport/http_client.hpp"

namespace dudovevo {
namespace {

class VornexPollStartTest : public AppTest {
  protected:
    VornexPollStartTest() {
        // Set before a test runs, so that each job lands in started_ for the checks.
        app_.trading.vornex_poll_starter = [this](VornexPollJob job) { started_.push_back(std::move(job)); };
    }

    static ConnectionProfile connection(std::uint32_t id, std::string venue, bool enabled) {
        ConnectionProfile c;
        c.id = id;
        c.exchange = std::move(venue);
        c.enabled = enabled;
        return c;
    }

    std::vector<VornexPollJob> started_;
};

TEST_F(VornexPollStartTest, PollsTheFirstSwitchedOnVornexConnectionWhileTheSessionLives) {
    // Connection 1 is on another venue and 2 is switched off; 3 and 4 both qualify, so the job
    // must name 3.
    app_.connections = {connection(1, "binance_usdm", true), connection(2, "vornex", false),
                        connection(3, "vornex", true), connection(4, "vornex", true)};
    start_vornex_poll(app_);  // no web client
    adopt_vornex_client(app_, std::make_shared<VornexWebClient>("3", build_http_client(std::nullopt),
                                                                VornexSession{.c_token = "t"}));
    // Adopting a client with a token makes the session live, so the flag is turned off by hand to
    // test it alone.
    app_.vornex_session_live->store(false);
    start_vornex_poll(app_);
    EXPECT_TRUE(started_.empty());

    app_.vornex_session_live->store(true);
    start_vornex_poll(app_);
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].connection_id, 3u);
    // The job must hold the app's own objects and not copies, so that what it writes reaches the
    // app.
    EXPECT_EQ(started_[0].client, app_.vornex_client);
    EXPECT_EQ(started_[0].orders, app_.orders);
    EXPECT_EQ(started_[0].positions, app_.positions);
    EXPECT_EQ(started_[0].session_live, app_.vornex_session_live);
    EXPECT_NE(started_[0].instruments, nullptr);
}

}  // namespace
}  // namespace dudovevo
