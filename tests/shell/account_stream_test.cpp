#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "feeds/feed_fixture.hpp"
#include "shell/app_fixture.hpp"
#include "shell/connecting.hpp"
#include "support/fake_ws_server.hpp"
#include "support/test_ca.hpp"

namespace dudovevo {
namespace {

using namespace std::chrono_literals;

// The running program's connect with a Bybit venue on loopback: its private stream writes the rows
// the ladder marks, without a REST round.
class AccountStreamTest : public AppTest {
  protected:
    AccountStreamTest() {
        check_keys_on_connect(app_);
        app_.trading.starters.verify_keys = nullptr;  // the key check would ask the real REST host
        ConnectionProfile p;
        p.id = 3;
        p.exchange = "bybit_linear";
        p.name = "by";
        p.enabled = true;
        app_.connections = {p};
        app_.credentials = {{3, {"key", "secret", ""}}};
    }

    std::vector<std::string> logged() const {
        std::vector<std::string> out;
        for (const std::string& line : app_.log->lines()) out.push_back(line.substr(line.find("] ") + 2));
        return out;
    }

    ScopedCaTrust trust_;
    FakeWsServer server_{LoopbackOptions{.tls = true}};
    ScopedEndpoints endpoints_{
        {{Endpoint::BybitStream, "wss://localhost:" + std::to_string(server_.port())}}};
};

TEST_F(AccountStreamTest, ABybitOrderEventPutsItsRowInTheSharedList) {
    WsScript script;
    script.on_message = [](const WsReceived& got) {
        if (got.payload != R"({"op":"ping"})") return std::vector<WsAction>{};
        return std::vector<WsAction>{WsAction::text(
            R"({"topic":"order","data":[{"category":"linear","symbol":"BTCUSDT","orderId":"b7","side":"Sell",)"
            R"("price":"65000","qty":"0.01","cumExecQty":"0","orderStatus":"New","orderType":"Limit"}]})")};
    };
    server_.push_script(script);
    connect_connection(app_, 3, "key", "secret");
    // The run writes the rows, then the status line, then asks for a refresh: the last one shows the
    // message done.
    ASSERT_TRUE(eventually(
        [&] { return !app_.trading.orders->copy().empty() && app_.trading.refresh_requested->load(); }));
    EXPECT_EQ(app_.trading.orders->copy(),
              (std::vector<OrderRow>{{"b7", "BTCUSDT", "SELL", "0.01", 65000.0, 3}}));
    EXPECT_EQ(logged(), std::vector<std::string>{"Bybit: события аккаунта идут"});
    EXPECT_TRUE(app_.trading.refresh_requested->load());

    disconnect_connection(app_, 3);
    EXPECT_TRUE(app_.trading.private_stream_tasks.empty());
    EXPECT_EQ(server_.handshakes().size(), 1u);
}

}  // namespace
}  // namespace dudovevo
