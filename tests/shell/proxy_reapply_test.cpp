/*
 * Checks what happens to running connections when the proxy of a venue changes. The first tests
 * cover the pure parts: comparing two maps from venue to proxy, listing the venues that differ,
 * and wording the route. The fixture then opens live columns against a fake server, changes the
 * settings and applies them with settings_changed. A restart is recognised by the column holding a
 * different book object and by one log line for each changed venue, so a venue that did not change
 * must keep its book and stay out of the log.
 */
#include "shell/proxy_reapply.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "sessions/vornex_web_session.hpp"
#include "shell/app_fixture.hpp"
#include "shell/column_feeds.hpp"
#include "support/fake_ws_server.hpp"

namespace dudovevo {
namespace {

// The common starting record. Tests that need a difference change single fields of a copy.
ProxyRecord proxy_a() {
    return ProxyRecord{.id = 1,
                       .name = "A",
                       .kind = ProxyKind::Socks5,
                       .host = "127.0.0.1",
                       .port = 1081,
                       .user = "u",
                       .password = "p1"};
}

ConnectionProfile connection(std::uint32_t id, std::string exchange) {
    ConnectionProfile c;
    c.id = id;
    c.exchange = std::move(exchange);
    c.name = "conn " + std::to_string(id);
    c.proxy = 1;
    // The proxy is already chosen but switched off, so a test changes the route by flipping this
    // one flag.
    c.proxy_on = false;
    return c;
}

TEST(ProxyChanged, ComparesEveryFieldOfTheRecords) {
    ProxyRecord other_password = proxy_a();
    other_password.password = "p2";
    const ProxyMap both = {{"binance_usdm", proxy_a()}};
    // Differs from the other map in the password alone, which must still count as a change.
    const ProxyMap changed = {{"binance_usdm", other_password}};
    const struct {
        const char* name;
        ProxyMap old_map;
        ProxyMap new_map;
        bool expected;
    } cases[] = {
        {"in neither", {}, {}, false},
        {"only old", both, {}, true},
        {"only new", {}, both, true},
        {"equal", both, both, false},
        {"password differs", both, changed, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(proxy_changed(c.old_map, c.new_map, "binance_usdm"), c.expected);
    }
}

TEST(ProxyChanged, ChangedIdsAreSortedAndListedOnce) {
    ProxyRecord moved = proxy_a();
    moved.port = 2000;
    // Each venue stands for one case: okx_swap has a new port, bybit_linear is only in the old
    // map, binance_usdm only in the new one, and gate_usdt is equal in both. The first three are
    // reported, and okx_swap appears once although both maps hold it.
    const ProxyMap old_map = {{"okx_swap", proxy_a()}, {"bybit_linear", proxy_a()}, {"gate_usdt", proxy_a()}};
    const ProxyMap new_map = {{"okx_swap", moved}, {"binance_usdm", proxy_a()}, {"gate_usdt", proxy_a()}};
    EXPECT_EQ(changed_proxy_ids(old_map, new_map),
              (std::vector<std::string>{"binance_usdm", "bybit_linear", "okx_swap"}));
}

TEST(ProxyRouteText, NamesTheProxyOrSaysDirect) {
    ProxyRecord http = proxy_a();
    http.kind = ProxyKind::Http;
    http.name = "office";
    http.host = "10.0.0.2";
    http.port = 3128;
    EXPECT_EQ(proxy_route_text(proxy_a()), "через A · SOCKS5 127.0.0.1:1081");
    EXPECT_EQ(proxy_route_text(http), "через office · HTTP 10.0.0.2:3128");
    EXPECT_EQ(proxy_route_text(std::nullopt), "напрямую");
}

// A Binance and a Bybit column whose feeds reach a fake on this machine, directly or through a proxy
// address on this machine where nothing listens: never the real venues.
class ProxyReapplyTest : public AppTest {
  protected:
    void SetUp() override {
        const std::string ws = "ws://127.0.0.1:" + std::to_string(ws_.port());
        const std::string http = "http://127.0.0.1:" + std::to_string(ws_.port());
        // The overrides must be in place before the columns are opened below, since opening starts
        // a feed at once and it would otherwise head for the real venue.
        ASSERT_TRUE(set_endpoint_overrides({
            {std::string(endpoint_row(Endpoint::BinanceUsdmStream).base), ws},
            {std::string(endpoint_row(Endpoint::BinanceUsdmRest).base), http},
            {std::string(endpoint_row(Endpoint::BybitStream).base), ws},
            {std::string(endpoint_row(Endpoint::BybitRest).base), http},
        }));
        app_.proxies = {proxy_a()};
        app_.connections = {connection(1, "binance_usdm"), connection(2, "bybit_linear")};
        settings_changed(app_);
        open("binance_usdm", 1, "BTCUSDT");
        open("bybit_linear", 2, "ETHUSDT");
        // A column without a symbol never gets a feed. It shares its venue with the first column,
        // so it shows that a restart passes over such columns.
        open("binance_usdm", 1, "");
    }
    void TearDown() override {
        // The feeds go first. With the overrides already cleared, a feed that was still running
        // could reconnect to the real address.
        app_.columns.clear();
        clear_endpoint_overrides();
    }

    void open(std::string venue, std::uint32_t connection_id, std::string symbol) {
        app_.columns.push_back(open_column(connection_id, std::move(venue), std::move(symbol), "0.1"));
        run_feed_request(app_.columns.back(), runtime_);
    }

    // Returns owning pointers, not bare addresses. A caller's copy keeps the old books alive, so a
    // new book cannot land at a freed address and look like the old one.
    std::vector<std::shared_ptr<SharedBook>> books() const {
        std::vector<std::shared_ptr<SharedBook>> out;
        for (const LadderColumn& c : app_.columns) out.push_back(c.book);
        return out;
    }

    // The log's lines without their time stamps.
    std::vector<std::string> logged() const {
        std::vector<std::string> out;
        for (const std::string& line : app_.log->lines()) {
            // The stamp ends at the first "] ", and the text begins two characters later: "[x]
            // abc" becomes "abc". A line without that mark is kept whole.
            const auto text = line.find("] ");
            out.push_back(text == std::string::npos ? line : line.substr(text + 2));
        }
        return out;
    }

    FakeWsServer ws_;
};

TEST_F(ProxyReapplyTest, SavingWithoutAProxyChangeLogsAndRestartsNothing) {
    const auto before = books();
    app_.connections[0].name = "renamed";
    settings_changed(app_);
    // Applied once more with nothing left to do: a repeated call must be as quiet as the first.
    apply_proxy_changes(app_);
    EXPECT_TRUE(logged().empty());
    EXPECT_EQ(books(), before);
    EXPECT_FALSE(proxy_for("binance_usdm"));
}

TEST_F(ProxyReapplyTest, AProxySwitchedOnRestartsOnlyThatVenuesFeeds) {
    const auto before = books();
    app_.connections[0].proxy_on = true;
    settings_changed(app_);

    // One line for the venue, although two of its columns are open.
    EXPECT_EQ(logged(),
              std::vector<std::string>{
                  "Binance: USDT Futures: соединения переподключаются через A · SOCKS5 127.0.0.1:1081"});
    ASSERT_TRUE(proxy_for("binance_usdm"));
    EXPECT_EQ(*proxy_for("binance_usdm"), proxy_a());
    const auto after = books();
    EXPECT_NE(after[0], before[0]);
    EXPECT_FALSE(app_.columns[0].feed_task.empty());
    EXPECT_EQ(after[1], before[1]);  // Bybit kept its feed
    // An empty symbol has no feed, so there is nothing to restart.
    EXPECT_EQ(after[2], before[2]);
    EXPECT_TRUE(app_.columns[2].feed_task.empty());
}

TEST_F(ProxyReapplyTest, AProxySwitchedOffGoesDirect) {
    app_.connections[0].proxy_on = true;
    settings_changed(app_);
    // Taken after the proxy was switched on, so a different book below can only come from
    // switching it off.
    const auto before = books();
    app_.connections[0].proxy_on = false;
    settings_changed(app_);
    ASSERT_EQ(logged().size(), 2u);
    EXPECT_EQ(logged()[1], "Binance: USDT Futures: соединения переподключаются напрямую");
    EXPECT_NE(books()[0], before[0]);
    EXPECT_FALSE(proxy_for("binance_usdm"));
}

TEST_F(ProxyReapplyTest, AChangedPasswordAloneCountsAsAChange) {
    app_.connections[0].proxy_on = true;
    settings_changed(app_);
    const auto before = books();
    app_.proxies[0].password = "p2";
    settings_changed(app_);
    ASSERT_EQ(logged().size(), 2u);
    // The two lines are equal because the route text leaves the password out, yet the second
    // restart still took place.
    EXPECT_EQ(logged()[1], logged()[0]);
    EXPECT_NE(books()[0], before[0]);
    EXPECT_EQ(proxy_for("binance_usdm")->password, "p2");
}

TEST_F(ProxyReapplyTest, TwoVenuesChangedAtOnceGoInTheOrderOfTheirIds) {
    const auto before = books();
    // This venue has no display name and no column. It is still logged, under its bare id.
    app_.connections.push_back(connection(3, "old_venue"));
    for (ConnectionProfile& c : app_.connections) c.proxy_on = true;
    settings_changed(app_);
    const std::string route = "соединения переподключаются через A · SOCKS5 127.0.0.1:1081";
    // The order is that of the ids, not of the connections or the display names: binance_usdm,
    // bybit_linear, old_venue.
    EXPECT_EQ(logged(), (std::vector<std::string>{"Binance: USDT Futures: " + route,
                                                  "Bybit: USDT Perpetual: " + route, "old_venue: " + route}));
    EXPECT_NE(books()[0], before[0]);
    EXPECT_NE(books()[1], before[1]);
}

TEST_F(ProxyReapplyTest, AVornexProxyChangeBuildsANewWebClientFromTheSessionFile) {
    write_data_file("session", "c_token=saved1; d=dev");
    // The first client starts with an empty session, so the token "saved1" found later can only
    // come from the file written above.
    const auto before = std::make_shared<VornexWebClient>("3", nullptr, VornexSession{});
    adopt_vornex_client(app_, before);
    app_.connections.push_back(connection(3, "vornex"));
    app_.connections.back().proxy_on = true;
    settings_changed(app_);

    ASSERT_TRUE(app_.vornex_client);
    EXPECT_NE(app_.vornex_client, before);
    // The installed access has to be the new client too, or its users would keep going through the
    // old one.
    EXPECT_EQ(installed_vornex_web_access(), app_.vornex_client);
    EXPECT_EQ(app_.vornex_client->session().c_token, "saved1");
    EXPECT_EQ(logged(), std::vector<std::string>{
                            "Vornex: Futures: соединения переподключаются через A · SOCKS5 127.0.0.1:1081"});
    // The installed access is shared beyond this fixture, so it is taken back before the test
    // ends.
    install_vornex_web_access(nullptr);
}

}  // namespace
}  // namespace dudovevo
