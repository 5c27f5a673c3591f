/*
 * Checks the venue probe's printed report and its rule that a Hyperliquid order leaves only with a
 * connection's own key. The fixture sends the REST bases to one local TLS fake and keeps secrets
 * in memory. run() takes ready options, while run_mode() goes through the environment and standard
 * output; exchange_requests() then shows whether an order reached the fake. expect_blocks() walks
 * the report line by line, and the last test covers the choice of connection without any network.
 */
#include "diagnostics/vprobe_mode.hpp"

#include <gtest/gtest.h>

#include <array>
#include <boost/json.hpp>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "core/keychain.hpp"
#include "core/task.hpp"
#include "crypto/secp256k1_signer.hpp"
#include "support/fake_http_server.hpp"
#include "support/output_lines.hpp"
#include "support/scoped_env.hpp"
#include "support/secret_memory_backend.hpp"
#include "support/temp_home.hpp"
#include "support/test_ca.hpp"
#include "transport/proxy_registry.hpp"
#include "venues/hyperliquid/actions.hpp"

namespace dudovevo {
namespace {

namespace json = boost::json;

// Private key 1 and its address, as published for it.
constexpr std::string_view kOwnKey = "0x0000000000000000000000000000000000000000000000000000000000000001";
// Kept in lower case because the recovered address is compared with it as text.
constexpr std::string_view kOwnWallet = "0x7e5f4552091a69125d5dfcb7b8c2659029395bdf";

// The raw string needs the x delimiter because its text contains a parenthesis followed by a
// quote, which would end a plain one. The id is padded to 12 characters and followed by a space,
// hence the two blanks after hyperliquid.
const std::string kRefusedLine =
    R"x(hyperliquid  order: Err("ордер не отправлен: нужен свой ключ (PROBE_HL_CONNECTION)"))x";

// A plain text search, so it matches only compact JSON with no blanks around the colon.
bool has_body_type(const RecordedRequest& r, std::string_view type) {
    return r.body.find("\"type\":\"" + std::string(type) + "\"") != std::string::npos;
}

// Every venue's REST base is one TLS fake signed by the test's CA. It refuses everything with 401 and
// a JSON error, except Hyperliquid's coin list and order, which it answers like the venue.
class VprobeModeTest : public TempHomeTest {
  protected:
    void SetUp() override {
        TempHomeTest::SetUp();
        // Must come before a test saves connection keys, so that they go to the in-memory store.
        detail::set_secret_backend(store_);
        install_proxy_registry({});
        const std::string fake = "https://localhost:" + std::to_string(http_.port());
        std::map<std::string, std::string> overrides;
        // Walks the enum by number, which relies on its values being contiguous from 0 with IpEcho
        // last. An endpoint added after IpEcho would keep its real address here.
        for (int e = 0; e <= static_cast<int>(Endpoint::IpEcho); ++e) {
            const std::string base(endpoint_row(static_cast<Endpoint>(e)).base);
            // Bases with another scheme are left as they are. Endpoints that share a base collapse
            // into one map entry, which does no harm since they all get the same fake.
            if (base.starts_with("https://")) overrides[base] = fake;
        }
        ASSERT_TRUE(set_endpoint_overrides(overrides));
        http_.set_handler([](const RecordedRequest& r) {
            // The coin list puts BTC second, so its index is 1. The signing test relies on that
            // index to see that the order uses the place in this list.
            if (r.target == "/info" && has_body_type(r, "meta")) {
                return FakeResponse{.body = R"({"universe":[{"name":"ETH","szDecimals":4},)"
                                            R"({"name":"BTC","szDecimals":5}]})"};
            }
            // The order id needs more than 32 bits, so a narrowing on the way to the printed line
            // would show.
            if (r.target == "/exchange") {
                return FakeResponse{.body = R"({"status":"ok","response":{"type":"order","data":)"
                                            R"({"statuses":[{"resting":{"oid":123456789012345}}]}}})"};
            }
            // Reached by requests other than the two above. The JSON body matters because the
            // report quotes it after the HTTP status.
            return FakeResponse{.status = 401,
                                .headers = {{"Content-Type", "application/json"}},
                                .body = R"({"code":401,"msg":"invalid api key"})"};
        });
    }
    // Overrides and backend are set through free functions and would outlast the fixture, leaving
    // later tests with the port of a fake that is gone.
    void TearDown() override {
        clear_endpoint_overrides();
        detail::set_secret_backend(nullptr);
        TempHomeTest::TearDown();
    }

