/*
 * Checks Kraken spot orders: building the forms, reading the replies, and running both together
 * against a fake server. A pair cache links a symbol such as BTC/USD to the altname XBTUSD;
 * builders go from symbol to altname and the open orders reader goes back. The same cache records
 * which symbols were traded, so tests look into it after running operations through the client.
 * Builders leave out the nonce, which is put in front of the form when the call is sent.
 */
#include "venues/kraken/spot_orders.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/spot_arm_fixture.hpp"

namespace dudovevo {
namespace {

using namespace spot_arms;

class KrakenSpotOrderTest : public SpotArmTest {
  protected:
    void SetUp() override {
        SpotArmTest::SetUp();
        point_at_fake({Endpoint::KrakenSpotRest});
        client_ = client_of("kraken_spot", "kr-key", "c2VjcmV0");
        // The first field is the symbol used in orders and the second the altname that goes into
        // the form. DOGE/USD and ADAUSD are absent, and the tests below use them as pairs the
        // cache lacks.
        pairs_.set_kraken_pairs({{"BTC/USD", "XBTUSD", "XXBTZUSD", "XXBT", "BTC"},
                                 {"ETH/USD", "ETHUSD", "XETHZUSD", "XETH", "ETH"}});
    }
    // Kraken puts its nonce in front of the form.
    static std::string form_of(const RecordedRequest& sent) {
        const auto amp = sent.body.find('&');
        // rfind from position 0 matches at the start or not at all. EXPECT is needed because the
        // ASSERT macros work only in functions returning void.
        EXPECT_EQ(sent.body.rfind("nonce=", 0), 0u) << sent.body;
        // A body with no ampersand holds the nonce alone, which gives an empty form.
        return amp == std::string::npos ? "" : sent.body.substr(amp + 1);
    }
    std::unique_ptr<VenueClient> client_;
};

// The price and volume texts are passed on as given, and a sell at market has no price field.
TEST_F(KrakenSpotOrderTest, BuildersSendFormsWithTheAltname) {
    expect_call(kraken::spot_place_call(pairs_, {"BTC/USD", "65000.5", "0.01", 1, true}),
                {"POST", "/0/private/AddOrder", "",
                 "ordertype=limit&type=buy&volume=0.01&price=65000.5&pair=XBTUSD"});
    expect_call(
        kraken::spot_place_call(pairs_, {"ETH/USD", "3000", "2", 1, false}),
        {"POST", "/0/private/AddOrder", "", "ordertype=limit&type=sell&volume=2&price=3000&pair=ETHUSD"});
    expect_call(kraken::spot_sell_call(pairs_, "BTC/USD", "0.5"),
                {"POST", "/0/private/AddOrder", "", "ordertype=market&type=sell&volume=0.5&pair=XBTUSD"});
    expect_call(kraken::spot_cancel_call("OQCLML-BW3P3-BUCMWZ"),
                {"POST", "/0/private/CancelOrder", "", "txid=OQCLML-BW3P3-BUCMWZ"});
    EXPECT_EQ(kraken::spot_open_orders_call(), (SignedCall{"POST", "/0/private/OpenOrders", "", ""}));
}

TEST_F(KrakenSpotOrderTest, BuildersRefuseBeforeSending) {
    expect_refusal(kraken::spot_place_call(pairs_, {"DOGE/USD", "1", "1", 1, true}),
                   "Kraken: пара DOGE/USD не найдена");
    expect_refusal(kraken::spot_sell_call(pairs_, "DOGE/USD", "1"), "Kraken: пара DOGE/USD не найдена");
    // An ampersand would split the value into a second field, here x=2, and in the cancel below it
    // would add another txid.
    expect_refusal(kraken::spot_place_call(pairs_, {"BTC/USD", "1&x=2", "1", 1, true}),
                   "недопустимое значение: 1&x=2");
    expect_refusal(kraken::spot_cancel_call("O1&txid=O2"), "недопустимое значение: O1&txid=O2");
    expect_refusal(kraken::spot_cancel_call(""), "недопустимое значение: ");
}

TEST_F(KrakenSpotOrderTest, CacheFindsTheRowOfAnAltname) {
    const auto row = pairs_.kraken_pair_by_altname("ETHUSD");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->pair_key, "ETH/USD");
    // The lookup is case-sensitive: ETHUSD is found and ethusd is not.
    EXPECT_FALSE(pairs_.kraken_pair_by_altname("ethusd").has_value());
    EXPECT_FALSE(pairs_.kraken_pair_by_altname("").has_value());
}

TEST_F(KrakenSpotOrderTest, PlaceReaderTakesTheFirstTxid) {
    struct Case {
        const char* payload;
        std::optional<std::string> id;
    };
    // The first of several txids is the id. An empty array, or a bare text in place of the array,
    // gives no id and no error either.
    const Case cases[] = {
        {R"({"descr":{"order":"buy"},"txid":["OUF4EM-FRGI2-MQMWZD","O2"]})", "OUF4EM-FRGI2-MQMWZD"},
        {R"({"txid":[]})", std::nullopt},
        {R"({"txid":"OUF4EM"})", std::nullopt},
        {R"({"txid":[""]})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        const SpotPlaced placed = kraken::read_spot_place_reply(*parse_json(c.payload));
        EXPECT_EQ(placed.order_id, c.id);
        // None of the payloads has a status, so the reader sets NEW by itself, even where it found
        // no id.
        EXPECT_EQ(placed.status, "NEW");
    }
}

// Two of the five orders survive. OMM is a market order, ONO has a pair the cache lacks, and OLL
// spells its side and type in another letter case. The quantity is what is still open, so OZZ
// gives 0.5 - 0.2 = 0.3, and rows are sorted by order id, which puts OAA first.
TEST_F(KrakenSpotOrderTest, OpenOrdersReaderKeepsCachedLimitOrdersById) {
    const auto rows = kraken::read_spot_open_orders(*parse_json(R"({"open":{
        "OZZ":{"descr":{"pair":"XBTUSD","type":"sell","ordertype":"limit","price":"70000"},"vol":"0.5","vol_exec":"0.2"},
        "OAA":{"descr":{"pair":"ETHUSD","type":"buy","ordertype":"limit","price":"3000.5"},"vol":"2","vol_exec":"0"},
        "OMM":{"descr":{"pair":"XBTUSD","type":"buy","ordertype":"market","price":"0"},"vol":"1","vol_exec":"0"},
        "ONO":{"descr":{"pair":"DOGEUSD","type":"buy","ordertype":"limit","price":"0.1"},"vol":"100","vol_exec":"0"},
        "OLL":{"descr":{"pair":"XBTUSD","type":"Buy","ordertype":"LIMIT","price":"1"},"vol":"1","vol_exec":"0"}}})"),
                                                    pairs_, 7);
    ASSERT_TRUE(rows) << rows.error().text;
    expect_rows(*rows, {"OAA | ETH/USD | BUY | 2 | 3000.5 | 7", "OZZ | BTC/USD | SELL | 0.3 | 70000 | 7"});
}

