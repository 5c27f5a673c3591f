/*
 * Checks Grvt orders from their number texts up to the requests a client sends. The first tests
 * cover the pure helpers that scale decimals, derive the nonce and read the account id.
 * GrvtOrderTest then takes the plan, body and digest steps one by one: grvt_order_plan yields the
 * integer fields to sign and the texts to send, and grvt_order_body signs the first and writes
 * both as JSON. GrvtOrderArmTest runs whole operations against a fake server and compares what
 * arrived there. A client must know its instrument and contract spec before it can place an order.
 */
#include "venues/grvt/orders.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "crypto/base64.hpp"
#include "crypto/digest.hpp"
#include "crypto/hex.hpp"
#include "sessions/venue_client.hpp"
#include "venues/order_arm_fixture.hpp"
#include "venues/request_text.hpp"

namespace dudovevo {
namespace {

using namespace grvt;

namespace json = boost::json;

// The private key with the value 1. Its wallet address is well known, which gives the signer
// checks below a fixed value to compare with.
constexpr std::string_view kKeyOne = "0x0000000000000000000000000000000000000000000000000000000000000001";

// The result is the value times 10^decimals as an unsigned 64-bit integer, so 65000.5 with 9
// decimals gives 65'000'500'000'000. Digits beyond the scale are cut, and an empty text counts as
// 0. A sign other than plus, an exponent, a second point or an overflow gives no value at all.
TEST(DecimalTextToScaledInt, Cases) {
    struct Case {
        std::string text;
        unsigned decimals;
        std::optional<std::uint64_t> expected;
    };
    const Case cases[] = {
        {"65000.5", 9, 65'000'500'000'000},
        {"0.0010", 3, 1},
        {"0.0019", 3, 1},  // cut, not rounded
        {"0.001", 9, 1'000'000},
        {"+12", 2, 1200},
        {"007", 0, 7},
        {"0", 9, 0},
        {"", 9, 0},
        {"18446744073709551615", 0, 18'446'744'073'709'551'615u},
        // A value that does not fit must not be signed as 0.
        {"18446744073709551616", 0, std::nullopt},
        {"18446744073.709551616", 9, std::nullopt},
        {"-1", 9, std::nullopt},
        {"1e5", 0, std::nullopt},
        {"1.2.3", 9, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decimal_text_to_scaled_int(c.text, c.decimals), c.expected);
    }
}

// The expected values are remainders by 4'294'967'295, which is 2^32 - 1 and not 2^32.
// 1'700'000'000'000 holds that divisor 395 times and leaves 3'487'918'475, where a plain cut to 32
// bits would leave 395 less. The divisor itself gives 0, so a nonce never reaches the largest
// 32-bit value.
TEST(GrvtOrderNonce, WrapsToThirtyTwoBits) {
    EXPECT_EQ(grvt_order_nonce(1'700'000'000'000), 3'487'918'475u);
    EXPECT_EQ(grvt_order_nonce(4'294'967'295), 0u);
}

// Blanks around the number and one leading plus are allowed; blanks inside it, a second sign or
// any other character are not. The largest 64-bit value is still read, and one more is refused
// rather than wrapped to another account.
TEST(ParseGrvtAccountId, Cases) {
    struct Case {
        std::string text;
        std::optional<std::uint64_t> expected;
    };
    const Case cases[] = {
        {"123", 123},          {"  +42\t", 42},       {"18446744073709551615", 18'446'744'073'709'551'615u},
        {"", std::nullopt},    {"  ", std::nullopt},  {"+", std::nullopt},
        {"-5", std::nullopt},  {"12a", std::nullopt}, {"18446744073709551616", std::nullopt},
        {"++1", std::nullopt}, {" 42 ", 42},          {"4 2", std::nullopt},
        {"+-1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto id = parse_grvt_account_id(c.text);
        if (c.expected) {
            ASSERT_TRUE(id) << id.error().text;
            EXPECT_EQ(*id, *c.expected);
        } else {
            ASSERT_FALSE(id);
            // Every kind of bad input gets the same user-facing text, so a change of wording has
            // to be made here and in the order tests below.
            EXPECT_EQ(id.error().text, "Trading account ID должен быть числом (Grvt → API keys)");
        }
    }
}

// Holds one client that is ready to plan orders without any network traffic. SetUp builds it with
// good credentials; a test that needs bad ones calls make_client again with a function that alters
// them, which replaces the client.
class GrvtOrderTest : public ::testing::Test {
  protected:
    void SetUp() override { make_client(); }
    // The session of a connection with these credentials, the instrument and its spec known.
    void make_client(const std::function<void(Credentials&)>& change = {}) {
        Credentials credentials;
        credentials.api_secret = std::string(kKeyOne);
        credentials.pass_phrase = "424242";
        // The change has to come before new_venue_client, because the credentials are handed over
        // there.
        if (change) change(credentials);
        client_ = new_venue_client(VenueId::GrvtPerp, credentials);
        ASSERT_TRUE(client_);
        // The asset id and the base decimals: sizes are signed as integers scaled by 10^9. The
        // spec on the next line holds the contract size 1.0 and a precision of 3 decimals for the
        // size text.
        client_->set_grvt_instrument("BTC_USDT_Perp", {0x030501, 9});
        client_->set_contract_spec("BTC_USDT_Perp", {1.0, 3});
    }
    std::shared_ptr<VenueClient> client_;
};

TEST_F(GrvtOrderTest, MarketBuySignsScaledSizeAndNoPrice) {
    // The three flags are buy, reduce only and market, in that order. A price of 65000 is passed
    // although the order is a market one, to show that it reaches neither the text nor the signed
    // fields.
    const auto plan = grvt_order_plan(*client_, "BTC_USDT_Perp", "65000", 0.001, true, false, true);
    ASSERT_TRUE(plan) << plan.error().text;
    EXPECT_EQ(plan->text.size_text, "0.001");
    EXPECT_EQ(plan->text.price_text, "0");
    // 0.001 times 10^9. The signed integer and the text "0.001" must state the same size, since
    // the text is what the body carries.
    EXPECT_EQ(plan->fields.contract_size, 1'000'000u);
    EXPECT_EQ(plan->fields.limit_price, 0u);
    EXPECT_EQ(plan->fields.sub_account_id, 424242u);
    EXPECT_EQ(plan->fields.asset_id, 0x030501u);

    auto fields = plan->fields;
    // Nonce, expiration and client order id are set by hand, so the body below can be compared
    // with fixed values.
    fields.nonce = 3'487'918'475u;
    fields.expiration_ns = 1'700'000'000'000'000'000;
    auto text = plan->text;
    // This is 2^63 + 1, which a signed 64-bit integer cannot hold; the body must still show it
    // unchanged, as a text.
    text.client_order_id = 9'223'372'036'854'775'809u;
    const auto body = grvt_order_body(fields, text, *client_->wallet_key());
    ASSERT_TRUE(body) << body.error().text;
    const json::value v = json::parse(*body);
    const auto& order = v.at("order").as_object();
    EXPECT_EQ(order.at("time_in_force").as_string(), "IMMEDIATE_OR_CANCEL");
    EXPECT_EQ(order.at("is_market").as_bool(), true);
    EXPECT_EQ(order.at("sub_account_id").as_string(), "424242");
    // A market leg has no limit_price member at all, not one with the value 0.
    EXPECT_EQ(json::serialize(order.at("legs")),
              R"([{"instrument":"BTC_USDT_Perp","is_buying_asset":true,"size":"0.001"}])");
    EXPECT_EQ(json::serialize(order.at("metadata")), R"({"client_order_id":"9223372036854775809"})");
    const auto& sig = order.at("signature").as_object();
    EXPECT_EQ(sig.at("signer").as_string(), "0x7e5f4552091a69125d5dfcb7b8c2659029395bdf");
    EXPECT_EQ(sig.at("expiration").as_string(), "1700000000000000000");
    EXPECT_EQ(sig.at("nonce").to_number<std::uint64_t>(), 3'487'918'475u);

    // The signature is over the order digest and recovers to the wallet.
    RecoverableSignature parsed;
    const std::string r(sig.at("r").as_string()), s(sig.at("s").as_string());
    // "0x" and 64 hex digits. The loop below relies on this length: byte i stands at offset 2 + 2
    // * i, so byte 31 is read from offset 64.
    ASSERT_EQ(r.size(), 66u);
    for (std::size_t i = 0; i < 32; ++i) {
        parsed.r[i] = static_cast<std::uint8_t>(std::stoi(r.substr(2 + 2 * i, 2), nullptr, 16));
        parsed.s[i] = static_cast<std::uint8_t>(std::stoi(s.substr(2 + 2 * i, 2), nullptr, 16));
    }
    // The body carries v as 27 or 28, while recovery works with 0 or 1.
    parsed.recovery_id = static_cast<int>(sig.at("v").as_int64()) - 27;
    // The digest is computed anew from the fields and not taken from the body, so a signature over
    // any other values would recover to a different address.
    const auto signer = recover_address(grvt_order_digest(fields), parsed);
    ASSERT_TRUE(signer);
    EXPECT_EQ(address_text(*signer), "0x7e5f4552091a69125d5dfcb7b8c2659029395bdf");
}

// A limit order carries its price twice: scaled by 10^9 in the signed fields, 65000.5 as
// 65'000'500'000'000, and as the caller's own text in the leg. It also goes out as GOOD_TILL_TIME
// where the market order uses IMMEDIATE_OR_CANCEL.
TEST_F(GrvtOrderTest, LimitOrderSendsItsPriceText) {
    const auto plan = grvt_order_plan(*client_, "BTC_USDT_Perp", "65000.5", 0.0025, false, true, false);
    ASSERT_TRUE(plan) << plan.error().text;
    EXPECT_EQ(plan->fields.limit_price, 65'000'500'000'000u);
    EXPECT_EQ(plan->text.size_text, "0.003");  // rounded to the precision
    const auto body = grvt_order_body(plan->fields, plan->text, *client_->wallet_key());
    ASSERT_TRUE(body);
    const json::value v = json::parse(*body);
    const auto& order = v.at("order").as_object();
    EXPECT_EQ(order.at("time_in_force").as_string(), "GOOD_TILL_TIME");
    EXPECT_EQ(order.at("reduce_only").as_bool(), true);
    EXPECT_EQ(order.at("legs").as_array().at(0).at("limit_price").as_string(), "65000.5");
}

// Changes one field at a time and expects another digest each time. A field left out of the digest
// could differ between what was signed and what is sent without the signature showing it.
TEST_F(GrvtOrderTest, DigestCoversEveryField) {
    GrvtOrderFields base;
    base.sub_account_id = 1;
    base.asset_id = 2;
    base.contract_size = 3;
    base.limit_price = 4;
    base.nonce = 5;
    base.expiration_ns = 6;
    const Digest32 d0 = grvt_order_digest(base);
    // One copy for each field changed below. A new field needs a larger count and a line of its
    // own; a copy left unchanged would equal d0 and fail the loop.
    std::vector<GrvtOrderFields> changed(9, base);
    changed[0].sub_account_id = 9;
    changed[1].is_market = true;
    changed[2].reduce_only = true;
    changed[3].asset_id = 9;
    changed[4].contract_size = 9;
    changed[5].limit_price = 9;
    changed[6].is_buy = true;
    changed[7].nonce = 9;
    changed[8].expiration_ns = 9;
    for (std::size_t i = 0; i < changed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(grvt_order_digest(changed[i]), d0);
    }
}

// A plan that cannot be signed correctly must come back as an error with a text for the user,
// never as a plan with wrong numbers.
TEST_F(GrvtOrderTest, RefusalsBeforeSigning) {
    struct Case {
        std::string name;
        std::function<void(Credentials&)> setup;
        std::string symbol;
        double quantity;
        std::string expected;
    };
    // Only the row's own fault may be present, or another refusal could answer first. For the
    // large size, 10^12 times 10^9 is 10^21, beyond the 64-bit limit of about 1.8 * 10^19. The
    // size in the message is already formatted with the 3 decimals of the spec.
    const Case cases[] = {
        {"unknown symbol", [](Credentials&) {}, "ETH_USDT_Perp", 1.0,
         "Grvt: инструмент ETH_USDT_Perp не найден"},
        {"no wallet key", [](Credentials& c) { c.api_secret = "not a key"; }, "BTC_USDT_Perp", 1.0,
         "приватный ключ ключа API должен быть 64 hex-символа (0x…)"},
        {"bad account id", [](Credentials& c) { c.pass_phrase = "abc"; }, "BTC_USDT_Perp", 1.0,
         "Trading account ID должен быть числом (Grvt → API keys)"},
        {"size too large", [](Credentials&) {}, "BTC_USDT_Perp", 1e12,
         "Grvt: размер 1000000000000.000 не помещается в целое число"},
        {"negative size", [](Credentials&) {}, "BTC_USDT_Perp", -1.0,
         "Grvt: размер -1.000 не помещается в целое число"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds a new client for each row, so the altered credentials of one row do not reach the
        // next.
        make_client(c.setup);
        const auto plan = grvt_order_plan(*client_, c.symbol, "1", c.quantity, true, false, false);
        ASSERT_FALSE(plan);
        EXPECT_EQ(plan.error().text, c.expected);
    }
    make_client();
    // The size is valid here, so the refusal can only come from the negative price, which an
    // unsigned field cannot hold.
    const auto price = grvt_order_plan(*client_, "BTC_USDT_Perp", "-5", 1.0, true, false, false);
    ASSERT_FALSE(price);
    EXPECT_EQ(price.error().text, "Grvt: цена -5 не помещается в целое число");
}

// An unknown symbol gives no error but a contract size of 1.0 and 8 decimals. A caller that must
// not trade on these defaults therefore has to find out in another way whether the specs are
// loaded.
TEST(LookupContractSpec, UnknownSymbolGivesDefaults) {
    VenueClient client(VenueId::GrvtPerp, Credentials{}, nullptr);
    client.set_contract_spec("X", {0.01, 2});
    const auto known = client.contract_spec("X");
    EXPECT_EQ(known.contract_size, 0.01);
    EXPECT_EQ(known.precision, 2);
    const auto unknown = client.contract_spec("Y");
    EXPECT_EQ(unknown.contract_size, 1.0);
    EXPECT_EQ(unknown.precision, 8);
}

// Points the trading endpoint at the fake server and holds a client with a stored login, an
// instrument and a contract spec. With all three in place, an operation sends its own request and
// no other, which the request counts below depend on.
class GrvtOrderArmTest : public OrderArmTest {
  protected:
    void SetUp() override {
        OrderArmTest::SetUp();
        point_at_fake({Endpoint::GrvtTrading});
        client_ = client_with(VenueId::GrvtPerp, {"grvt-key", std::string(kKeyOne), "424242"});
        // Logged in already: the rows look at the order requests only.
        client_->store_login({"gravity=abc123", kNowMs + 1'800'000});
        // This id from the login goes into the X-Grvt-Account-Id header. The trading account
        // 424242 from the credentials is a different one and goes into the body as sub_account_id.
        client_->set_login_account_id("ACC-9");
        client_->caches().set_grvt_instrument("BTC_USDT_Perp", {0x030501, 9});
        // The refusal test below builds a client without this step, and there an order is turned
        // down because the contracts are not loaded.
        client_->caches().set_contract_specs({{"BTC_USDT_Perp", {1.0, 3}}});
    }
    std::unique_ptr<VenueClient> client_;
};

// The account text is normalised before it is sent: " +424242 " arrives as "424242". Both builders
// return an error and no call when it does not read as a number. Leverage is sent as a text, not
// as a number.
TEST_F(GrvtOrderArmTest, BuildersNameTheTradingAccount) {
    expect_call(set_leverage_call("424242", "BTC_USDT_Perp", 20),
                {"POST", "/full/v1/set_initial_leverage", "",
                 R"({"instrument":"BTC_USDT_Perp","leverage":"20","sub_account_id":"424242"})"});
    expect_call(
        cancel_order_call(" +424242 ", "0x1028b3ec"),
        {"POST", "/full/v1/cancel_order", "", R"({"order_id":"0x1028b3ec","sub_account_id":"424242"})"});
    const std::string bad = "Trading account ID должен быть числом (Grvt → API keys)";
    expect_refusal(set_leverage_call("", "BTC_USDT_Perp", 20), bad);
    expect_refusal(cancel_order_call("abc", "0x1"), bad);
}

// The reader gets the inner object, without the "result" wrapper that the server replies below
// have. A zero, empty or missing id gives no value, so it cannot be mistaken for an id to cancel
// later.
TEST_F(GrvtOrderArmTest, ReaderDropsTheEmptyId) {
    EXPECT_EQ(read_place_reply(*parse_json(R"({"order_id":"0x1028b3ec"})")), "0x1028b3ec");
    EXPECT_EQ(read_place_reply(*parse_json(R"({"order_id":"0x00"})")), std::nullopt);
    EXPECT_EQ(read_place_reply(*parse_json(R"({"order_id":""})")), std::nullopt);
    EXPECT_EQ(read_place_reply(*parse_json(R"({})")), std::nullopt);
}

// Runs placing and closing through the same create_order request and compares both the outcome and
// the JSON that arrived. An accepted order whose id is still "0x00" is a success without an id,
// and a close reports no id even though the reply has one. An error code in the body means failure
// even when the HTTP status is 200.
TEST_F(GrvtOrderArmTest, OrdersAgainstTheVenue) {
    struct Case {
        const char* name;
        std::string reply;
        OrderOp op;
        // What the order leg and the order say.
        bool is_buying;
        bool is_market;
        std::string limit_price;  // empty: no limit price
        Outcome expected;
    };
    const Case cases[] = {
        {"resting buy", R"({"result":{"order_id":"0x1028b3ec"}})", OrderOp::Place, true, false, "65000",
         Outcome::success("0x1028b3ec")},
        {"no id yet", R"({"result":{"order_id":"0x00"}})", OrderOp::Place, true, false, "65000",
         Outcome::success()},
        {"refused", R"({"code":2000,"message":"Order is invalid","status":400})", OrderOp::Place, true, false,
         "65000", Outcome::failure("2000: Order is invalid (HTTP 200 OK)")},
        {"close of a long sells at market", R"({"result":{"order_id":"0x2"}})", OrderOp::Close, false, true,
         "", Outcome::success()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One set of arguments serves all rows: the limit order, the market close, the leverage
        // and the order id. The close has its long flag set, which is why its row expects a sell.
        const OpArgs args = {
            {"BTC_USDT_Perp", "65000", "0.01", 3, true}, {"BTC_USDT_Perp", "0.01", true}, 3, "0x1"};
        const auto sent = run_op(*client_, c.op, args, c.reply, c.expected);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].target, "/full/v1/create_order");
        EXPECT_EQ(sent[0].header("Cookie"), "gravity=abc123");
        EXPECT_EQ(sent[0].header("X-Grvt-Account-Id"), "ACC-9");
        auto body = parse_json(sent[0].body);
        ASSERT_TRUE(body) << sent[0].body;
        const auto* order = json_member(*body, "order");
        const auto* leg = &json_member(order, "legs")->as_array().at(0);
        EXPECT_EQ(json_text(json_member(leg, "instrument")), "BTC_USDT_Perp");
        // The quantity "0.01" is written with the 3 decimals of the contract spec.
        EXPECT_EQ(json_text(json_member(leg, "size")), "0.010");
        EXPECT_EQ(json_member(leg, "is_buying_asset")->as_bool(), c.is_buying);
        // For the market row the member is absent, which reads as an empty text here.
        EXPECT_EQ(json_text(json_member(leg, "limit_price")), c.limit_price);
        EXPECT_EQ(json_member(order, "is_market")->as_bool(), c.is_market);
        // The only market row is the close, and a close must be reduce only so that it cannot open
        // a position the other way; the resting orders must not be.
        EXPECT_EQ(json_member(order, "reduce_only")->as_bool(), c.is_market);
        EXPECT_EQ(json_text(json_member(order, "time_in_force")),
                  c.is_market ? "IMMEDIATE_OR_CANCEL" : "GOOD_TILL_TIME");
        EXPECT_EQ(json_text(json_member(order, "sub_account_id")), "424242");
        // Only the presence of a signature is checked here; that it recovers to the wallet is
        // shown in MarketBuySignsScaledSizeAndNoPrice.
        EXPECT_FALSE(json_text(json_member(json_member(order, "signature"), "r")).empty());
    }
}

// The two replies are queued one at a time, each before the call that uses it. The cancel is
// refused with HTTP 400, and its error joins the venue's code and message with the HTTP status.
TEST_F(GrvtOrderArmTest, LeverageAndCancelAgainstTheVenue) {
    server_.push_response(json_reply(200, R"({"result":{"success":true}})"));
    EXPECT_TRUE(leverage(*client_, "BTC_USDT_Perp", 20));
    server_.push_response(json_reply(400, R"({"code":2002,"message":"Order not found","status":400})"));
    expect_refusal(cancel(*client_, "BTC_USDT_Perp", "0x1028b3ec"),
                   "2002: Order not found (HTTP 400 Bad Request)");
    const auto sent = server_.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].target, "/full/v1/set_initial_leverage");
    EXPECT_EQ(sent[0].body, R"({"instrument":"BTC_USDT_Perp","leverage":"20","sub_account_id":"424242"})");
    EXPECT_EQ(sent[1].target, "/full/v1/cancel_order");
    EXPECT_EQ(sent[1].body, R"({"order_id":"0x1028b3ec","sub_account_id":"424242"})");
    // Both requests must carry the login, as the cookie and the account id header.
    for (const auto& request : sent) expect_headers(request, {"Cookie", "X-Grvt-Account-Id"});
}

// Each call fails a check made before any request goes out. A quantity that is no number, such as
// "x", is refused like a zero one.
TEST_F(GrvtOrderArmTest, RefusalsSendNothing) {
    expect_refusal(place(*client_, {"BTC_USDT_Perp", "65000", "0", 3, true}), "размер должен быть > 0");
    expect_refusal(close(*client_, {"BTC_USDT_Perp", "x", true}), "размер должен быть > 0");
    // This client knows the instrument but has no contract spec, so the size cannot be formatted
    // yet and the user is told to try again.
    auto fresh = client_with(VenueId::GrvtPerp, {"grvt-key", std::string(kKeyOne), "424242"});
    fresh->caches().set_grvt_instrument("BTC_USDT_Perp", {0x030501, 9});
    expect_refusal(place(*fresh, {"BTC_USDT_Perp", "65000", "1", 3, true}),
                   "контракты ещё не загружены, повтори через секунду");
    // An empty trading account id stops leverage and cancel too, although neither of them is
    // signed like an order.
    auto no_account = client_with(VenueId::GrvtPerp, {"grvt-key", std::string(kKeyOne), ""});
    const std::string bad = "Trading account ID должен быть числом (Grvt → API keys)";
    expect_refusal(leverage(*no_account, "BTC_USDT_Perp", 3), bad);
    expect_refusal(cancel(*no_account, "BTC_USDT_Perp", "0x1"), bad);
    // Covers all the calls above at once, and clients without a stored login as well: not even a
    // login request may have been sent.
    EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace dudovevo
