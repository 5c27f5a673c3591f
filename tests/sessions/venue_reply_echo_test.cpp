/*
 * Checks what a client writes to standard error when it echoes a reply for debugging. The tests
 * set the debug variable through ScopedDebugEnv, hand a made-up reply to check_reply_echoed and
 * compare the captured text. No network is involved, so the clients hold a null HTTP client, and
 * the verdict on the reply is discarded.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/venue_id.hpp"
#include "sessions/venue_client.hpp"
#include "support/scoped_debug_env.hpp"
#include "venues/dispatch/check_reply.hpp"

namespace dudovevo {
namespace {

HttpResponse reply_of(int status, std::string body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

std::string echo_of(const VenueClient& client, const HttpResponse& reply) {
    // GoogleTest allows one stderr capture at a time, so this helper must not be called while a
    // test has its own capture open.
    testing::internal::CaptureStderr();
    (void)client.check_reply_echoed(reply);
    return testing::internal::GetCapturedStderr();
}

VenueClient client_of(VenueId venue, Credentials credentials = {}) {
    // Returning the temporary builds the client directly in the caller's variable, so the type
    // needs no copy or move.
    return VenueClient(venue, credentials, nullptr);
}

TEST(VenueReplyCheckEcho, EmptyValueEnablesAndCutsAtCharacters) {
    // A variable that is set but empty turns the echo on; the next test shows that an unset one
    // does not.
    ScopedDebugEnv env("");
    const VenueClient client = client_of(VenueId::KucoinSpot);
    std::string cyrillic;
    // This letter takes two bytes in UTF-8. The expected 400 letters are thus 800 bytes, and a cut
    // after 400 bytes would show just 200 of them.
    for (int i = 0; i < 1000; ++i) cyrillic += "ж";
    const std::string echoed = echo_of(client, reply_of(599, cyrillic));
    std::string expected = "[kucoin_spot] HTTP 599 <unknown status code>: ";
    for (int i = 0; i < 400; ++i) expected += "ж";
    EXPECT_EQ(echoed, expected + "\n");
}

TEST(VenueReplyCheckEcho, OffWithoutTheVariableAndForQuietChecks) {
    const VenueClient client = client_of(VenueId::GateSpot);
    {
        // The inner block ends this setting before the next one is made, so the two do not
        // overlap.
        ScopedDebugEnv env(nullptr);
        EXPECT_EQ(echo_of(client, reply_of(200, "{}")), "");
    }
    ScopedDebugEnv env("1");
    testing::internal::CaptureStderr();
    (void)check_reply(client.venue(), reply_of(200, "{}"));
    // The free check_reply stays silent even with the variable set; the echo belongs to the
    // client's method.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(echo_of(client, reply_of(200, R"({"id":1})")), "[gate_spot] HTTP 200 OK: {\"id\":1}\n");
}

TEST(VenueReplyCheckEcho, NeverShowsSecretsOrTokens) {
    ScopedDebugEnv env("1");
    VenueClient client = client_of(VenueId::OrangexUsdt, {"AKEY-1234567", "SECRET-abcdef", "PASS-999999"});
    // The session token joins the key, secret and passphrase as a value that must be hidden
    // wherever it appears.
    client.store_login(LoginSession{"TOKEN-zzzzzz", 0});
    struct Case {
        const char* name;
        std::string body;
    };
    // Two kinds of hiding are covered: by member name, as with access_token or sign, and by value,
    // where the client's own credentials stand inside a message or in text that is not JSON.
    const Case cases[] = {
        {"login reply",
         R"({"result":{"access_token":"at-1","refresh_token":"rt-1","expires_in":3600},"jsonrpc":"2.0"})"},
        {"echoed key", R"({"error":{"code":1,"message":"bad key AKEY-1234567 with SECRET-abcdef"}})"},
        {"signature member", R"({"params":{"sign":"deadbeef","apiKey":"k","Signature":"s2"}})"},
        {"raw text", "TOKEN-zzzzzz PASS-999999 refused"},
        {"nested array", R"([{"listenKey":"lk-1"},{"secretKey":"sk-1"}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string echoed = echo_of(client, reply_of(200, c.body));
        // Without this check, an echo that printed nothing would pass the search for secrets
        // below.
        EXPECT_TRUE(echoed.starts_with("[orangex_usdt] HTTP 200 OK: ")) << echoed;
        // The short value k is searched for with its quotes, because the bare letter also occurs
        // in ordinary words such as "token".
        for (const char* secret : {"at-1", "rt-1", "AKEY-1234567", "SECRET-abcdef", "deadbeef", "\"k\"", "s2",
                                   "TOKEN-zzzzzz", "PASS-999999", "lk-1", "sk-1"}) {
            EXPECT_EQ(echoed.find(secret), std::string::npos) << secret << " in " << echoed;
        }
    }
    // What is not secret still shows.
    EXPECT_NE(echo_of(client, reply_of(200, R"({"result":{"expires_in":3600}})")).find("3600"),
              std::string::npos);
}

}  // namespace
}  // namespace dudovevo