    // Runs the probe with options the test has already inspected. The writer shares ownership of
    // the text, so the string lives as long as any copy of the callback.
    std::string run(VprobeOptions options) {
        Runtime rt(2);
        auto out = std::make_shared<std::string>();
        run_until_complete(rt, "vprobe", run_vprobe(std::move(options), [out](std::string s) { *out += s; }));
        return *out;
    }

    // Takes the full path of the mode: options come from the environment, so a test must set its
    // ScopedEnv variables first. The extra argument must change nothing.
    std::string run_mode() {
        Runtime rt(2);
        testing::internal::CaptureStdout();
        const std::vector<std::string> args = {"--vprobe", "ignored"};
        EXPECT_EQ(run_vprobe_mode(rt, args), 0);
        return testing::internal::GetCapturedStdout();
    }

    std::vector<RecordedRequest> exchange_requests() const {
        std::vector<RecordedRequest> out;
        for (const RecordedRequest& r : http_.requests()) {
            if (r.target == "/exchange") out.push_back(r);
        }
        return out;
    }

    // Stores the profile and its keys under the same id, which is what links them. The wallet
    // address goes in the place of the API key and the private key in the place of the secret.
    void save_hyperliquid(std::uint32_t id, std::string_view wallet, std::string_view key) {
        ConnectionProfile p;
        p.id = id;
        p.exchange = "hyperliquid";
        p.name = "мой HL";
        ASSERT_TRUE(save_connections({p}));
        ASSERT_TRUE(save_connection_keys(id, wallet, key, ""));
    }

