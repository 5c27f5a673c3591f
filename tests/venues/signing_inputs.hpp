#pragma once
// Inputs and checks shared by the known-answer tests of the signing schemes.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/endpoints.hpp"
#include "net/http_client.hpp"
#include "sessions/signing_seams.hpp"
#include "sessions/venue_client.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo {

// 2023-11-14T22:13:20.123Z, the stamp the known answers were computed for.
inline constexpr std::int64_t kStamp = 1'700'000'000'123;
// What the pinned order-id source gives in place of the nonces and ids that read the wall clock.
inline constexpr const char* kFixedId = "0123456789abcdef0123456789abcdef";

inline SignInput input_of(std::string method, std::string path, std::string query, std::string body,
                          std::int64_t stamp = kStamp) {
    SignInput in;
    in.method = std::move(method);
    in.path = std::move(path);
    in.query_suffix = query.empty() ? "" : "?" + query;
    in.query = std::move(query);
    in.body = std::move(body);
    in.timestamp_ms = stamp;
    return in;
}

// The same, signed within a login session.
inline SignInput input_of(std::string method, std::string path, std::string query, std::string body,
                          std::string session) {
    SignInput in = input_of(std::move(method), std::move(path), std::move(query), std::move(body));
    in.session = std::move(session);
    return in;
}

// A client with no HTTP client: the schemes only build requests.
inline std::unique_ptr<VenueClient> offline_client(std::string venue_id, std::string signing_key,
                                                   std::string key, std::string secret) {
    auto c = std::make_unique<VenueClient>();
    c->venue_id = std::move(venue_id);
    c->signing_key = std::move(signing_key);
    c->api_key = std::move(key);
    c->api_secret = std::move(secret);
    return c;
}

// Default venue hosts, and the order-id source pinned to kFixedId for the test's length.
class PinnedOrderIdTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_endpoint_overrides();
        saved_source_ = signing::detail::order_id_source;
        signing::detail::order_id_source = [](VenueClient&) { return std::string(kFixedId); };
    }
    void TearDown() override { signing::detail::order_id_source = saved_source_; }

  private:
    signing::detail::OrderIdSource saved_source_ = nullptr;
};

// Everything a known answer pins of a built request.
inline void expect_request(const Result<SignedRequest>& signed_request, std::string_view method,
                           std::string_view url, const HttpHeaders& headers, std::string_view body,
                           bool body_left_to_frame) {
    ASSERT_TRUE(signed_request) << signed_request.error().text;
    EXPECT_EQ(signed_request->request.method, method);
    EXPECT_EQ(signed_request->request.url, url);
    EXPECT_EQ(signed_request->request.headers, headers);
    EXPECT_EQ(signed_request->request.body, body);
    EXPECT_EQ(signed_request->body_left_to_frame, body_left_to_frame);
}

}  // namespace dudovevo