TEST_F(KrakenSpotOrderTest, OpenOrdersReaderShapes) {
    struct Case {
        const char* payload;
        bool ok;
    };
    // No open orders may come as an empty object or as null. An array, a missing open key and a
    // root that is no object are refused, so a reply not understood is not taken for an empty
    // list.
    const Case cases[] = {
        {R"({"open":{}})", true},    {R"({"open":null})", true}, {R"({"open":[]})", false},
        {R"({"closed":{}})", false}, {R"([])", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        const auto rows = kraken::read_spot_open_orders(*parse_json(c.payload), pairs_, 1);
        if (c.ok) {
            ASSERT_TRUE(rows) << rows.error().text;
            EXPECT_TRUE(rows->empty());
        } else {
            expect_refusal(rows, "непонятный ответ");
        }
    }
}

TEST_F(KrakenSpotOrderTest, OperationsAgainstTheVenue) {
    const std::string place_form = "ordertype=limit&type=buy&volume=0.01&price=65000&pair=XBTUSD";
    const std::string sell_form = "ordertype=market&type=sell&volume=0.25&pair=XBTUSD";
    struct Case {
        const char* name;
        std::string reply;
        OrderOp op;
        std::string path;
        std::string form;
        Outcome expected;
    };
    // Kraken reports a refusal in the error array under HTTP 200, so the status code says nothing
    // by itself. A sell gives no id back although the reply names O2.
    const Case cases[] = {
        {"place", R"({"error":[],"result":{"txid":["OUF4EM-FRGI2-MQMWZD"]}})", OrderOp::Place,
         "/0/private/AddOrder", place_form, Outcome::success("OUF4EM-FRGI2-MQMWZD")},
        {"place refused", R"({"error":["EOrder:Insufficient funds"]})", OrderOp::Place, "/0/private/AddOrder",
         place_form, Outcome::failure("EOrder:Insufficient funds (HTTP 200 OK)")},
        {"sell", R"({"error":[],"result":{"txid":["O2"]}})", OrderOp::Close, "/0/private/AddOrder", sell_form,
         Outcome::success()},
        {"cancel", R"({"error":[],"result":{"count":1}})", OrderOp::Cancel, "/0/private/CancelOrder",
         "txid=OUF4EM-FRGI2-MQMWZD", Outcome::success()},
        {"cancel refused", R"({"error":["EOrder:Unknown order"]})", OrderOp::Cancel, "/0/private/CancelOrder",
         "txid=OUF4EM-FRGI2-MQMWZD", Outcome::failure("EOrder:Unknown order (HTTP 200 OK)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordedRequest sent = run_spot_op(
            *client_, c.op, {{"BTC/USD", "65000", "0.01", 1, true}, "0.25", "OUF4EM-FRGI2-MQMWZD"},
            json_reply(200, c.reply), c.expected);
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.target, c.path);
        EXPECT_EQ(form_of(sent), c.form);
        expect_headers(sent, {"API-Key", "API-Sign"});
    }
    // The operations run through client_, yet the symbol shows up in pairs_, since the client
    // works on this same cache. Repeats add nothing, as it is a set.
    EXPECT_EQ(pairs_.traded_symbols(), (std::set<std::string, std::less<>>{"BTC/USD"}));
}

TEST_F(KrakenSpotOrderTest, OpenOrdersAgainstTheVenue) {
    server_.push_response(json_reply(200, R"({"error":[],"result":{"open":{
        "O2":{"descr":{"pair":"XBTUSD","type":"buy","ordertype":"limit","price":"60000"},"vol":"0.1","vol_exec":"0"},
        "O1":{"descr":{"pair":"ADAUSD","type":"buy","ordertype":"limit","price":"0.5"},"vol":"10","vol_exec":"0"}}}})"));
    const auto list = spot_orders(*client_, 3);
    ASSERT_TRUE(list) << list.error().text;
    expect_rows(list->rows, {"O2 | BTC/USD | BUY | 0.1 | 60000 | 3"});
    // Leaving out O1, whose pair is not cached, does not count as cutting the list.
    EXPECT_FALSE(list->cut);
    // Taken before the two calls below, which send requests of their own.
    const auto sent = server_.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, "/0/private/OpenOrders");
    EXPECT_EQ(sent[0].body.rfind("nonce=", 0), 0u);

    server_.push_response(json_reply(200, R"({"error":[],"result":{"closed":{}}})"));
    expect_refusal(spot_orders(*client_, 3), "непонятный ответ");
    server_.push_response(json_reply(200, R"({"error":["EAPI:Invalid key"]})"));
    expect_refusal(spot_orders(*client_, 3), "EAPI:Invalid key (HTTP 200 OK)");
}

TEST_F(KrakenSpotOrderTest, UncachedPairSendsNothing) {
    expect_refusal(spot_place(*client_, {"DOGE/USD", "0.1", "10", 1, true}),
                   "Kraken: пара DOGE/USD не найдена");
    expect_refusal(spot_sell(*client_, "DOGE/USD", "10"), "Kraken: пара DOGE/USD не найдена");
    // Cancelling goes by the txid alone, so the unknown pair does not matter and the id is what
    // gets refused.
    expect_refusal(spot_cancel(*client_, "DOGE/USD", "O1?x"), "недопустимое значение: O1?x");
    EXPECT_TRUE(server_.requests().empty());
    // The symbol counts as traded even though nothing went out.
    EXPECT_TRUE(pairs_.traded_symbols().contains("DOGE/USD"));
}

}  // namespace
}  // namespace dudovevo
