#pragma once

#include <gtest/gtest.h>

#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "core/connections.hpp"
#include "core/endpoints.hpp"
#include "core/result.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "support/every_rest_host.hpp"
#include "support/fake_http_server.hpp"
#include "support/temp_home.hpp"
#include "trading/connection_client.hpp"

namespace dudovevo {

inline constexpr std::int64_t kLoopbackNowMs = 1'700'000'000'000;

inline std::int64_t loopback_clock() { return kLoopbackNowMs; }

inline FakeResponse json_answer(std::string body, int status = 200) {
    return FakeResponse{
        .status = status, .headers = {{"Content-Type", "application/json"}}, .body = std::move(body)};
}

// One loopback venue behind every REST host, on a pinned wall clock; clients are built as connecting
// builds them. A route "path" matches a request whose path ends with it; "path?text" also needs the
// text in the query; the longest match answers. Anything else gets 404 "no route".
class LoopbackConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        set_wall_clock(loopback_clock);
        ASSERT_TRUE(point_every_rest_host_at("http://127.0.0.1:" + std::to_string(server_.port())));
        server_.set_handler([this](const RecordedRequest& r) {
            const std::size_t mark = r.target.find('?');
            const std::string path = r.target.substr(0, mark);
            const std::string query = mark == std::string::npos ? "" : r.target.substr(mark + 1);
            // The longest matching route wins, so a route with a query is chosen over its bare path.
            const FakeResponse* best = nullptr;
            std::size_t best_length = 0;
            for (const auto& [route, reply] : routes_) {
                const std::size_t q = route.find('?');
                if (!path.ends_with(route.substr(0, q))) continue;
                if (q != std::string::npos && query.find(route.substr(q + 1)) == std::string::npos) continue;
                if (best == nullptr || route.size() > best_length) {
                    best = &reply;
                    best_length = route.size();
                }
            }
            return best != nullptr ? *best : FakeResponse{.status = 404, .body = "no route"};
        });
    }
    void TearDown() override {
        set_wall_clock(nullptr);
        clear_endpoint_overrides();
    }

    ConnectionClient connection(const char* venue_id, Credentials keys = {"key", "c2VjcmV0", "pass"}) {
        auto client = new_connection_client(venue_id, keys);
        EXPECT_TRUE(client) << venue_id;
        return client ? std::move(*client) : ConnectionClient(std::shared_ptr<VenueClient>());
    }

    template <class T>
    T await(boost::asio::awaitable<T> op) {
        std::optional<T> out;
        run_until_complete(runtime_, "await", keep(std::move(op), &out));
        EXPECT_TRUE(out.has_value());
        if (out) return std::move(*out);
        if constexpr (std::is_same_v<T, std::string>) {
            return "the operation did not finish";
        } else {
            return T(Error{"the operation did not finish"});
        }
    }

    // The paths the fake saw, each with its query, in order.
    std::vector<std::string> targets() const {
        std::vector<std::string> all;
        for (const auto& r : server_.requests()) all.push_back(r.method + " " + r.target);
        return all;
    }
    std::size_t requests_to(std::string_view path) const {
        std::size_t n = 0;
        for (const auto& r : server_.requests()) n += r.target.substr(0, r.target.find('?')).ends_with(path);
        return n;
    }
    // The query of the one request whose path ends with `path` and whose query holds `part`.
    std::string query_of(std::string_view path, std::string_view part = {}) const {
        for (const auto& r : server_.requests()) {
            const std::size_t mark = r.target.find('?');
            if (!r.target.substr(0, mark).ends_with(path)) continue;
            const std::string query = mark == std::string::npos ? "" : r.target.substr(mark + 1);
            if (query.find(part) != std::string::npos) return query;
        }
        return "none";
    }

    TempHome home_;
    FakeHttpServer server_;
    Runtime runtime_{2};
    std::map<std::string, FakeResponse> routes_;

  private:
    template <class T>
    static boost::asio::awaitable<void> keep(boost::asio::awaitable<T> op, std::optional<T>* out) {
        out->emplace(co_await std::move(op));
    }
};

}  // namespace dudovevo
