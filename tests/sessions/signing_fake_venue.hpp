#pragma once

#include <gtest/gtest.h>

#include <boost/asio/awaitable.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/connections.hpp"
#include "core/endpoints.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "core/venue_id.hpp"
#include "sessions/venue_client.hpp"
#include "support/fake_http_server.hpp"
#include "transport/http_client.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo {

// A venue answer with a JSON body.
inline FakeResponse json_reply(int status, std::string body) {
    return FakeResponse{
        .status = status, .headers = {{"Content-Type", "application/json"}}, .body = std::move(body)};
}

// What the caller gets for a reply: its value as compact JSON when the venue took the request, else
// the error text.
inline void expect_reply(const Result<boost::json::value>& reply, bool accepted,
                         const std::string& expected) {
    if (accepted) {
        ASSERT_TRUE(reply) << reply.error().text;
        EXPECT_EQ(boost::json::serialize(*reply), expected);
    } else {
        ASSERT_FALSE(reply);
        EXPECT_EQ(reply.error().text, expected);
    }
}

// A loopback venue behind the given REST roles, and clients that talk to it through the real frame.
class SigningFakeVenueTest : public ::testing::Test {
  protected:
    void TearDown() override { clear_endpoint_overrides(); }

    std::string fake_base() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }

    void point_at_fake(const std::vector<Endpoint>& roles) {
        std::map<std::string, std::string> overrides;
        for (Endpoint role : roles) overrides[std::string(endpoint_row(role).base)] = fake_base();
        ASSERT_TRUE(set_endpoint_overrides(overrides));
    }

    // A client of the venue, on a direct HTTP client, with the fixture's clock and id sources.
    std::unique_ptr<VenueClient> client_of(std::string_view venue_id, std::string key, std::string secret) {
        const auto venue = find_venue_id(venue_id);
        EXPECT_TRUE(venue) << venue_id;
        return std::make_unique<VenueClient>(venue.value_or(VenueId::Vornex),
                                             Credentials{std::move(key), std::move(secret), ""},
                                             build_http_client(std::nullopt), sources_);
    }

    Result<boost::json::value> signed_request(VenueClient& client, std::string method, std::string path,
                                              std::string query, std::string body) {
        std::optional<Result<boost::json::value>> out;
        run_until_complete(
            runtime_, "signed request",
            run_signed(client, std::move(method), std::move(path), std::move(query), std::move(body), &out));
        return out ? std::move(*out) : Result<boost::json::value>(Error{"the request did not finish"});
    }

    // The venue answers `c.accepted` to a request that `c.accepts` and `c.refused` to any other; a client
    // with the right secret must get `c.value`, one with a wrong secret `c.error`.
    template <class Case, class Keys>
    void expect_accepted_then_refused(const Case& c, const Keys& venue_keys, const Credentials& right,
                                      const Credentials& wrong,
                                      const std::optional<std::string>& content_type) {
        server_.set_handler([&c, venue_keys](const RecordedRequest& r) {
            return c.accepts(r, venue_keys) ? c.accepted : c.refused;
        });
        // Only this venue's base leads to the fake: a request sent to another venue's host fails.
        point_at_fake({c.base});
        const std::size_t before = server_.requests().size();

        auto good = new_venue_client(*find_venue_id(c.venue_id), right);
        ASSERT_TRUE(good);
        const auto accepted = signed_request(*good, c.method, c.path, c.query, c.body);
        ASSERT_TRUE(accepted) << accepted.error().text;
        EXPECT_EQ(boost::json::serialize(*accepted), c.value);

        auto bad = new_venue_client(*find_venue_id(c.venue_id), wrong);
        ASSERT_TRUE(bad);
        const auto refused = signed_request(*bad, c.method, c.path, c.query, c.body);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().text, c.error);

        const auto requests = server_.requests();
        ASSERT_EQ(requests.size(), before + 2);
        const RecordedRequest& sent = requests[before];
        EXPECT_EQ(sent.method, c.method);
        EXPECT_EQ(sent.body, c.body);
        EXPECT_EQ(sent.header("Content-Type"), content_type);
    }

    template <class T>
    Result<T> await(boost::asio::awaitable<Result<T>> op) {
        std::optional<Result<T>> out;
        run_until_complete(runtime_, "await", run_op(std::move(op), &out));
        return out ? std::move(*out) : Result<T>(Error{"the operation did not finish"});
    }

    FakeHttpServer server_;
    Runtime runtime_{2};
    SessionSources sources_;  // what client_of gives its clients

  private:
    static boost::asio::awaitable<void> run_signed(VenueClient& client, std::string method, std::string path,
                                                   std::string query, std::string body,
                                                   std::optional<Result<boost::json::value>>* out) {
        out->emplace(co_await client.signed_request(std::move(method), std::move(path), std::move(query),
                                                    std::move(body)));
    }
    template <class T>
    static boost::asio::awaitable<void> run_op(boost::asio::awaitable<Result<T>> op,
                                               std::optional<Result<T>>* out) {
        out->emplace(co_await std::move(op));
    }
};

}  // namespace dudovevo
