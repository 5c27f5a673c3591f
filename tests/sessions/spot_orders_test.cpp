/*
 * Runs the spot order operations of Binance and Bybit against the loopback server and checks both
 * the request sent and the result returned. A pinned wall clock makes the time stamps fixed text.
 * Each table row queues one reply, runs one operation and then inspects the newest recorded
 * request. The pair cache is shared by the rows of a test and is checked once after the loop.
 */
#include "sessions/spot_orders.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/clock.hpp"
#include "sessions/signing_fake_venue.hpp"

namespace dudovevo {
namespace {

// The wire tests spell this number out as text, so a change here must be made there too.
constexpr std::int64_t kPinnedMs = 1700000000000;
std::int64_t pinned_clock() { return kPinnedMs; }

// What an operation gave: success, with the placement it names, or the error text.
struct Expect {
    // The defaults describe a success, so a row that ends in {} expects the operation to work and
    // to give no error.
    bool ok = true;
    // The order id is optional: an order filled at once is expected without one.
    SpotPlaced placed{};
    std::string error;
};

// The result is asserted before it is read, since a failed one holds no placement. ASSERT also
// needs a function that returns void.
void expect_placed(const Result<SpotPlaced>& result, const Expect& want) {
    if (want.ok) {
        ASSERT_TRUE(result) << result.error().text;
        EXPECT_EQ(*result, want.placed);
    } else {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().text, want.error);
    }
}

void expect_done(const Result<void>& result, const Expect& want) {
    if (want.ok) {
        ASSERT_TRUE(result) << result.error().text;
    } else {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().text, want.error);
    }
}

// Both wire tests switch over these values. A new one needs a case in each, or its row sends
// nothing and fails on the request count.
enum class Op : std::uint8_t { Place, Sell, Cancel, Open };

class SpotOrdersTest : public SigningFakeVenueTest {
  protected:
    // The two clients reach the fake by different ways: Bybit through the endpoint override,
    // Binance through the base address in its config. Both then get an HTTP client built without
    // options, like the one the fixture uses.
    void SetUp() override {
        set_wall_clock(pinned_clock);
        point_at_fake({Endpoint::BybitRest});
        binance_ = new_binance_client(VenueId::BinanceSpot, "bn-key", "bn-secret",
                                      BinanceConfig{fake_base(), {}, "Binance Spot"});
        binance_->http_client = build_http_client(std::nullopt);
        bybit_ = new_bybit_client(VenueId::BybitSpot, "by-key", "by-secret");
        bybit_->http_client = build_http_client(std::nullopt);
    }
    // The pinned clock would otherwise stay set for later tests. This override replaces the
    // fixture's own, so that one is called by hand to clear the endpoint overrides.
    void TearDown() override {
        set_wall_clock(nullptr);
        SigningFakeVenueTest::TearDown();
    }

    std::shared_ptr<BinanceClient> binance_;
    std::shared_ptr<BybitClient> bybit_;
    // Passed to the place operations, which note the symbols they trade.
    SpotPairCache pairs_;
};

// One operation with the reply it is fed, the request it must send and the outcome it must report.
struct Case {
    const char* name;
    Op op;
    FakeResponse reply;
    std::string method;
    std::string target;  // for Binance the part before the time stamp
    std::string body;
    Expect want;
};

