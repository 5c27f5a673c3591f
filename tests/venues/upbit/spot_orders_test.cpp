/*
 * Covers the spot order calls that Upbit and Bithumb share, from the bottom up. The first tests
 * check the pure parts: market naming, the signed calls that the builders return, and the reader
 * that turns one reply row into an open order. The later ones run the same operations through a
 * client against a fake server, comparing the request that was sent with the outcome made from the
 * reply. Bithumb symbols such as BTC_KRW are turned into KRW-BTC on the way out and back again
 * when read.
 */
#include "venues/upbit/spot_orders.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/spot_arm_fixture.hpp"

namespace dudovevo {
namespace {

using namespace spot_arms;

class KoreanSpotOrderTest : public SpotArmTest {
  protected:
    // The base fixture is set up first, and then both REST endpoints are pointed at the fake,
    // since each test may make a client for either venue.
    void SetUp() override {
        SpotArmTest::SetUp();
        point_at_fake({Endpoint::UpbitRest, Endpoint::BithumbRest});
    }
};

// Bithumb swaps the two halves around the underscore, and a name already in the KRW-BTC form
// passes unchanged. For Upbit the symbol goes through as it is, even when it is written BTC_KRW.
TEST_F(KoreanSpotOrderTest, BithumbNamesTheMarketQuoteFirst) {
    EXPECT_EQ(upbit::order_market(VenueId::BithumbKrw, "BTC_KRW"), "KRW-BTC");
    EXPECT_EQ(upbit::order_market(VenueId::BithumbKrw, "KRW-BTC"), "KRW-BTC");
    EXPECT_EQ(upbit::order_market(VenueId::UpbitKrw, "KRW-BTC"), "KRW-BTC");
    EXPECT_EQ(upbit::order_market(VenueId::UpbitKrw, "BTC_KRW"), "BTC_KRW");
}

TEST_F(KoreanSpotOrderTest, Builders) {
    // The last field of the order picks the side: true gives "bid" and false gives "ask". Bodies
    // are compared as text, so the order of the keys matters as well as their values.
    EXPECT_EQ(
        upbit::spot_place_call(VenueId::UpbitKrw, {"KRW-BTC", "90000000", "0.001", 1, true}),
        (SignedCall{
            "POST", "/v1/orders", "",
            R"({"market":"KRW-BTC","ord_type":"limit","price":"90000000","side":"bid","volume":"0.001"})"}));
    EXPECT_EQ(
        upbit::spot_place_call(VenueId::BithumbKrw, {"BTC_KRW", "90000000", "0.001", 1, false}),
        (SignedCall{
            "POST", "/v1/orders", "",
            R"({"market":"KRW-BTC","ord_type":"limit","price":"90000000","side":"ask","volume":"0.001"})"}));
    // A market sell carries a volume and no price, and its side is fixed to "ask".
    EXPECT_EQ(upbit::spot_sell_call(VenueId::BithumbKrw, "ETH_KRW", "0.5"),
              (SignedCall{"POST", "/v1/orders", "",
                          R"({"market":"KRW-ETH","ord_type":"market","side":"ask","volume":"0.5"})"}));
    EXPECT_EQ(upbit::spot_sell_call(VenueId::UpbitKrw, "KRW-ETH", "0.5"),
              (SignedCall{"POST", "/v1/orders", "",
                          R"({"market":"KRW-ETH","ord_type":"market","side":"ask","volume":"0.5"})"}));
    expect_call(upbit::spot_cancel_call("cdd92199-2897-4e14-9448-f923320408ad"),
                {"DELETE", "/v1/order", "uuid=cdd92199-2897-4e14-9448-f923320408ad", ""});
    // The id goes into the query string, where "&uuid=b" would add a second uuid parameter, so the
    // builder refuses it instead of returning a call.
    expect_refusal(upbit::spot_cancel_call("a&uuid=b"), "недопустимое значение: a&uuid=b");
    EXPECT_EQ(upbit::spot_open_orders_call(), (SignedCall{"GET", "/v1/orders", "state=wait", ""}));
}

TEST_F(KoreanSpotOrderTest, OpenOrderReader) {
    struct Case {
        VenueId venue;
        const char* row;
        std::optional<std::string> expected;
    };
    // For Bithumb the market is split at its first dash and turned round, so KRW-BTC-X becomes
    // BTC-X_KRW, and a name with no dash stays whole. Prices and volumes are read from texts and
    // from numbers alike. A side other than the exact "bid" reads as SELL, as u5 shows. The two
    // rows that give nothing have an ord_type other than the exact "limit".
    const Case cases[] = {
        {VenueId::BithumbKrw,
         R"({"uuid":"u1","market":"KRW-BTC","side":"bid","ord_type":"limit","price":"90000000","remaining_volume":"0.002"})",
         "u1 | BTC_KRW | BUY | 0.002 | 9e+07 | 5"},
        {VenueId::BithumbKrw,
         R"({"uuid":"u2","market":"KRW-BTC-X","side":"ask","ord_type":"limit","price":"1","remaining_volume":"3"})",
         "u2 | BTC-X_KRW | SELL | 3 | 1 | 5"},
        {VenueId::BithumbKrw,
         R"({"uuid":"u3","market":"BTC","side":"ask","ord_type":"limit","price":"1","remaining_volume":"3"})",
         "u3 | BTC | SELL | 3 | 1 | 5"},
        {VenueId::UpbitKrw,
         R"({"uuid":"u4","market":"KRW-BTC","side":"bid","ord_type":"limit","price":90000000,"remaining_volume":0.5})",
         "u4 | KRW-BTC | BUY | 0.5 | 9e+07 | 5"},
        {VenueId::UpbitKrw,
         R"({"uuid":"u5","market":"KRW-BTC","side":"BID","ord_type":"limit","price":"1","remaining_volume":"1"})",
         "u5 | KRW-BTC | SELL | 1 | 1 | 5"},
        {VenueId::UpbitKrw, R"({"uuid":"u6","market":"KRW-BTC","side":"bid","ord_type":"price","price":"1"})",
         std::nullopt},
        {VenueId::UpbitKrw, R"({"uuid":"u7","market":"KRW-BTC","side":"bid","ord_type":"LIMIT"})",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The 5 passed here comes back as the last field of each expected text.
        expect_row(upbit::read_upbit_open_order(*parse_json(c.row), c.venue, 5), c.expected);
    }
}

TEST_F(KoreanSpotOrderTest, OperationsAgainstTheVenue) {
    struct Case {
        const char* venue;
        const char* symbol;
        OrderOp op;
        std::string reply;
        SentRequest sent;
        Outcome expected;
    };
    // Placing returns the uuid of the reply as the order id, and a reply without one is still a
    // success, just with no id. Closing and cancelling succeed without an id even though their
    // replies hold a uuid.
    const Case cases[] = {
        {"upbit_krw",
         "KRW-BTC",
         OrderOp::Place,
         R"({"uuid":"u-1","state":"wait"})",
         {"POST", "/v1/orders",
          R"({"market":"KRW-BTC","ord_type":"limit","price":"90000000","side":"bid","volume":"0.001"})"},
         Outcome::success("u-1")},
        {"bithumb_krw",
         "BTC_KRW",
         OrderOp::Place,
         R"({"uuid":"b-1"})",
         {"POST", "/v1/orders",
          R"({"market":"KRW-BTC","ord_type":"limit","price":"90000000","side":"bid","volume":"0.001"})"},
         Outcome::success("b-1")},
        {"upbit_krw",
         "KRW-BTC",
         OrderOp::Place,
         R"({"state":"wait"})",
         {"POST", "/v1/orders",
          R"({"market":"KRW-BTC","ord_type":"limit","price":"90000000","side":"bid","volume":"0.001"})"},
         Outcome::success()},
        {"upbit_krw",
         "KRW-BTC",
         OrderOp::Close,
         R"({"uuid":"u-2"})",
         {"POST", "/v1/orders", R"({"market":"KRW-BTC","ord_type":"market","side":"ask","volume":"0.001"})"},
         Outcome::success()},
        {"bithumb_krw",
         "BTC_KRW",
         OrderOp::Close,
         R"({"uuid":"b-2"})",
         {"POST", "/v1/orders", R"({"market":"KRW-BTC","ord_type":"market","side":"ask","volume":"0.001"})"},
         Outcome::success()},
        // Both venues cancel the same way.
        {"upbit_krw",
         "KRW-BTC",
         OrderOp::Cancel,
         R"({"uuid":"u-1"})",
         {"DELETE", "/v1/order?uuid=u-1", ""},
         Outcome::success()},
        {"bithumb_krw",
         "BTC_KRW",
         OrderOp::Cancel,
         R"({"uuid":"u-1"})",
         {"DELETE", "/v1/order?uuid=u-1", ""},
         Outcome::success()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.venue) + " " + c.symbol);
        auto client = client_of(c.venue, "kr-key", "kr-secret");
        // One argument set serves all three operations: the order for placing, "0.001" as the
        // volume for closing and "u-1" as the id for cancelling. The reply has status 201, which
        // has to count as success too.
        const RecordedRequest sent =
            run_spot_op(*client, c.op, {{c.symbol, "90000000", "0.001", 1, true}, "0.001", "u-1"},
                        json_reply(201, c.reply), c.expected);
        expect_sent(sent, c.sent);
        expect_headers(sent, {"Authorization"});
    }
}

// Two kinds of refusal are told apart: one the venue sends back, whose name and message are joined
// with the HTTP status, and one made here before anything is sent.
TEST_F(KoreanSpotOrderTest, RefusalsAgainstTheVenue) {
    auto client = client_of("upbit_krw", "kr-key", "kr-secret");
    server_.push_response(json_reply(
        400,
        R"({"error":{"name":"insufficient_funds_bid","message":"주문가능한 금액(KRW)이 부족합니다."}})"));
    expect_refusal(spot_place(*client, {"KRW-BTC", "90000000", "0.001", 1, true}),
                   "insufficient_funds_bid: 주문가능한 금액(KRW)이 부족합니다. (HTTP 400 Bad Request)");
    expect_refusal(spot_cancel(*client, "KRW-BTC", "u 1"), "недопустимое значение: u 1");
    // Still one request, the rejected order: the id with a space was refused without reaching the
    // server.
    EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_F(KoreanSpotOrderTest, OpenOrdersAgainstTheVenue) {
    struct Case {
        const char* venue;
        std::string reply;
        bool ok;
        std::vector<std::string> rows;
    };
    // The second row is a market order with a null price. It has to be left out without spoiling
    // the list, so each venue gives one row from these two.
    const std::string two_rows =
        R"([{"uuid":"a","market":"KRW-BTC","side":"ask","ord_type":"limit","price":"95000000","remaining_volume":"0.01"},)"
        R"({"uuid":"b","market":"KRW-ETH","side":"bid","ord_type":"market","price":null,"remaining_volume":"1"}])";
    // An empty array is a good answer with no orders, whereas an object is an error. Taking the
    // object for an empty list would hide orders that may still be open.
    const Case cases[] = {
        {"bithumb_krw", two_rows, true, {"a | BTC_KRW | SELL | 0.01 | 9.5e+07 | 8"}},
        {"upbit_krw", two_rows, true, {"a | KRW-BTC | SELL | 0.01 | 9.5e+07 | 8"}},
        {"upbit_krw", "[]", true, {}},
        {"upbit_krw", R"({"orders":[]})", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.venue) + " " + c.reply);
        auto client = client_of(c.venue, "kr-key", "kr-secret");
        server_.push_response(json_reply(200, c.reply));
        // The server keeps the requests of earlier cases, so the count is taken before the call
        // and just the newer request is checked.
        const std::size_t before = server_.requests().size();
        const auto list = spot_orders(*client, 8);
        if (c.ok) {
            ASSERT_TRUE(list) << list.error().text;
            expect_rows(list->rows, c.rows);
        } else {
            expect_refusal(list, "непонятный ответ");
        }
        expect_sent(only_request_since(before), {"GET", "/v1/orders?state=wait", ""});
    }
}

}  // namespace
}  // namespace dudovevo
