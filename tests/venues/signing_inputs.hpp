#pragma once
// Inputs and checks shared by the known-answer tests of the signing schemes.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/connections.hpp"
#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "sessions/venue_client.hpp"
#include "transport/http_client.hpp"
#include "venues/dispatch/sign_request.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo {

// 2023-11-14T22:13:20.123Z, the stamp the known answers were computed for.
inline constexpr std::int64_t kStamp = 1'700'000'000'123;
// What the pinned id source gives in place of the nonces and ids that read the wall clock.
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

// The id source pinned to kFixedId.
inline SessionSources pinned_ids() {
    SessionSources sources;
    sources.client_ids = [] { return std::string(kFixedId); };
    return sources;
}

// A client with no HTTP client: the schemes only build requests.
inline std::unique_ptr<VenueClient> offline_client(std::string_view venue_id, std::string key,
                                                   std::string secret, std::string passphrase = "",
                                                   SessionSources sources = pinned_ids()) {
    const auto venue = find_venue_id(venue_id);
    EXPECT_TRUE(venue) << venue_id;
    return std::make_unique<VenueClient>(
        venue.value_or(VenueId::Vornex),
        Credentials{std::move(key), std::move(secret), std::move(passphrase)}, nullptr, std::move(sources));
}

// Default venue hosts for the test's length.
class PinnedOrderIdTest : public ::testing::Test {
  protected:
    void SetUp() override { clear_endpoint_overrides(); }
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