TEST_F(SpotOrdersTest, BinanceOperationsOnTheWire) {
    // Shared by the three place rows. Price and quantity must appear exactly as the caller wrote
    // them, with no reformatting.
    const std::string place =
        "/api/v3/order?symbol=BTCUSDT&side=BUY&type=LIMIT&timeInForce=GTC&price=65000&quantity=0.01";
    // A resting order keeps its id for a later cancel, while a filled one reports only its status.
    // The refused row expects the HTTP status followed by the raw body. The "*" marks an error
    // whose exact wording is not compared.
    const Case cases[] = {
        {"resting",
         Op::Place,
         json_reply(200, R"({"orderId":123,"status":"NEW"})"),
         "POST",
         place,
         "",
         {true, {"123", "NEW"}, ""}},
        {"filled at once",
         Op::Place,
         json_reply(200, R"({"orderId":123,"status":"FILLED"})"),
         "POST",
         place,
         "",
         {true, {std::nullopt, "FILLED"}, ""}},
        {"refused",
         Op::Place,
         json_reply(400, R"({"code":-2010,"msg":"insufficient balance"})"),
         "POST",
         place,
         "",
         {false, {}, R"(HTTP 400 Bad Request: {"code":-2010,"msg":"insufficient balance"})"}},
        {"sell",
         Op::Sell,
         json_reply(200, R"({"orderId":5,"status":"FILLED"})"),
         "POST",
         "/api/v3/order?symbol=BTCUSDT&side=SELL&type=MARKET&quantity=0.0031",
         "",
         {}},
        {"cancel",
         Op::Cancel,
         json_reply(200, R"({"orderId":123,"status":"CANCELED"})"),
         "DELETE",
         "/api/v3/order?symbol=BTCUSDT&orderId=123",
         "",
         {}},
        {"cancel not json",
         Op::Cancel,
         FakeResponse{.status = 200, .body = "<html>"},
         "DELETE",
         "/api/v3/order?symbol=BTCUSDT&orderId=123",
         "",
         {false, {}, "*"}},
        {"open orders", Op::Open, json_reply(200, "[]"), "GET", "/api/v3/openOrders?", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply has to be queued first, because the operation below runs to its end before
        // await returns.
        server_.push_response(c.reply);
        const std::size_t before = server_.requests().size();
        switch (c.op) {
            case Op::Place:
                expect_placed(await(binance_spot_place_limit_order(*binance_, pairs_,
                                                                   {"BTCUSDT", "65000", "0.01", 1, true})),
                              c.want);
                break;
            case Op::Sell:
                expect_done(await(binance_spot_market_sell(*binance_, "BTCUSDT", "0.0031")), c.want);
                break;
            case Op::Cancel: {
                auto done = await(binance_spot_cancel_order(*binance_, "BTCUSDT", "123"));
                // The body is not JSON, so the message comes from parsing it, and only the part
                // that names a position is checked.
                if (c.want.error == "*") {
                    ASSERT_FALSE(done);
                    EXPECT_NE(done.error().text.find(" at line "), std::string::npos) << done.error().text;
                } else {
                    expect_done(done, c.want);
                }
                break;
            }
            case Op::Open: {
                // The reply is an empty list, so this row is about the request; the content of
                // rows has its own test below.
                auto rows = await(binance_spot_open_orders(*binance_, 4));
                ASSERT_TRUE(rows) << rows.error().text;
                EXPECT_TRUE(rows->rows.empty());
                break;
            }
        }
        const auto requests = server_.requests();
        // Exactly one request per operation: a retry or an extra lookup would fail here.
        ASSERT_EQ(requests.size(), before + 1);
        const RecordedRequest& sent = requests.back();
        EXPECT_EQ(sent.method, c.method);
        // Open orders have no parameters of their own, so the stamp comes right after the question
        // mark, with no ampersand.
        const std::string stamp = c.op == Op::Open ? "timestamp=" : "&timestamp=";
        // If the stamp is missing, find gives npos and the whole target is compared, so the row
        // does not pass by accident.
        EXPECT_EQ(sent.target.substr(0, sent.target.find(stamp)), c.target);
        // Fixes the order of the added parameters and the pinned time; the signature's value is
        // left to the signing tests.
        EXPECT_NE(sent.target.find(stamp + "1700000000000&recvWindow=5000&signature="), std::string::npos)
            << sent.target;
        EXPECT_EQ(sent.header("X-MBX-APIKEY"), std::optional<std::string>("bn-key"));
        EXPECT_EQ(sent.body, c.body);
    }
    EXPECT_EQ(pairs_.traded_symbols(), (std::set<std::string, std::less<>>{"BTCUSDT"}));
}

TEST_F(SpotOrdersTest, BinanceOpenOrdersBecomeRows) {
    server_.push_response(json_reply(
        200,
        R"([{"orderId":11,"symbol":"BTCUSDT","side":"SELL","type":"LIMIT","price":"65000","origQty":"0.5",)"
        R"("executedQty":"0.1"}])"));
    auto rows = await(binance_spot_open_orders(*binance_, 4));
    ASSERT_TRUE(rows) << rows.error().text;
    // The row's size is what is still open, 0.5 - 0.1 = 0.4, and false stands for the sell side.
    EXPECT_EQ(rows->rows, (std::vector<OrderRow>{new_order_row(4, "11", "BTCUSDT", false, 65000, 0.4)}));
    EXPECT_FALSE(rows->cut);

    // Valid JSON of the wrong shape, an object in place of a list, must be an error and not an
    // empty result.
    server_.push_response(json_reply(200, R"({"rows":[]})"));
    auto odd = await(binance_spot_open_orders(*binance_, 4));
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.error().text, "непонятный ответ");
}

