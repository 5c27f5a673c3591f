#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "net/signing_encodings.hpp"
#include "sessions/signing_fake_venue.hpp"
#include "venues/signing_inputs.hpp"
#include "sessions/signing_seams.hpp"
#include "sessions/venue_client.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo {
namespace {

namespace json = boost::json;

using Scheme = Result<SignedRequest> (*)(VenueClient&, const SignInput&);

constexpr const char* kKey = "test-key";
constexpr const char* kSecret = "test-secret";
// Far below the wall clock, so next_nonce gives last_nonce + 1 whatever the time.
constexpr std::int64_t kClockFarBack = -1'000'000'000'000'000;

// Kraken's published example: private key, nonce, post data and API-Sign of its REST documentation.
constexpr const char* kKrakenDocSecret =
    "kQH5HW/8p1uGOVjbgWA7FunAmGO8lsSUXNsu3eow76sz84Q18fWxnyRzBHCd3pd5nE9qa99HAZtuZuj6F1huXg==";

struct KnownAnswer {
    const char* name;
    Scheme sign;
    const char* secret;
    std::int64_t last_nonce;  // next_nonce gives this + 1
    std::uint64_t counter;
    SignInput input;
    std::string url;
    HttpHeaders headers;
    std::string body;
};

class BodySigningTest : public PinnedOrderIdTest {
  protected:
    static std::unique_ptr<VenueClient> client_of(const char* secret, std::int64_t last_nonce = 0,
                                                  std::uint64_t counter = 0) {
        auto c = std::make_unique<VenueClient>();
        c->api_key = kKey;
        c->api_secret = secret;
        c->server_time_offset_ms = kClockFarBack;
        c->last_nonce = last_nonce;
        c->request_counter = counter;
        return c;
    }
};

TEST_F(BodySigningTest, KnownAnswers) {
    const KnownAnswer cases[] = {
        // payload=$(printf %s
        // '{"amount":"1","market":"BTC_USDT","nonce":1700000000123,"request":"/api/v4/order/new"}' | base64
        // -w0)
        // printf %s "$payload" | openssl dgst -sha512 -hmac test-secret
        {"whitebit, members sorted and nonce replaced",
         signing::whitebit,
         kSecret,
         0,
         0,
         input_of("GET", "/api/v4/order/new", "ignored=1", R"({"market":"BTC_USDT","amount":"1","nonce":5})"),
         "https://whitebit.com/api/v4/order/new",
         {{"X-TXC-APIKEY", kKey},
          {"X-TXC-PAYLOAD",
           "eyJhbW91bnQiOiIxIiwibWFya2V0IjoiQlRDX1VTRFQiLCJub25jZSI6MTcwMDAwMDAwMDEyMywicmVxdWVzdCI6Ii9hcGkvd"
           "jQvb3Jk"
           "ZXIvbmV3In0="},
          {"X-TXC-SIGNATURE",
           "250a05bf586b250e5557908acf9d792677db7d04705ded007b9595117227efa79bc3d1779681324cf4847ca6177875bba"
           "3b871"
           "45ebc3232973d4441b0dba13c3"},
          {"Content-Type", "application/json"}},
         R"({"amount":"1","market":"BTC_USDT","nonce":1700000000123,"request":"/api/v4/order/new"})"},
        // the same commands on '{"nonce":1700000000123,"request":"/api/v4/order/new"}'
        {"whitebit, empty body",
         signing::whitebit,
         kSecret,
         0,
         0,
         input_of("POST", "/api/v4/order/new", "", ""),
         "https://whitebit.com/api/v4/order/new",
         {{"X-TXC-APIKEY", kKey},
          {"X-TXC-PAYLOAD", "eyJub25jZSI6MTcwMDAwMDAwMDEyMywicmVxdWVzdCI6Ii9hcGkvdjQvb3JkZXIvbmV3In0="},
          {"X-TXC-SIGNATURE",
           "091dd8f99cf4db70d9ebd3438a0d9532fdff7688934a8b7bb0672b536665762a72a5df85817888eeca24f33cca0976896"
           "a995b"
           "d2d91b186a284c5b729911f1e1"},
          {"Content-Type", "application/json"}},
         R"({"nonce":1700000000123,"request":"/api/v4/order/new"})"},
        // printf %s '/api/v2/auth/w/order/submit1700000000123000{"type":"LIMIT","symbol":"tBTCUSD"}' |
        //   openssl dgst -sha384 -hmac test-secret
        {"bitfinex, body kept as given",
         signing::bitfinex,
         kSecret,
         1'700'000'000'122,
         0,
         input_of("GET", "/v2/auth/w/order/submit", "ignored=1", R"({"type":"LIMIT","symbol":"tBTCUSD"})"),
         "https://api.bitfinex.com/v2/auth/w/order/submit",
         {{"bfx-nonce", "1700000000123000"},
          {"bfx-apikey", kKey},
          {"bfx-signature",
           "c90373e49b2cdb7856b5d8d06277de1292a26aea567179b9ce696f543bdafeef289f48ed5c0a6c7fd549a0869df8320"
           "0"},
          {"Content-Type", "application/json"}},
         R"({"type":"LIMIT","symbol":"tBTCUSD"})"},
        // printf %s '/api/v2/auth/w/order/submit1700000000123000{}' | openssl dgst -sha384 -hmac test-secret
        {"bitfinex, empty body signs and posts {}",
         signing::bitfinex,
         kSecret,
         1'700'000'000'122,
         0,
         input_of("POST", "/v2/auth/w/order/submit", "", ""),
         "https://api.bitfinex.com/v2/auth/w/order/submit",
         {{"bfx-nonce", "1700000000123000"},
          {"bfx-apikey", kKey},
          {"bfx-signature",
           "1c34b04acccb5926b8e451af37aecf0f502753837ad80d4f10c1e250a438d47a198a978b5bf751031b5b86a602346a0"
           "c"},
          {"Content-Type", "application/json"}},
         "{}"},
        // The venue's documented example (nonce 1616492376594, /0/private/AddOrder).
        {"kraken spot, the venue's example",
         signing::kraken_spot,
         kKrakenDocSecret,
         1'616'492'376'593,
         0,
         input_of("GET", "/0/private/AddOrder", "ignored=1",
                  "ordertype=limit&pair=XBTUSD&price=37500&type=buy&volume=1.25"),
         "https://api.kraken.com/0/private/AddOrder",
         {{"API-Key", kKey},
          {"API-Sign",
           "4/dpxb3iT4tp/ZCVEwSnEsLxx0bqyhLpdfOpc6fn7OR8+UClSV5n9E6aSS8MPtnRfp32bAb0nmbRn6H8ndwLUQ=="},
          {"Content-Type", "application/x-www-form-urlencoded"}},
         "nonce=1616492376594&ordertype=limit&pair=XBTUSD&price=37500&type=buy&volume=1.25"},
        // p='amount=2&api_key=test-key&echostr=0123456789abcdef0123456789abcdef&price=0.1&signature_method=HmacSHA256&symbol=eth_btc&timestamp=1700000000123&type=buy'
        // m=$(printf %s "$p" | md5sum | cut -c1-32 | tr a-f A-F)   # E585636883C1032E06EE299EA525BF82
        // printf %s "$m" | openssl dgst -sha256 -hmac test-secret
        {"lbank, query into sorted form fields",
         signing::lbank,
         kSecret,
         0,
         0,
         input_of("GET", "/v2/supplement/create_order.do", "symbol=eth_btc&type=buy&price=0.1&amount=2",
                  R"({"unused":true})"),
         "https://api.lbkex.com/v2/supplement/create_order.do",
         {{"timestamp", "1700000000123"},
          {"signature_method", "HmacSHA256"},
          {"echostr", kFixedId},
          {"Content-Type", "application/x-www-form-urlencoded"}},
         "amount=2&api_key=test-key&echostr=0123456789abcdef0123456789abcdef&price=0.1&signature_method="
         "HmacSHA256&"
         "symbol=eth_btc&timestamp=1700000000123&type=buy&"
         "sign=3d19b42c073c21dadce57694a1056252f97753d9100308213968c3446350dc9f"},
        // printf %s
        // 'private/create-order42test-keyinstrument_nameBTCUSD-PERPprice50000quantity0.1sideBUYtypeLIMIT1700000000123'
        // |
        //   openssl dgst -sha256 -hmac test-secret
        {"cdc, params canonical in the prehash",
         signing::cdc,
         kSecret,
         0,
         41,
         input_of(
             "GET", "private/create-order", "ignored=1",
             R"({"instrument_name":"BTCUSD-PERP","side":"BUY","type":"LIMIT","price":"50000","quantity":"0.1"})"),
         "https://api.crypto.com/exchange/v1/private/create-order",
         {{"Content-Type", "application/json"}},
         R"({"api_key":"test-key","id":42,"method":"private/create-order","nonce":1700000000123,)"
         R"("params":{"instrument_name":"BTCUSD-PERP","price":"50000","quantity":"0.1","side":"BUY","type":"LIMIT"},)"
         R"("sig":"51f262ba5cb35f590533735f564e27ea0eef9a1100d4e288ee43ae9884971fa2"})"},
        // printf %s 'private/create-order42test-key1700000000123' | openssl dgst -sha256 -hmac test-secret
        {"cdc, empty body signs empty params",
         signing::cdc,
         kSecret,
         0,
         41,
         input_of("POST", "private/create-order", "", ""),
         "https://api.crypto.com/exchange/v1/private/create-order",
         {{"Content-Type", "application/json"}},
         R"({"api_key":"test-key","id":42,"method":"private/create-order","nonce":1700000000123,"params":{},)"
         R"("sig":"cd0fb6603a5ebc2791771f1e954835c8b1b1bbb94503d8fd0f26928cbaaeb4f0"})"},
    };
    for (const KnownAnswer& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = client_of(c.secret, c.last_nonce, c.counter);
        expect_request(c.sign(*client, c.input), "POST", c.url, c.headers, c.body, false);
    }
}

TEST_F(BodySigningTest, BodiesThatAreNotObjectsAreRefusedBeforeSending) {
    struct Case {
        const char* name;
        Scheme sign;
        const char* body;
        bool parse_error;  // else the scheme's own text
    };
    const Case cases[] = {
        {"whitebit, not JSON", signing::whitebit, R"({"market":)", true},
        {"whitebit, an array", signing::whitebit, R"(["market"])", false},
        {"whitebit, a number", signing::whitebit, "5", false},
        {"cdc, not JSON", signing::cdc, "market=X", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = client_of(kSecret, 0, 7);
        auto signed_request = c.sign(*client, input_of("POST", "private/x", "", c.body));
        ASSERT_FALSE(signed_request);
        if (c.parse_error) {
            auto parsed = parse_json(c.body);
            ASSERT_FALSE(parsed);
            EXPECT_EQ(signed_request.error().text, parsed.error().text);
            EXPECT_NE(signed_request.error().text.find(" at line 1 column "), std::string::npos);
        } else {
            EXPECT_FALSE(signed_request.error().text.empty());
        }
    }
}

TEST_F(BodySigningTest, WhitebitTreatsNullAsAnEmptyObject) {
    auto client = client_of(kSecret);
    auto signed_request =
        signing::whitebit(*client, input_of("POST", "/api/v4/trade-account/balance", "", "null"));
    ASSERT_TRUE(signed_request) << signed_request.error().text;
    EXPECT_EQ(signed_request->request.body,
              R"({"nonce":1700000000123,"request":"/api/v4/trade-account/balance"})");
}

TEST_F(BodySigningTest, CountersAdvanceSoTwoRequestsInOneMillisecondDiffer) {
    auto client = client_of(kSecret, 1'700'000'000'122, 41);
    const SignInput in = input_of("POST", "/v2/auth/r/orders", "", "");
    auto first = signing::bitfinex(*client, in);
    auto second = signing::bitfinex(*client, in);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(find_header(first->request.headers, "bfx-nonce"), "1700000000123000");
    EXPECT_EQ(find_header(second->request.headers, "bfx-nonce"), "1700000000124000");

    auto kraken_first = signing::kraken_spot(*client, input_of("POST", "/0/private/Balance", "", ""));
    ASSERT_TRUE(kraken_first);
    EXPECT_EQ(kraken_first->request.body, "nonce=1700000000125");

    auto cdc_first = signing::cdc(*client, input_of("POST", "private/get-order-detail", "", ""));
    auto cdc_second = signing::cdc(*client, input_of("POST", "private/get-order-detail", "", ""));
    ASSERT_TRUE(cdc_first && cdc_second);
    EXPECT_NE(cdc_first->request.body.find(R"("id":42,)"), std::string::npos);
    EXPECT_NE(cdc_second->request.body.find(R"("id":43,)"), std::string::npos);
}

// The venues' side: each recomputes the signature from the raw request it received and answers as
// the venue does to a good and to a bad one.
using FakeVenue = FakeResponse (*)(const RecordedRequest&);

std::string_view text_of(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string header_or_empty(const RecordedRequest& r, std::string_view name) {
    return r.header(name).value_or("");
}

FakeResponse answer(bool good, FakeResponse ok, FakeResponse refused) { return good ? ok : refused; }

FakeResponse whitebit_venue(const RecordedRequest& r) {
    const std::string payload64 = header_or_empty(r, "X-TXC-PAYLOAD");
    auto body = parse_json(r.body);
    const bool good =
        r.method == "POST" && payload64 == encode_base64(r.body) &&
        header_or_empty(r, "X-TXC-SIGNATURE") == to_hex_lower(hmac_sha512(kSecret, payload64)) &&
        header_or_empty(r, "X-TXC-APIKEY") == kKey && body &&
        json_text(json_member(*body, "request")) == r.target;
    return answer(good, {.body = R"({"market":"BTC_USDT","orderId":4180284841})"},
                  {.status = 401, .body = R"({"code":10,"message":"Invalid signature"})"});
}

FakeResponse bitfinex_venue(const RecordedRequest& r) {
    const std::string prehash = "/api" + r.target + header_or_empty(r, "bfx-nonce") + r.body;
    const bool good = r.method == "POST" && header_or_empty(r, "bfx-apikey") == kKey &&
                      header_or_empty(r, "bfx-signature") == to_hex_lower(hmac_sha384(kSecret, prehash));
    return answer(
        good, {.body = R"([1700000000123,"on-req",null,null,[[1]],null,"SUCCESS","Submitting 1 orders."])"},
        {.status = 500, .body = R"(["error",10100,"apikey: invalid"])"});
}

FakeResponse kraken_venue(const RecordedRequest& r) {
    const std::string_view body = r.body;
    const std::string nonce(body.substr(6, body.find('&') - 6));
    std::string message = r.target;
    message += text_of(sha256(nonce + r.body));
    const Bytes key = decode_base64_lenient(kKrakenDocSecret);
    const bool good = r.method == "POST" && body.starts_with("nonce=") &&
                      header_or_empty(r, "API-Key") == kKey &&
                      header_or_empty(r, "API-Sign") == encode_base64(hmac_sha512(text_of(key), message));
    return answer(good, {.body = R"({"error":[],"result":{"txid":["OUF4EM-FRGI2-MQMWZD"]}})"},
                  {.body = R"({"error":["EAPI:Invalid key"]})"});
}

FakeResponse lbank_venue(const RecordedRequest& r) {
    const std::size_t at = r.body.rfind("&sign=");
    const std::string params = r.body.substr(0, at);
    std::string digest = to_hex_lower(md5(params));
    for (char& ch : digest) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const bool good = r.method == "POST" && at != std::string::npos &&
                      r.body.substr(at + 6) == hmac_sha256_hex(kSecret, digest) &&
                      params.find("echostr=" + header_or_empty(r, "echostr") + "&") != std::string::npos &&
                      params.find("timestamp=" + header_or_empty(r, "timestamp")) != std::string::npos;
    return answer(good, {.body = R"({"result":"true","data":{"order_id":"24f7ce27"},"error_code":0})"},
                  {.body = R"({"result":"false","error_code":10004,"msg":"sign error"})"});
}

FakeResponse cdc_venue(const RecordedRequest& r) {
    auto body = parse_json(r.body);
    bool good = false;
    if (body) {
        const json::value& b = *body;
        const std::string prehash = json_text(json_member(b, "method")) + json_text(json_member(b, "id")) +
                                    json_text(json_member(b, "api_key")) +
                                    canonical_json_text(*json_member(b, "params")) +
                                    json_text(json_member(b, "nonce"));
        good = r.method == "POST" && r.target == "/exchange/v1/" + json_text(json_member(b, "method")) &&
               json_text(json_member(b, "api_key")) == kKey &&
               json_text(json_member(b, "sig")) == hmac_sha256_hex(kSecret, prehash);
    }
    return answer(good, {.body = R"({"code":0,"id":1,"result":{"order_id":"1"}})"},
                  {.status = 401, .body = R"({"code":40101,"id":1,"message":"Authentication failure"})"});
}

struct RoundTrip {
    const char* venue_id;
    const char* signing_key;
    Endpoint role;
    FakeVenue venue;
    const char* secret;  // the venue knows the right one
    const char* path;
    const char* query;
    const char* body;
    const char* expected;  // the value as JSON, or the error text
    bool accepted;
};

class BodySigningFakeVenueTest : public SigningFakeVenueTest {};

TEST_F(BodySigningFakeVenueTest, VenueRecomputesTheSignatureAndTheClientReadsItsAnswer) {
    const char* kWrong = "d3Jvbmcgc2VjcmV0";  // base64 too, so Kraken gets a key to try
    const RoundTrip cases[] = {
        {"whitebit_spot", "whitebit_usdt", Endpoint::WhitebitRest, whitebit_venue, kSecret,
         "/api/v4/order/new", "", R"({"market":"BTC_USDT","side":"buy","amount":"0.01","price":"40000"})",
         R"({"market":"BTC_USDT","orderId":4180284841})", true},
        {"whitebit_usdt", "whitebit_usdt", Endpoint::WhitebitRest, whitebit_venue, kWrong,
         "/api/v4/order/new", "", "", "10: Invalid signature (HTTP 401 Unauthorized)", false},
        {"bitfinex_perp", "bitfinex_perp", Endpoint::BitfinexRest, bitfinex_venue, kSecret,
         "/v2/auth/w/order/submit", "",
         R"({"type":"LIMIT","symbol":"tBTCF0:USTF0","amount":"0.1","price":"40000"})",
         R"([1700000000123,"on-req",null,null,[[1]],null,"SUCCESS","Submitting 1 orders."])", true},
        {"bitfinex_spot", "bitfinex_perp", Endpoint::BitfinexRest, bitfinex_venue, kWrong,
         "/v2/auth/r/orders", "", "", "10100: apikey: invalid (HTTP 500 Internal Server Error)", false},
        {"kraken_spot", "kraken_spot", Endpoint::KrakenSpotRest, kraken_venue, kKrakenDocSecret,
         "/0/private/AddOrder", "pair=ignored",
         "ordertype=limit&pair=XBTUSD&price=37500&type=buy&volume=1.25",
         R"({"txid":["OUF4EM-FRGI2-MQMWZD"]})", true},
        {"kraken_spot", "kraken_spot", Endpoint::KrakenSpotRest, kraken_venue, kWrong, "/0/private/Balance",
         "", "", "EAPI:Invalid key (HTTP 200 OK)", false},
        {"lbank_spot", "lbank_spot", Endpoint::LbankRest, lbank_venue, kSecret,
         "/v2/supplement/create_order.do", "symbol=eth_btc&type=buy&price=0.1&amount=2", "",
         R"({"order_id":"24f7ce27"})", true},
        {"lbank_spot", "lbank_spot", Endpoint::LbankRest, lbank_venue, kWrong, "/v2/supplement/user_info.do",
         "", "", "10004: sign error (HTTP 200 OK)", false},
        {"cdc_perp", "cdc_perp", Endpoint::CdcRest, cdc_venue, kSecret, "private/create-order", "",
         R"({"instrument_name":"BTCUSD-PERP","side":"BUY","type":"LIMIT","price":"50000","quantity":"0.1"})",
         R"({"order_id":"1"})", true},
        {"cdc_spot", "cdc_perp", Endpoint::CdcRest, cdc_venue, kWrong, "private/user-balance", "", "",
         "40101: Authentication failure (HTTP 401 Unauthorized)", false},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(std::string(c.venue_id) + (c.accepted ? " accepted" : " refused"));
        point_at_fake({c.role});
        server_.set_handler(c.venue);
        auto client = client_of(c.venue_id, c.signing_key, kKey, c.secret);
        expect_reply(signed_request(*client, "POST", c.path, c.query, c.body), c.accepted, c.expected);
    }
    EXPECT_EQ(server_.requests().size(), std::size(cases));
}

}  // namespace
}  // namespace dudovevo
