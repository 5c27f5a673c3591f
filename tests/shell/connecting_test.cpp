/*
 * Tests when a connection gets a live client and a private stream, and when it loses them. A
 * fixture swaps the stream starter for one that records the connection id, so a test reads the
 * outcome from the client map, the recorded ids, the log and the status text. Profiles and keys
 * are put straight into app_, then one of the entry points runs: the start, a frame's
 * housekeeping, a direct request, saved keys, a deletion or a settings change. Where switches
 * matter, their state is noted as seen first, because the housekeeping reacts to a difference from
 * it.
 */
#include "shell/connecting.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/app_fixture.hpp"
#include "shell/column_housekeeping.hpp"
#include "shell/connection_edits.hpp"
#include "shell/shabbat.hpp"

namespace dudovevo {
namespace {

// 2024-06-15 00:00 UTC, a Saturday.
constexpr std::int64_t kSaturdayUtc = 1'718'409'600'000;
// One day in milliseconds, 24 * 3600 * 1000; added to kSaturdayUtc it gives Sunday 00:00 UTC.
constexpr std::int64_t kDay = 86'400'000;

// A coroutine that ends as soon as it runs, so that spawn has a real task to hand back without any
// network work.
boost::asio::awaitable<void> nothing() { co_return; }

// With save_keys off the keys stay in app_.credentials, which is where these tests put them or
// look for them.
ConnectionProfile connection(std::uint32_t id, std::string exchange, bool enabled) {
    ConnectionProfile c;
    c.id = id;
    c.exchange = std::move(exchange);
    c.name = "acct " + std::to_string(id);
    c.enabled = enabled;
    c.save_keys = false;
    return c;
}

// The window's connecting without a window: starters that only count, so nothing leaves the machine.
class ConnectingTest : public AppTest {
  protected:
    ConnectingTest() {
        // With an offset of 0 local time is UTC, so kSaturdayUtc is the start of Saturday for the
        // app too.
        app_.utc_offset_hours = 0;
        app_.trading.starters.private_stream = [this](Runtime& rt, const ConnectionClient&,
                                                      PrivateStreamContext context) {
            // Each start adds an entry, also for an id already listed, so a second start of the
            // same connection shows up.
            started_.push_back(context.connection_id);
            return spawn(rt, "quiet stream", nothing());
        };
        app_.trading.starters.verify_keys = nullptr;
    }

    // Being connected means here that a client is held for the id; the state of its stream is not
    // looked at.
    bool connected(std::uint32_t id) const { return app_.trading.connection_clients.contains(id); }

    // The frame's part that follows the switches, with the switches as they are now already seen.
    void seen_now() {
        for (const ConnectionProfile& c : app_.connections) app_.enabled_seen[c.id] = c.enabled;
    }

    std::vector<std::string> logged() const {
        std::vector<std::string> out;
        // Cuts the prefix up to and including the first "] ", whose two characters the + 2 skips,
        // so that messages compare without it.
        for (const std::string& line : app_.log->lines()) out.push_back(line.substr(line.find("] ") + 2));
        return out;
    }

