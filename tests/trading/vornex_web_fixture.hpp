/*
 * Points the web client's API base at a loopback fake server and empties the proxy registry before
 * a test, then clears both settings afterwards. A derived test hands a task to run(), which blocks
 * until the task is done, and then checks what it logged through lines().
 */
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/endpoints.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "sessions/vornex_web_session.hpp"
#include "support/fake_http_server.hpp"
#include "support/temp_home.hpp"
#include "trading/vornex_order_tasks.hpp"
#include "transport/proxy_registry.hpp"

namespace dudovevo {

// A web client with a known session whose API base is the loopback fake, and the log read back
// without its time stamps.
class VornexWebTaskTest : public TempHomeTest {
  protected:
    void SetUp() override {
        install_proxy_registry({});
        // server_ is a member and so already has its port here. The override must be in place
        // before any task sends a request.
        ASSERT_TRUE(set_endpoint_overrides({
            {std::string(endpoint_row(Endpoint::VornexWebApi).base), base()},
            {std::string(endpoint_row(Endpoint::VornexWebOrigin).base), "https://web.example.test"},
        }));
        context_.client = std::make_shared<VornexWebClient>(
            "3", build_http_client(std::nullopt),
            VornexSession{.c_token = "TOK123", .d = "DEV456", .user_id = "U1", .account_id = "A1"});
        context_.session_live = std::make_shared<std::atomic<bool>>(true);
        context_.log = std::make_shared<LogBuffer>();
    }
    void TearDown() override {
        clear_endpoint_overrides();
        install_proxy_registry({});
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }

    void run(boost::asio::awaitable<void> task) {
        run_until_complete(runtime_, "vornex task", std::move(task));
    }

    // The log lines without their time stamps.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        // In "[T] sent" the mark "] " is at index 2, so substr(4) leaves "sent".
        for (const std::string& l : context_.log->lines()) out.push_back(l.substr(l.find("] ") + 2));
        return out;
    }

    // Members go in reverse order: context_ drops its client first, then the runtime goes, and the
    // server last.
    FakeHttpServer server_;
    Runtime runtime_{2};
    VornexTaskContext context_;
};

}  // namespace dudovevo