TEST_F(SpotOrdersTest, BybitOperationsOnTheWire) {
    // Sell and cancel return no value, so an empty result object is enough for them.
    const std::string ok = R"({"retCode":0,"retMsg":"OK","result":{}})";
    // Bybit refuses with HTTP 200 and a non-zero retCode, which becomes the start of the error
    // text. Its reply to a new order carries no status, yet the placement must say NEW. Bodies are
    // compared as text, so their keys have to keep this alphabetical order.
    const Case cases[] = {
        {"placed",
         Op::Place,
         json_reply(200, R"({"retCode":0,"retMsg":"OK","result":{"orderId":"1a"}})"),
         "POST",
         "/v5/order/create",
         R"({"category":"spot","orderType":"Limit","price":"65000","qty":"0.01","side":"Buy","symbol":"BTCUSDT",)"
         R"("timeInForce":"GTC"})",
         {true, {"1a", "NEW"}, ""}},
        {"refused",
         Op::Place,
         json_reply(200, R"({"retCode":170131,"retMsg":"Insufficient balance."})"),
         "POST",
         "/v5/order/create",
         R"({"category":"spot","orderType":"Limit","price":"65000","qty":"0.01","side":"Buy","symbol":"BTCUSDT",)"
         R"("timeInForce":"GTC"})",
         {false, {}, "170131: Insufficient balance."}},
        {"sell",
         Op::Sell,
         json_reply(200, ok),
         "POST",
         "/v5/order/create",
         R"({"category":"spot","marketUnit":"baseCoin","orderType":"Market","qty":"0.0031","side":"Sell",)"
         R"("symbol":"BTCUSDT"})",
         {}},
        {"cancel",
         Op::Cancel,
         json_reply(200, ok),
         "POST",
         "/v5/order/cancel",
         R"({"category":"spot","orderId":"1a","symbol":"BTCUSDT"})",
         {}},
        {"open orders",
         Op::Open,
         json_reply(200, R"({"retCode":0,"retMsg":"OK","result":{"list":[]}})"),
         "GET",
         "/v5/order/realtime?category=spot&limit=50",
         "",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.push_response(c.reply);
        const std::size_t before = server_.requests().size();
        switch (c.op) {
            case Op::Place:
                expect_placed(await(bybit_spot_place_limit_order(*bybit_, pairs_,
                                                                 {"BTCUSDT", "65000", "0.01", 1, true})),
                              c.want);
                break;
            case Op::Sell:
                expect_done(await(bybit_spot_market_sell(*bybit_, "BTCUSDT", "0.0031")), c.want);
                break;
            case Op::Cancel:
                expect_done(await(bybit_spot_cancel_order(*bybit_, "BTCUSDT", "1a")), c.want);
                break;
            // As with Binance, only the request matters here, and the list must come back empty.
            case Op::Open: {
                auto rows = await(bybit_spot_open_orders(*bybit_, 4));
                ASSERT_TRUE(rows) << rows.error().text;
                EXPECT_TRUE(rows->rows.empty());
                break;
            }
        }
        const auto requests = server_.requests();
        ASSERT_EQ(requests.size(), before + 1);
        const RecordedRequest& sent = requests.back();
        EXPECT_EQ(sent.method, c.method);
        // The target is compared whole, since stamp and signature travel in headers and leave it
        // fixed.
        EXPECT_EQ(sent.target, c.target);
        EXPECT_EQ(sent.body, c.body);
        EXPECT_EQ(sent.header("X-BAPI-API-KEY"), std::optional<std::string>("by-key"));
        EXPECT_EQ(sent.header("X-BAPI-TIMESTAMP"), std::optional<std::string>("1700000000000"));
        // Only the presence of a signature is checked, not its value.
        EXPECT_TRUE(sent.header("X-BAPI-SIGN").has_value());
    }
    // The cache is filled across the rows, so it is compared after the last one; only the one
    // traded symbol may be in it.
    EXPECT_EQ(pairs_.traded_symbols(), (std::set<std::string, std::less<>>{"BTCUSDT"}));
}

}  // namespace
}  // namespace dudovevo