    std::vector<std::uint32_t> started_;
};

// Each refused connection fails for one reason only: 2 has keys but is off, 4 is on but has no
// entry in the credentials, 5 is on with keys but its venue has no private trading.
TEST_F(ConnectingTest, AtStartSwitchedOnTradingConnectionsWithKeysConnect) {
    ConnectionProfile view_only = connection(3, "okx_swap", true);
    view_only.view_only = true;
    app_.connections = {connection(1, "binance_usdm", true), connection(2, "bybit_linear", false), view_only,
                        connection(4, "binance_usdm", true), connection(5, "vornex", true)};
    app_.credentials = {
        {1, {"k1", "s1", ""}}, {2, {"k2", "s2", ""}}, {3, {"k3", "s3", "p3"}}, {5, {"k", "s", ""}}};
    connect_saved_connections(app_);
    EXPECT_TRUE(connected(1));
    EXPECT_FALSE(connected(2));  // switched off
    EXPECT_TRUE(connected(3));   // view-only reads its rows through the client
    EXPECT_FALSE(connected(4));  // no keys
    EXPECT_FALSE(connected(5));  // no private trading
    EXPECT_EQ(started_, (std::vector<std::uint32_t>{1, 3}));
    // The start passes over what it can't connect without a word, unlike request_connect, which
    // logs missing keys.
    EXPECT_TRUE(logged().empty());
}

TEST_F(ConnectingTest, SwitchingOnConnectsAndSwitchingOffDisconnects) {
    app_.connections = {connection(1, "binance_usdm", false), connection(2, "bybit_linear", false)};
    app_.credentials = {{1, {"k1", "s1", ""}}};
    // Must come before the edits: it notes both switches as off, so that turning them on is a
    // change for the housekeeping.
    seen_now();

    ConnectionProfile on = app_.connections[0];
    on.enabled = true;
    ASSERT_TRUE(update_connection(app_, on));
    ConnectionProfile keyless = app_.connections[1];
    keyless.enabled = true;
    ASSERT_TRUE(update_connection(app_, keyless));
    column_housekeeping(app_);
    EXPECT_TRUE(connected(1));
    EXPECT_FALSE(connected(2));  // no key held: nothing to connect with
    EXPECT_TRUE(logged().empty());

    // Another frame connects nothing twice.
    column_housekeeping(app_);
    // The first pass noted the switch as seen, so the count stays at the one start of connection
    // 1.
    EXPECT_EQ(started_.size(), 1u);

    on.enabled = false;
    ASSERT_TRUE(update_connection(app_, on));
    column_housekeeping(app_);
    EXPECT_FALSE(connected(1));
    // The stream's task has to go together with the client.
    EXPECT_TRUE(app_.trading.private_stream_tasks.empty());
}

TEST_F(ConnectingTest, ShabbatDisconnectsAndItsEndConnectsAgain) {
    app_.shabbat_mode = true;
    app_.connections = {connection(1, "binance_usdm", true)};
    app_.credentials = {{1, {"k1", "s1", ""}}};
    connect_saved_connections(app_);
    // Notes the switch as on, so the disconnect below comes from Shabbat and not from a change of
    // the switch.
    seen_now();
    ASSERT_TRUE(connected(1));

    // One second into Saturday. update_shabbat sets the state and the housekeeping after it drops
    // the client, so the order of the two matters.
    update_shabbat(app_, kSaturdayUtc + 1000);
    column_housekeeping(app_);
    EXPECT_FALSE(connected(1));
    request_connect(app_, 1);
    EXPECT_FALSE(connected(1));
    // Only the last line is compared, so anything logged by the disconnect itself doesn't matter.
    // The text says that connecting is forbidden until Sunday.
    EXPECT_EQ(logged().back(), "Шабат: подключения запрещены до воскресенья");

    // One second into Sunday. The switch stayed on all along, so the connection comes back without
    // a new request.
    update_shabbat(app_, kSaturdayUtc + kDay + 1000);
    column_housekeeping(app_);
    EXPECT_TRUE(connected(1));
}

TEST_F(ConnectingTest, SavingKeysOfASwitchedOnConnectionConnects) {
    app_.connections = {connection(1, "binance_usdm", true), connection(2, "binance_usdm", false)};
    ASSERT_TRUE(save_keys_and_connect(app_, 1, Credentials{"k1", "s1", ""}));
    // Saving succeeds for a connection that is off as well; it just gets no client.
    ASSERT_TRUE(save_keys_and_connect(app_, 2, Credentials{"k2", "s2", ""}));
    EXPECT_TRUE(connected(1));
    EXPECT_FALSE(connected(2));
    EXPECT_EQ(app_.trading.connection_clients.at(1).binance_client()->api_key, "k1");
}

TEST_F(ConnectingTest, TheConnectRequestWithoutKeysIsRefused) {
    app_.connections = {connection(1, "binance_usdm", true)};
    request_connect(app_, 1);
    EXPECT_FALSE(connected(1));
    // The whole log is compared, so the refusal must be logged exactly once. It says that an API
    // key and secret are needed, though not for viewing the order book.
    EXPECT_EQ(logged(),
              std::vector<std::string>{"нужны API key и API secret (для просмотра стакана ключи не нужны)"});
    EXPECT_EQ(app_.trading.status->get(1), logged().back());
}

TEST_F(ConnectingTest, DeletingAConnectionDisconnectsIt) {
    app_.connections = {connection(1, "binance_usdm", true)};
    app_.credentials = {{1, {"k1", "s1", ""}}};
    connect_saved_connections(app_);
    ASSERT_TRUE(connected(1));
    delete_connection(app_, 1);
    EXPECT_FALSE(connected(1));
    EXPECT_TRUE(app_.trading.private_stream_tasks.empty());
    // The status text is dropped too, so nothing is left under the deleted id.
    EXPECT_FALSE(app_.trading.status->get(1));
}

TEST_F(ConnectingTest, AProxyChangeReconnectsOnlyThatVenuesConnections) {
    app_.proxies = {ProxyRecord{.id = 1,
                                .name = "A",
                                .kind = ProxyKind::Socks5,
                                .host = "127.0.0.1",
                                .port = 1,
                                .user = "",
                                .password = ""}};
    app_.connections = {connection(1, "binance_usdm", true), connection(2, "bybit_linear", true),
                        connection(3, "binance_usdm", true)};
    app_.credentials = {{1, {"k1", "s1", ""}}, {2, {"k2", "s2", ""}}, {3, {"k3", "s3", ""}}};
    connect_saved_connections(app_);
    // The clients are compared by identity, since a rebuilt one would carry the same keys as
    // before.
    const auto bybit_before = app_.trading.connection_clients.at(2).bybit_client();
    const auto binance_before = app_.trading.connection_clients.at(1).binance_client();
    // Client 3 is still connected at this point; the missing keys only matter once it has to be
    // rebuilt.
    app_.credentials.erase(3);  // its keys are no longer held
    // Forgets the three starts made above, so that the list shows only the reconnects.
    started_.clear();

    // Only connection 1 chooses the proxy, but it applies to the venue, so connection 3 on the
    // same venue is affected as well.
    app_.connections[0].proxy = 1;
    app_.connections[0].proxy_on = true;
    settings_changed(app_);

    EXPECT_EQ(started_, std::vector<std::uint32_t>{1});
    EXPECT_NE(app_.trading.connection_clients.at(1).binance_client(), binance_before);
    EXPECT_EQ(app_.trading.connection_clients.at(2).bybit_client(), bybit_before);
    EXPECT_FALSE(connected(3));
    // First one line for the venue, saying that its connections reconnect through the proxy, then
    // one for connection 3, saying that no keys are in memory and it is disconnected.
    EXPECT_EQ(logged(), (std::vector<std::string>{
                            "Binance: USDT Futures: соединения переподключаются через A · SOCKS5 127.0.0.1:1",
                            "Binance: ключей нет в памяти — отключено"}));
    EXPECT_EQ(app_.trading.status->get(3), "Binance: ключей нет в памяти — отключено");
}

}  // namespace
}  // namespace dudovevo