    ScopedCaTrust trust_;
    std::shared_ptr<SecretMemoryBackend> store_ = std::make_shared<SecretMemoryBackend>();
    FakeHttpServer http_{LoopbackOptions{.tls = true}};
};

// The blocks in order: two lines per venue, three with fills, then GRVT and Hyperliquid.
void expect_blocks(const std::vector<std::string>& lines, bool with_fills) {
    const std::string blanks(12, ' ');
    std::size_t i = 0;
    const auto expect_block = [&](VenueId venue, bool fills) {
        const std::string id(stored_id(venue));
        SCOPED_TRACE(id);
        ASSERT_LT(i + 1, lines.size());
        // Ids shorter than 12 characters are padded and longer ones stay whole. The follow-up
        // lines start with 12 blanks instead of an id.
        const std::string head = id.size() >= 12 ? id : id + std::string(12 - id.size(), ' ');
        // XT reads a reply without its code member as a success, whatever the status.
        const std::string refused = venue == VenueId::XtSpot || venue == VenueId::XtUsdt ? "None" : "Some(\"";
        EXPECT_TRUE(lines[i].starts_with(head + " wallet: " + refused)) << lines[i];
        EXPECT_TRUE(lines[i + 1].starts_with(blanks + " orders: ")) << lines[i + 1];
        i += 2;
        if (fills) {
            ASSERT_LT(i, lines.size());
            EXPECT_TRUE(lines[i].starts_with(blanks + " fills: ")) << lines[i];
            ++i;
        }
    };
    // The first group has two lines per venue even when fills are asked for; the third line
    // belongs to the second group alone.
    for (VenueId venue : VPROBE_CONNECTION_VENUES) expect_block(venue, false);
    for (VenueId venue : VPROBE_VENUE_CLIENT_VENUES) expect_block(venue, with_fills);
    // Exactly three lines must remain. This has to be an ASSERT, since the checks below index up
    // to i + 2.
    ASSERT_EQ(lines.size(), i + 3);
    EXPECT_TRUE(lines[i].starts_with("grvt_perp    login: Some(\"")) << lines[i];
    EXPECT_TRUE(lines[i + 1].starts_with("hyperliquid  setup: ")) << lines[i + 1];
    EXPECT_EQ(lines[i + 2], kRefusedLine);
}

TEST_F(VprobeModeTest, EveryVenueInOrderWithItsRefusalAndNoOrderOnThePlaceholders) {
    // A null value stands for an unset variable, so settings of the machine running the tests
    // cannot change the result.
    ScopedEnv fills("PROBE_FILLS", nullptr);
    ScopedEnv named("PROBE_HL_CONNECTION", nullptr);
    const std::string out = run_mode();
    expect_blocks(lines_of(out), false);
    // The spot clients of Binance and Bybit ask their own venues for the resting orders.
    EXPECT_NE(out.find("binance_spot wallet: Some(\"HTTP 401 Unauthorized: {\\\"code\\\":401,"),
              std::string::npos);
    // The leading newline and the trailing bybit_spot pin the whole line and its neighbour: 12
    // blanks of padding, one separator, then the refusal with the quotes of its JSON escaped.
    EXPECT_NE(
        out.find(
            "\n             orders: Some(\"HTTP 401 Unauthorized: {\\\"code\\\":401,\\\"msg\\\":\\\"invalid "
            "api key\\\"}\")\nbybit_spot"),
        std::string::npos);
    // The long ids are written whole and push their field on.
    EXPECT_NE(out.find("\nwhitebit_spot wallet: "), std::string::npos);
    EXPECT_NE(out.find("\nbitfinex_spot wallet: "), std::string::npos);
    EXPECT_NE(out.find("\nbinance_coinm wallet: "), std::string::npos);
    // The printed refusal alone would not prove that nothing was sent; the fake's record does.
    EXPECT_TRUE(exchange_requests().empty());
}

TEST_F(VprobeModeTest, FillsLinesFollowTheVariable) {
    struct Case {
        const char* value;
        bool fills;
    };
    // Presence decides, not content: an empty PROBE_FILLS turns the fills lines on just as "1"
    // does.
    const Case cases[] = {{nullptr, false}, {"", true}, {"1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        ScopedEnv fills("PROBE_FILLS", c.value);
        EXPECT_EQ(vprobe_options_from_environment().probe_fills, c.fills);
    }
    ScopedEnv fills("PROBE_FILLS", "");
    expect_blocks(lines_of(run_mode()), true);
}

// The id matches a saved Hyperliquid connection, but its private key is the probe's own
// placeholder, so the options carry no key. The probe then ends with the refusal and the fake sees
// no order.
TEST_F(VprobeModeTest, AConnectionWithThePlaceholderKeySendsNoOrder) {
    save_hyperliquid(7, kVprobeZeroWallet, kVprobeWalletKey);
    ScopedEnv named("PROBE_HL_CONNECTION", "7");
    const VprobeOptions options = vprobe_options_from_environment();
    EXPECT_FALSE(options.own_hyperliquid);
    const std::vector<std::string> lines = lines_of(run(options));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), kRefusedLine);
    EXPECT_TRUE(exchange_requests().empty());
}

// Proves who signed by working backwards: it reads the order that was sent, rebuilds the digest
// from its values and recovers the signer's address. The connection is found by its name here,
// where the test above uses its id.
TEST_F(VprobeModeTest, TheNamedConnectionSignsOneOrderWithItsOwnKey) {
    save_hyperliquid(7, kOwnWallet, kOwnKey);
    ScopedEnv named("PROBE_HL_CONNECTION", "мой HL");
    const std::vector<std::string> lines = lines_of(run_mode());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), R"(hyperliquid  order: Ok(Some("123456789012345")))");

    const auto orders = exchange_requests();
    ASSERT_EQ(orders.size(), 1u);
    auto body = parse_json(orders[0].body);
    ASSERT_TRUE(body);
    const json::object& o = body->as_object();
    const json::object& order = o.at("action").at("orders").at(0).as_object();
    EXPECT_EQ(order.at("a").as_int64(), 1);  // BTC's place in the universe
    EXPECT_EQ(order.at("b").as_bool(), true);
    EXPECT_EQ(order.at("p").as_string(), "1000");
    EXPECT_EQ(order.at("s").as_string(), "0.001");

    // The action again in the order the venue hashes it, from the body's own values.
    using namespace hyperliquid;
    // Key order is part of the encoded bytes and so of the digest; moving a pair here would
    // recover a different address. Since the values come from the sent body, a signature made over
    // other values fails as well.
    const HlActionValue action = hl_map({
        {"type", hl_text("order")},
        {"orders",
         hl_array({hl_map({
             {"a", hl_unsigned(static_cast<std::uint64_t>(order.at("a").as_int64()))},
             {"b", hl_bool(order.at("b").as_bool())},
             {"p", hl_text(std::string(order.at("p").as_string()))},
             {"s", hl_text(std::string(order.at("s").as_string()))},
             {"r", hl_bool(order.at("r").as_bool())},
             {"t",
              hl_map({{"limit", hl_map({{"tif", hl_text(std::string(
                                                    order.at("t").at("limit").at("tif").as_string()))}})}})},
         })})},
        {"grouping", hl_text(std::string(o.at("action").at("grouping").as_string()))},
    });
    // Boost.JSON stores a positive number that fits as a signed integer, so as_uint64() would
    // throw; to_number converts either kind.
    const auto nonce = o.at("nonce").to_number<std::uint64_t>();
    const json::object& sig = o.at("signature").as_object();
    // Turns "0x" and 64 hex digits into 32 bytes: byte 0 comes from characters 2 and 3, byte 31
    // from 64 and 65. Leading zeros must be present, because a shorter text makes stoul throw.
    const auto bytes = [](std::string_view hex) {
        std::array<std::uint8_t, 32> out{};
        for (std::size_t i = 0; i < 32; ++i) {
            out[i] =
                static_cast<std::uint8_t>(std::stoul(std::string(hex.substr(2 + 2 * i, 2)), nullptr, 16));
        }
        return out;
    };
    // The body carries v as 27 or 28, while recovery wants 0 or 1.
    RecoverableSignature signature{.r = bytes(sig.at("r").as_string()),
                                   .s = bytes(sig.at("s").as_string()),
                                   .recovery_id = static_cast<int>(sig.at("v").as_int64()) - 27};
    auto signer = recover_address(hl_agent_digest(hl_connection_id(action, nonce)), signature);
    ASSERT_TRUE(signer);
    // Recovery from a wrong digest usually still yields some address, so this comparison is the
    // real proof.
    EXPECT_EQ(address_text(*signer), kOwnWallet);
}

