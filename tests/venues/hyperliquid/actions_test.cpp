/*
 * Checks the path of a Hyperliquid action from value tree to signed request, and the reading of
 * what comes back. An action is encoded as MessagePack, hashed with its nonce into a connection
 * id, signed, and sent as JSON beside that nonce and signature. The tests verify a signature by
 * rebuilding the digest from the same action and nonce and recovering the signer's address. The
 * later tests run whole requests against a fake server, including the case where nothing may be
 * sent and the masking of the debug echo.
 */
#include "venues/hyperliquid/actions.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cstdlib>

#include "crypto/base64.hpp"
#include "crypto/digest.hpp"
#include "crypto/eip712.hpp"
#include "crypto/hex.hpp"
#include "sessions/signing_fake_venue.hpp"
#include "sessions/venue_client.hpp"
#include "support/scoped_debug_env.hpp"
#include "venues/request_text.hpp"

namespace dudovevo {
namespace {

using namespace hyperliquid;

namespace json = boost::json;

// Gives the encoded bytes as lowercase hex, so expectations can be written as readable text.
std::string encoded(const HlActionValue& v) {
    std::vector<std::uint8_t> out;
    msgpack_encode(v, out);
    return to_hex_lower(std::span(out));
}

std::string hex_of(std::string_view text) { return to_hex_lower(text); }

// A limit order with its members in the order the encoder must keep. Several tests call this again
// to rebuild the signed digest, so it has to return the same value each time.
HlActionValue order_action() {
    return hl_map({
        {"type", hl_text("order")},
        {"orders", hl_array({hl_map({
                       {"a", hl_unsigned(0)},
                       {"b", hl_bool(true)},
                       {"p", hl_text("65000")},
                       {"s", hl_text("0.001")},
                       {"r", hl_bool(false)},
                       {"t", hl_map({{"limit", hl_map({{"tif", hl_text("Gtc")}})}})},
                   })})},
        {"grouping", hl_text("na")},
    });
}

// Right-aligns the bytes in a 32-byte word and leaves zeros in front: 62 digits make 31 bytes
// starting at offset 1. The text must have no 0x prefix, an even number of digits and at most 64
// of them, or the offset would wrap.
Digest32 word_of_hex(std::string_view hex) {
    Digest32 w{};
    const std::size_t offset = 32 - hex.size() / 2;
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        w[offset + i] = static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
    }
    return w;
}

TEST(Msgpack, ScalarForms) {
    struct Case {
        HlActionValue value;
        std::string hex;
    };
    // The values sit on both sides of each size limit, where the encoder must switch to a longer
    // form. For example 127 fits in the single byte 7f, while 128 needs the marker cc. A text of
    // 31 bytes has its length inside the marker, a0 + 1f = bf, and one of 32 bytes needs d9 and a
    // length byte.
    const Case cases[] = {
        {hl_unsigned(0), "00"},
        {hl_unsigned(127), "7f"},
        {hl_unsigned(128), "cc80"},
        {hl_unsigned(255), "ccff"},
        {hl_unsigned(256), "cd0100"},
        {hl_unsigned(65535), "cdffff"},
        {hl_unsigned(65536), "ce00010000"},
        {hl_unsigned(4294967295), "ceffffffff"},
        {hl_unsigned(4294967296), "cf0000000100000000"},
        {hl_bool(true), "c3"},
        {hl_bool(false), "c2"},
        {hl_text(""), "a0"},
        {hl_text(std::string(31, 'x')), "bf" + hex_of(std::string(31, 'x'))},
        {hl_text(std::string(32, 'x')), "d920" + hex_of(std::string(32, 'x'))},
        {hl_text(std::string(255, 'x')), "d9ff" + hex_of(std::string(255, 'x'))},
        {hl_text(std::string(256, 'x')), "da0100" + hex_of(std::string(256, 'x'))},
        {hl_array({}), "90"},
        {hl_map({}), "80"},
    };
    for (const auto& c : cases) {
        // The hex of the long texts runs to hundreds of digits, so the trace shows just the start.
        SCOPED_TRACE(c.hex.substr(0, 12));
        EXPECT_EQ(encoded(c.value), c.hex);
    }
}

TEST(Msgpack, CountsAboveFifteenUseTheSixteenBitForm) {
    HlActionValue::Map members;
    HlActionValue::Array elements;
    // Sixteen is the first count that no longer fits in the four bits of the short map and array
    // markers.
    for (int i = 0; i < 16; ++i) {
        members.emplace_back(std::string(1, static_cast<char>('a' + i)), hl_unsigned(1));
        elements.push_back(hl_bool(false));
    }
    // Ten digits cover five bytes: the map marker de, the count 0010, then a1 61 for the first
    // key, "a".
    EXPECT_EQ(encoded(hl_map(members)).substr(0, 10), "de0010a161");
    std::string falses;
    for (int i = 0; i < 16; ++i) falses += "c2";
    EXPECT_EQ(encoded(hl_array(elements)), "dc0010" + falses);
}

// Members must be encoded as they were added: type, orders, grouping. Sorting them would give
// other bytes, and so another connection id and a signature that does not match.
TEST(Msgpack, OrderActionKeepsTheBuilderOrder) {
    // Written out by hand from the MessagePack rules.
    const std::string expected =
        "83"
        "a4" +
        hex_of("type") + "a5" + hex_of("order") + "a6" + hex_of("orders") +
        "91"
        "86"
        "a1" +
        hex_of("a") +
        "00"
        "a1" +
        hex_of("b") +
        "c3"
        "a1" +
        hex_of("p") + "a5" + hex_of("65000") + "a1" + hex_of("s") + "a5" + hex_of("0.001") + "a1" +
        hex_of("r") +
        "c2"
        "a1" +
        hex_of("t") +
        "81"
        "a5" +
        hex_of("limit") +
        "81"
        "a3" +
        hex_of("tif") + "a3" + hex_of("Gtc") + "a8" + hex_of("grouping") + "a2" + hex_of("na");
    EXPECT_EQ(encoded(order_action()), expected);
}

// The JSON body lists members by key, while the signed bytes keep the builder's order. Recovering
// the signer at the end proves that the sorting did not leak into the hash.
TEST(ActionToJson, BodyListsMembersByKey) {
    const auto key = parse_wallet_key("0x0000000000000000000000000000000000000000000000000000000000000001");
    ASSERT_TRUE(key);
    const auto body = hl_exchange_body(order_action(), *key, 1700000000000);
    ASSERT_TRUE(body) << body.error().text;
    // Only the text before and after the signature values is compared here; the signature itself
    // is checked by recovery below.
    EXPECT_TRUE(body->starts_with(
        R"({"action":{"grouping":"na","orders":[{"a":0,"b":true,"p":"65000","r":false,"s":"0.001",)"
        R"("t":{"limit":{"tif":"Gtc"}}}],"type":"order"},"nonce":1700000000000,"signature":{"r":"0x)"))
        << *body;
    EXPECT_TRUE(body->ends_with(R"(},"vaultAddress":null})")) << *body;

    const json::value v = json::parse(*body);
    const auto& sig = v.at("signature").as_object();
    RecoverableSignature parsed;
    const std::string r(sig.at("r").as_string()), s(sig.at("s").as_string());
    // Both numbers must be padded to full width: 0x and 64 digits make 66 characters.
    ASSERT_EQ(r.size(), 66u);
    ASSERT_EQ(s.size(), 66u);
    parsed.r = word_of_hex(r.substr(2));
    parsed.s = word_of_hex(s.substr(2));
    // The body carries v as 27 or 28, while recovery wants 0 or 1.
    parsed.recovery_id = static_cast<int>(sig.at("v").as_int64()) - 27;
    const auto signer =
        recover_address(hl_agent_digest(hl_connection_id(order_action(), 1700000000000)), parsed);
    ASSERT_TRUE(signer);
    // This is the address that belongs to the private key 1, so a match ties the signature to the
    // key, the action and the nonce together.
    EXPECT_EQ(address_text(*signer), "0x7e5f4552091a69125d5dfcb7b8c2659029395bdf");
}

// The same action sent twice must not yield the same hash, so the nonce has to be part of it.
TEST(ConnectionId, DependsOnTheNonce) {
    EXPECT_NE(hl_connection_id(order_action(), 1), hl_connection_id(order_action(), 2));
}

TEST(HlExchangeReply, Rules) {
    struct Case {
        int status;
        std::string body;
        bool ok;
        std::string expected;
    };
    // The body decides before the HTTP status does: an error inside statuses fails a 200, while an
    // ok body passes even with a 500. Success returns the data member, or null where there is
    // none. A failure with a text response shows that text; otherwise the body itself is shown,
    // cut from 250 to 200 characters in the 502 case.
    const Case cases[] = {
        {200, R"({"status":"ok","response":{"type":"order","data":{"statuses":[{"error":"E1"}]}}})", false,
         "E1"},
        {200, R"({"status":"ok","response":{"type":"order","data":{"statuses":[{"resting":{"oid":1}}]}}})",
         true, R"({"statuses":[{"resting":{"oid":1}}]})"},
        {200, R"({"status":"ok","response":{"type":"default"}})", true, "null"},
        {500, R"({"status":"ok","response":{"type":"order","data":{"statuses":[]}}})", true,
         R"({"statuses":[]})"},
        {200, R"({"status":"err","response":"E2"})", false, "E2 (HTTP 200 OK)"},
        {502, std::string(250, 'x'), false, std::string(200, 'x') + " (HTTP 502 Bad Gateway)"},
        {400, R"({"status":"err","response":{"x":1}})", false,
         R"({"status":"err","response":{"x":1}} (HTTP 400 Bad Request))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        HttpResponse reply;
        reply.status = c.status;
        reply.body = c.body;
        expect_reply(hl_exchange_reply(reply), c.ok, c.expected);
    }
}

TEST(HlInfoReply, Rules) {
    struct Case {
        int status;
        std::string body;
        bool ok;
        std::string expected;
    };
    // An info reply has no status wrapper, so the whole body is the result and the HTTP code marks
    // the failure.
    const Case cases[] = {
        {200, R"({"BTC":"65000.5"})", true, R"({"BTC":"65000.5"})"},
        {429, "slow down", false, "slow down (HTTP 429 Too Many Requests)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        HttpResponse reply;
        reply.status = c.status;
        reply.body = c.body;
        expect_reply(hl_info_reply(reply), c.ok, c.expected);
    }
    // A 200 with unfinished JSON must fail too, with an error that tells where parsing stopped.
    HttpResponse broken;
    broken.status = 200;
    broken.body = "{";
    const auto parsed = hl_info_reply(broken);
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.error().text.find(" at line "), std::string::npos) << parsed.error().text;
}

TEST(FindByIndex, FirstObjectWithThatIndex) {
    const json::array elements =
        json::parse(R"([{"index":2},{"index":"3"},{"index":3},{"index":3,"x":1}])").as_array();
    // The string "3" does not match the number 3, and of the two objects that do match, the first
    // is returned.
    EXPECT_EQ(json::serialize(find_by_index(elements, 3)), R"({"index":3})");
    EXPECT_TRUE(find_by_index(elements, 4).is_null());
    // Elements that are not objects are passed over, even the bare number 1 when 1 is the index
    // sought.
    EXPECT_TRUE(find_by_index(json::array{1, "a", nullptr}, 1).is_null());
}

class HyperliquidExchangeTest : public SigningFakeVenueTest {};

TEST_F(HyperliquidExchangeTest, PostsASignedActionAndReadsTheReply) {
    point_at_fake({Endpoint::HyperliquidApi});
    server_.push_response(json_reply(
        200, R"({"status":"ok","response":{"type":"order","data":{"statuses":[{"resting":{"oid":7}}]}}})"));
    Credentials credentials;
    credentials.api_secret = "0x0000000000000000000000000000000000000000000000000000000000000001";
    auto client = new_venue_client(*find_venue_id("hyperliquid"), credentials);
    ASSERT_TRUE(client);
    ASSERT_TRUE(client->wallet_key());
    const auto reply = await(hyperliquid_exchange_action(*client, order_action()));
    expect_reply(reply, true, R"({"statuses":[{"resting":{"oid":7}}]})");

    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/exchange");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    const json::value body = json::parse(requests[0].body);
    const auto nonce = body.at("nonce").to_number<std::uint64_t>();
    // The client remembers the nonce it sent, and the body must carry that very value.
    EXPECT_EQ(static_cast<std::int64_t>(nonce), client->last_nonce.load());
    const auto& sig = body.at("signature").as_object();
    RecoverableSignature parsed;
    parsed.r = word_of_hex(std::string(sig.at("r").as_string()).substr(2));
    parsed.s = word_of_hex(std::string(sig.at("s").as_string()).substr(2));
    parsed.recovery_id = static_cast<int>(sig.at("v").as_int64()) - 27;
    // The digest is rebuilt with the nonce read from the body, because the client chose it during
    // the call.
    const auto signer = recover_address(hl_agent_digest(hl_connection_id(order_action(), nonce)), parsed);
    ASSERT_TRUE(signer);
    EXPECT_EQ(address_text(*signer), "0x7e5f4552091a69125d5dfcb7b8c2659029395bdf");
}

TEST_F(HyperliquidExchangeTest, NoWalletKeySendsNothing) {
    point_at_fake({Endpoint::HyperliquidApi});
    Credentials credentials;
    // A malformed key does not stop the client from being created; it just leaves it without a
    // wallet key, and the action then fails before any request.
    credentials.api_secret = "not a key";
    auto client = new_venue_client(*find_venue_id("hl_spot"), credentials);
    ASSERT_TRUE(client);
    EXPECT_FALSE(client->wallet_key());
    const auto reply = await(hyperliquid_exchange_action(*client, order_action()));
    expect_reply(reply, false, "ключ API-кошелька должен быть 64 hex-символа (0x…)");
    EXPECT_TRUE(server_.requests().empty());
}

// Info requests work with empty credentials, and the body is the given JSON with no nonce or
// signature added.
TEST_F(HyperliquidExchangeTest, InfoPostsTheRequestUnsigned) {
    point_at_fake({Endpoint::HyperliquidApi});
    server_.push_response(json_reply(200, R"({"BTC":"1"})"));
    auto client = new_venue_client(*find_venue_id("hyperliquid"), Credentials{});
    ASSERT_TRUE(client);
    const auto reply = await(hyperliquid_info(*client, json::parse(R"({"type":"allMids"})")));
    expect_reply(reply, true, R"({"BTC":"1"})");
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/info");
    EXPECT_EQ(requests[0].body, R"({"type":"allMids"})");
}

// Both markets echo under the futures venue's id, with every key, secret, token and signature
// masked, cut at 400 characters.
TEST_F(HyperliquidExchangeTest, DebugEchoMasksSecretsAndCutsAtCharacters) {
    point_at_fake({Endpoint::HyperliquidApi});
    Credentials credentials;
    credentials.api_key = "0xWALLET-ADDRESS-1234";
    credentials.api_secret = "0x0000000000000000000000000000000000000000000000000000000000000001";
    auto client = new_venue_client(VenueId::HlSpot, credentials);
    ASSERT_TRUE(client);
    // Each of these letters takes two bytes in UTF-8, so a cut that counted bytes would keep 200
    // of them, not 400.
    std::string cyrillic;
    for (int i = 0; i < 1000; ++i) cyrillic += "ж";
    // The API key is hidden inside ordinary message text, while the other values sit under telling
    // member names; both kinds have to be masked.
    server_.push_response(json_reply(
        200, R"({"status":"err","response":"bad 0xWALLET-ADDRESS-1234","signature":{"r":"0xdead"},)"
             R"("apiKey":"k-1","token":"t-1"})"));
    server_.push_response(json_reply(599, cyrillic));

    ScopedDebugEnv env("");
    // Capture has to begin before the first call and end after the second, since both echoes are
    // examined.
    testing::internal::CaptureStderr();
    (void)await(hyperliquid_exchange_action(*client, order_action()));
    (void)await(hyperliquid_info(*client, json::parse(R"({"type":"allMids"})")));
    const std::string echoed = testing::internal::GetCapturedStderr();

    // Each reply echoes as one line, so the first newline separates the masked reply from the long
    // one.
    const auto newline = echoed.find('\n');
    ASSERT_NE(newline, std::string::npos) << echoed;
    const std::string first = echoed.substr(0, newline);
    EXPECT_TRUE(first.starts_with("[hyperliquid] HTTP 200 OK: ")) << first;
    for (const char* secret : {"0xWALLET-ADDRESS-1234", "0xdead", "k-1", "t-1"}) {
        EXPECT_EQ(first.find(secret), std::string::npos) << secret << " in " << first;
    }
    // Masking must leave the rest of the reply readable.
    EXPECT_NE(first.find("\"status\":\"err\""), std::string::npos) << first;

    std::string expected = "[hyperliquid] HTTP 599 <unknown status code>: ";
    for (int i = 0; i < 400; ++i) expected += "ж";
    // Comparing the whole remainder also proves that nothing marks the cut and that no third line
    // follows.
    EXPECT_EQ(echoed.substr(newline + 1), expected + "\n");
}

}  // namespace
}  // namespace dudovevo