TEST(VprobeOwnKeyTest, PicksOnlyAHyperliquidConnectionWithItsOwnKeys) {
    std::vector<ConnectionProfile> connections(3);
    connections[0].id = 1;
    connections[0].exchange = "okx_swap";
    connections[0].name = "okx";
    connections[1].id = 2;
    connections[1].exchange = "hyperliquid";
    connections[1].name = "hl";
    connections[2].id = 3;
    connections[2].exchange = "hyperliquid";
    // The name equals the id of the second connection. Looking up "2" must take the id first; by
    // name it would land on this entry, whose key is refused.
    connections[2].name = "2";
    std::map<std::string, std::string> secrets = {
        {connection_key_account(1, "api-key"), std::string(kOwnWallet)},
        {connection_key_account(1, "api-secret"), std::string(kOwnKey)},
        {connection_key_account(2, "api-key"), std::string(kOwnWallet)},
        {connection_key_account(2, "api-secret"), std::string(kOwnKey)},
        {connection_key_account(3, "api-key"), std::string(kOwnWallet)},
        {connection_key_account(3, "api-secret"),
         " 0X7E1F7E1F7E1F7E1F7E1F7E1F7E1F7E1F7E1F7E1F7E1F7E1F7E1F7E1F7E1F7E1F "},
    };
    // Reads the map by reference, so the erase at the end of the test is seen by the next lookup.
    const auto read = [&](std::string_view account) -> std::optional<std::string> {
        const auto found = secrets.find(std::string(account));
        if (found == secrets.end()) return std::nullopt;
        return found->second;
    };
    struct Case {
        const char* name;
        bool found;
    };
    // Beyond finding an entry, the lookup trims the name, checks the exchange and rejects the
    // placeholder key. The third secret has outer blanks and changed letter case, so a plain
    // string comparison would let it through.
    const Case cases[] = {
        {"2", true},     // by id before name
        {"hl", true},    // by name
        {" 2 ", true},   // blanks around
        {"1", false},    // another venue
        {"okx", false},  // another venue, by name
        {"3", false},    // the placeholder key, in another spelling
        {"9", false},    // nothing
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto keys = own_hyperliquid_keys(connections, c.name, read);
        ASSERT_EQ(keys.has_value(), c.found);
        if (keys) {
            EXPECT_EQ(keys->api_key, kOwnWallet);
        }
    }
    // With its secret gone, connection 2 still matches by id but yields no keys: both halves are
    // required.
    secrets.erase(connection_key_account(2, "api-secret"));
    EXPECT_FALSE(own_hyperliquid_keys(connections, "2", read));
}

}  // namespace
}  // namespace dudovevo
