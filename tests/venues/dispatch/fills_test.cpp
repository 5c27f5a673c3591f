/*
 * Checks how past trades are fetched from each venue and turned into uniform rows with coin
 * quantity, price, fee and time. A client pointed at the fake server reads from a start time, and
 * the tests compare the resulting rows, the requests sent and the flag saying the list was cut.
 * They cover reading page by page, reading in time windows per symbol, and venues read with a
 * single request. The helpers render rows as short text lines and build JSON pages of a chosen
 * length, so that a page can be made exactly full or one row short.
 */
#include "venues/dispatch/fills.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/decimal_format.hpp"
#include "core/endpoints.hpp"
#include "venues/order_arm_fixture.hpp"

namespace dudovevo {
namespace {

// "SYMBOL buy|sell qty @price fee f t=time".
std::string line_of(const FillRow& r) {
    // Numbers are trimmed of padding zeros, so expected lines say 0.5 and not 0.50000000. The fee
    // keeps its sign, which lets the tests see where a venue's sign was turned round.
    return r.symbol + (r.buy ? " buy " : " sell ") + format_trimmed_decimal(r.qty) + " @" +
           format_trimmed_decimal(r.price) + " fee " + format_trimmed_decimal(r.fee) +
           " t=" + std::to_string(r.time);
}

std::vector<std::string> lines_of(const Result<FillList>& list) {
    // A failed reading becomes a single line with the error text, so a comparison with the
    // expected rows fails with the reason shown.
    if (!list) return {"error: " + list.error().text};
    std::vector<std::string> lines;
    for (const FillRow& row : list->rows) lines.push_back(line_of(row));
    return lines;
}

// A JSON array of `n` rows made by `row(i)`.
std::string rows_json(std::size_t n, const std::function<std::string(std::size_t)>& row) {
    std::string out = "[";
    // The index counts from 0, so a full page of 100 rows ends with index 99, which the paging
    // tests expect as the cursor. For n = 0 the result is an empty array.
    for (std::size_t i = 0; i < n; ++i) out += (i == 0 ? "" : ",") + row(i);
    return out + "]";
}

class VenueFillsTest : public OrderArmTest {
  protected:
    // Redirects the futures hosts before the client is built. The key can be set by the caller
    // because the Hyperliquid case passes a wallet address in its place.
    std::unique_ptr<VenueClient> fills_client(std::string_view venue_id, std::string key = "key",
                                              std::string passphrase = "pass") {
        point_at_fake(kFuturesAccountHosts);
        return client_with(*find_venue_id(venue_id),
                           Credentials{std::move(key), "c2VjcmV0", std::move(passphrase)});
    }

    Result<FillList> fills(VenueClient& client, std::int64_t start_ms) {
        return await(venue_fills(client, start_ms));
    }

    // Answers each request with the page `page(n)` makes, n counting from 1.
    void pages(std::function<std::string(std::size_t)> page) {
        // The counter is held by a shared pointer, so copies of the handler go on counting
        // together. A new call of this helper starts again from page 1.
        server_.set_handler([page, count = std::make_shared<std::size_t>(0)](const RecordedRequest&) {
            return json_reply(200, page(++*count));
        });
    }

    // A fresh client of `venue_id` reads from kStart with each request answered by `page(n)`.
    struct PagedReading {
        Result<FillList> list;
        std::vector<RecordedRequest> sent;
    };
    // The requests are cut from the server's record at the point just before the reading, so
    // several venues can be read in one test without mixing their requests.
    PagedReading paged_reading(const char* venue_id, std::function<std::string(std::size_t)> page) {
        auto client = fills_client(venue_id);
        pages(std::move(page));
        const std::size_t before = server_.requests().size();
        Result<FillList> list = fills(*client, kStart);
        return {std::move(list), requests_since(before)};
    }

    // One day, 86,400,000 ms, before the fixture's current time.
    static constexpr std::int64_t kStart = kNowMs - 86'400'000;
};

TEST_F(VenueFillsTest, OkxFollowsTheCursorWhileAPageIsFull) {
    auto client = fills_client("okx_swap");
    // One contract is 0.01 coin, so the fillSz of 2 below becomes a quantity of 0.02.
    client->caches().set_contract_spec("BTC-USDT-SWAP", {0.01, 2});
    const auto row = [](std::size_t i) {
        return R"({"instId":"BTC-USDT-SWAP","side":"buy","fillSz":"2","fillPx":"100","fee":"-0.02","ts":")" +
               std::to_string(kNowMs - 1000) + R"(","billId":"b)" + std::to_string(i) + R"("})";
    };
    // Page 1 has 100 rows and counts as full, so another is asked for; page 2 has 99 and ends the
    // reading, which gives 199 rows. The row maker is captured by reference and has to outlive the
    // reading.
    pages(
        [&row](std::size_t n) { return R"({"code":"0","data":)" + rows_json(n == 1 ? 100 : 99, row) + "}"; });
    const auto list = fills(*client, kStart);
    ASSERT_TRUE(list) << list.error().text;
    EXPECT_EQ(list->rows.size(), 199U);
    EXPECT_FALSE(list->truncated);
    // The venue's fee of -0.02 comes out as 0.02: here a negative amount is a cost, while in the
    // rows a cost is positive.
    EXPECT_EQ(line_of(list->rows[0]),
              "BTC-USDT-SWAP buy 0.02 @100 fee 0.02 t=" + std::to_string(kNowMs - 1000));
    const auto sent = server_.requests();
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_EQ(sent[0].target,
              "/api/v5/trade/fills-history?instType=SWAP&begin=" + std::to_string(kStart) + "&limit=100");
    // The cursor is the billId of the last row on the page before, b99.
    EXPECT_EQ(sent[1].target, "/api/v5/trade/fills-history?instType=SWAP&begin=" + std::to_string(kStart) +
                                  "&limit=100&after=b99");
}

// Without a cap, a venue that keeps sending full pages would be read for ever. Reaching the cap is
// still a success, with truncated telling the caller that rows may be missing.
TEST_F(VenueFillsTest, PagedArmsStopAtTheirCapAndSayTheListIsCut) {
    struct Case {
        const char* venue_id;
        std::function<std::string(std::size_t)> page;
        std::size_t requests;
        // Gets the recorded request and its page number, counted from 1.
        std::function<std::string(const RecordedRequest&, std::size_t)> expected_target;
    };
    const std::string start = std::to_string(kStart);
    const auto okx_row = [](std::size_t i) {
        return R"({"instId":"X","side":"sell","fillSz":"1","fillPx":"1","ts":")" + std::to_string(kNowMs) +
               R"(","billId":")" + std::to_string(i) + R"("})";
    };
    const auto bitget_row = [](std::size_t i) {
        return R"({"symbol":"X","side":"sell","baseVolume":"1","price":"1","cTime":")" +
               std::to_string(kNowMs) + R"(","tradeId":")" + std::to_string(i) + R"("})";
    };
    // One row shape serves both gate_usdt and kucoin_usdt, so it holds the time twice, once in
    // seconds and once in milliseconds.
    const auto plain_row = [](std::size_t) {
        return R"({"contract":"X","symbol":"X","size":1,"price":"1","create_time":1700000000,"createdAt":)" +
               std::to_string(kNowMs) + "}";
    };
    // Cursor venues stop after 20 requests and numbered ones after 10. The same page is served
    // each time, so the cursor is absent at first and then stays 99. gate_usdt moves by offset, so
    // page 3 asks for offset 2000, and takes its bounds in seconds; kucoin_usdt sends the page
    // number itself.
    const Case cases[] = {
        {"okx_swap", [&](std::size_t) { return R"({"code":"0","data":)" + rows_json(100, okx_row) + "}"; },
         20,
         [&](const RecordedRequest&, std::size_t n) {
             return "/api/v5/trade/fills-history?instType=SWAP&begin=" + start + "&limit=100" +
                    (n == 1 ? "" : "&after=99");
         }},
        {"bitget_usdt",
         [&](std::size_t) {
             return R"({"code":"00000","data":{"fillList":)" + rows_json(100, bitget_row) + "}}";
         },
         20,
         [&](const RecordedRequest&, std::size_t n) {
             return "/api/v2/mix/order/fill-history?productType=USDT-FUTURES&startTime=" + start +
                    "&limit=100" + (n == 1 ? "" : "&idLessThan=99");
         }},
        {"gate_usdt", [&](std::size_t) { return rows_json(1000, plain_row); }, 10,
         [&](const RecordedRequest&, std::size_t n) {
             return "/api/v4/futures/usdt/my_trades_timerange?from=" + std::to_string(kStart / 1000) +
                    "&to=" + std::to_string(kNowMs / 1000) +
                    "&limit=1000&offset=" + std::to_string((n - 1) * 1000);
         }},
        {"kucoin_usdt",
         [&](std::size_t) {
             return R"({"code":"200000","data":{"items":)" + rows_json(100, plain_row) + "}}";
         },
         10,
         [&](const RecordedRequest&, std::size_t n) {
             return "/api/v1/fills?startAt=" + start + "&pageSize=100&currentPage=" + std::to_string(n);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.venue_id);
        const auto [list, sent] = paged_reading(c.venue_id, c.page);
        ASSERT_TRUE(list) << list.error().text;
        EXPECT_TRUE(list->truncated);
        // The count has to be fatal, as the loop below takes its bounds from what was sent.
        ASSERT_EQ(sent.size(), c.requests);
        for (std::size_t n = 1; n <= sent.size(); ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(sent[n - 1].target, c.expected_target(sent[n - 1], n));
        }
    }
}

TEST_F(VenueFillsTest, APageShortOfFullEndsTheReading) {
    struct Case {
        const char* venue_id;
        std::function<std::string(std::size_t)> page;
        std::size_t requests;
    };
    // The tradeId is needed by bitget_usdt, which takes its cursor from the last row of a full
    // page.
    const auto row = [](std::size_t i) {
        return R"({"tradeId":")" + std::to_string(i) + R"(","size":1,"price":"1","createdAt":)" +
               std::to_string(kNowMs) + "}";
    };
    // gate_usdt reads 1000, 1000 and 999 rows and stops after the third request. When the fills
    // are an exact multiple of the page size, one more request finds the end: kucoin_usdt gets
    // three full pages and then an empty one, four in all. A reply without the expected list
    // counts as an empty page and not as an error.
    const Case cases[] = {
        {"bitget_usdt",
         [&](std::size_t n) {
             return R"({"code":"00000","data":{"fillList":)" + rows_json(n == 1 ? 100 : 99, row) + "}}";
         },
         2},
        {"bitget_usdt", [&](std::size_t) { return R"({"code":"00000","data":{}})"; }, 1},
        {"gate_usdt", [&](std::size_t n) { return rows_json(n < 3 ? 1000 : 999, row); }, 3},
        {"gate_usdt", [&](std::size_t) { return R"({"not":"rows"})"; }, 1},
        {"kucoin_usdt",
         [&](std::size_t n) {
             return R"({"code":"200000","data":{"items":)" + rows_json(n < 4 ? 100 : 0, row) + "}}";
         },
         4},
        {"okx_swap", [&](std::size_t) { return R"({"code":"0","data":[]})"; }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.venue_id);
        const auto [list, sent] = paged_reading(c.venue_id, c.page);
        ASSERT_TRUE(list) << list.error().text;
        // Ending on a short page means that everything was read, so the list must not be marked as
        // cut.
        EXPECT_FALSE(list->truncated);
        EXPECT_EQ(sent.size(), c.requests);
    }
}

// The first page is good and the second is refused. The rows already read are dropped, so a caller
// never takes half a history for a whole one.
TEST_F(VenueFillsTest, AFailedPageFailsTheWholeReading) {
    auto client = fills_client("okx_swap");
    // These rows hold little more than the billId, which is what the second request needs as its
    // cursor.
    const auto row = [](std::size_t i) { return R"({"billId":")" + std::to_string(i) + R"(","ts":1})"; };
    server_.push_response(json_reply(200, R"({"code":"0","data":)" + rows_json(100, row) + "}"));
    server_.push_response(json_reply(200, R"({"code":"50113","msg":"Invalid Sign"})"));
    const auto list = fills(*client, kStart);
    ASSERT_FALSE(list);
    EXPECT_EQ(list.error().text, "50113: Invalid Sign (HTTP 200 OK)");
}

// The venue is first asked for income records to learn which symbols were traded, and then for the
// trades of each symbol in windows of seven days. Quantities come in contracts of a fixed dollar
// value and fees in coin, so both are converted with the price of the trade.
TEST_F(VenueFillsTest, CoinMarginedContractsBecomeCoinsPerSymbolAndWeek) {
    auto client = fills_client("binance_coinm");
    // Ten days do not fit in one seven-day window, so each symbol needs two.
    const std::int64_t start = kNowMs - 10 * 86'400'000LL;
    server_.set_handler([](const RecordedRequest& r) {
        // The income rows repeat BTC, list ETH first, and include an empty and a missing symbol.
        // The trade requests must still come once per symbol and window, in alphabetical order,
        // with the unusable rows skipped.
        if (r.target.starts_with("/dapi/v1/income")) {
            return json_reply(
                200, R"([{"symbol":"ETHUSD_PERP"},{"symbol":"BTCUSD_PERP"},{"symbol":""},{"income":"1"},
                                       {"symbol":"BTCUSD_PERP"}])");
        }
        const std::string t = std::to_string(kNowMs - 5000);
        if (r.target.find("symbol=BTCUSD_PERP") != std::string::npos) {
            return json_reply(
                200, R"([{"side":"BUY","qty":"5","price":"50000","commission":"0.00001","time":)" + t + "}]");
        }
        // Any other symbol is answered as ETH. The second row has a price of 0 to show that
        // dividing by the price is avoided: quantity and fee become 0.
        return json_reply(200, R"([{"side":"SELL","qty":"5","price":"2500","commission":"-0.001","time":)" +
                                   t + R"(},{"side":"SELL","qty":"5","price":"0","time":)" + t + "}]");
    });
    const auto list = fills(*client, start);
    const std::string t = " t=" + std::to_string(kNowMs - 5000);
    // Each symbol asks both of its windows; the fake gives the same rows to each.
    EXPECT_EQ(lines_of(list),
              (std::vector<std::string>{
                  "BTCUSD_PERP buy 0.01 @50000 fee 0.5" + t, "BTCUSD_PERP buy 0.01 @50000 fee 0.5" + t,
                  "ETHUSD_PERP sell 0.02 @2500 fee 2.5" + t, "ETHUSD_PERP sell 0 @0 fee 0" + t,
                  "ETHUSD_PERP sell 0.02 @2500 fee 2.5" + t, "ETHUSD_PERP sell 0 @0 fee 0" + t}));
    const auto sent = server_.requests();
    // One income request plus two symbols times two windows.
    ASSERT_EQ(sent.size(), 5U);
    // Only the start of the target is compared, because further query members follow the limit.
    EXPECT_TRUE(
        sent[0].target.starts_with("/dapi/v1/income?startTime=" + std::to_string(start) + "&limit=1000&"));
    // The end of a window is inclusive: seven days are 604,800,000 ms, so the first ends 1 ms
    // earlier and the next begins exactly on the boundary. No trade is then asked for twice or
    // missed. The last window ends at the current time, not after a full week.
    const std::string mid = std::to_string(start + 604'799'999);
    EXPECT_TRUE(sent[1].target.starts_with("/dapi/v1/userTrades?symbol=BTCUSD_PERP&startTime=" +
                                           std::to_string(start) + "&endTime=" + mid + "&limit=1000&"));
    EXPECT_TRUE(sent[2].target.starts_with(
        "/dapi/v1/userTrades?symbol=BTCUSD_PERP&startTime=" + std::to_string(start + 604'800'000) +
        "&endTime=" + std::to_string(kNowMs) + "&limit=1000&"));
    EXPECT_TRUE(sent[3].target.starts_with("/dapi/v1/userTrades?symbol=ETHUSD_PERP&"));
}

// When the start equals the current time there is no window to read. The result is an empty list
// and not an error.
TEST_F(VenueFillsTest, WindowedArmsFromNowSendNoTradeRequest) {
    auto coinm = fills_client("binance_coinm");
    server_.set_handler(
        [](const RecordedRequest&) { return json_reply(200, R"([{"symbol":"BTCUSD_PERP"}])"); });
    const auto list = fills(*coinm, kNowMs);
    ASSERT_TRUE(list) << list.error().text;
    EXPECT_TRUE(list->rows.empty());
    // The symbols are still looked up, but the contract found leads to no trade request.
    ASSERT_EQ(server_.requests().size(), 1U);
    EXPECT_TRUE(server_.requests()[0].target.starts_with("/dapi/v1/income?"));

    auto htx = fills_client("htx_linear");
    // With a contract to read, the lack of requests must come from the empty time range and not
    // from an empty symbol list.
    htx->caches().add_order_symbol("BTC-USDT");
    const auto none = fills(*htx, kNowMs);
    ASSERT_TRUE(none) << none.error().text;
    // The count covers both clients, so it stays at the one request made by the first.
    EXPECT_EQ(server_.requests().size(), 1U);
}

// The contracts are those remembered in the client's cache, so no request is needed to find them.
TEST_F(VenueFillsTest, HtxReadsTheTradedContractsInTwoDayWindows) {
    auto client = fills_client("htx_linear");
    client->caches().set_contract_spec("BTC-USDT", {0.001, 3});
    client->caches().add_order_symbol("BTC-USDT");
    // Three days take two windows of 172,800,000 ms, the second of them cut short at the current
    // time.
    const std::int64_t start = kNowMs - 3 * 86'400'000LL;
    // The reply rows name no contract, so the symbol in the result has to come from the one that
    // was asked for.
    server_.set_handler([](const RecordedRequest&) {
        return json_reply(
            200, R"({"status":"ok","data":[{"direction":"sell","trade_volume":3,"trade_price":"60000",
                                   "trade_fee":"-0.5","create_date":)" +
                     std::to_string(kNowMs - 10) + "}]}");
    });
    const auto list = fills(*client, start);
    // Three contracts of 0.001 coin give 0.003, and the fee of -0.5 is turned round to 0.5. Both
    // windows get the same reply, so the row appears twice.
    EXPECT_EQ(lines_of(list), (std::vector<std::string>{
                                  "BTC-USDT sell 0.003 @60000 fee 0.5 t=" + std::to_string(kNowMs - 10),
                                  "BTC-USDT sell 0.003 @60000 fee 0.5 t=" + std::to_string(kNowMs - 10)}));
    const auto sent = server_.requests();
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_TRUE(sent[0].target.starts_with("/linear-swap-api/v3/swap_cross_matchresults"));
    // The first window ends 1 ms before the second begins, so the two touch without overlapping.
    EXPECT_EQ(sent[0].body, R"({"contract":"BTC-USDT","direct":"next","end_time":)" +
                                std::to_string(start + 172'799'999) + R"(,"start_time":)" +
                                std::to_string(start) + R"(,"trade_type":0})");
    EXPECT_EQ(sent[1].body, R"({"contract":"BTC-USDT","direct":"next","end_time":)" + std::to_string(kNowMs) +
                                R"(,"start_time":)" + std::to_string(start + 172'800'000) +
                                R"(,"trade_type":0})");
}

// Each venue here is read with one request, so the interest lies in its own row format: how it
// marks a buy, what unit its times have, which rows are left out and whether the fee sign is
// turned round.
TEST_F(VenueFillsTest, SingleRequestArmsReadTheirRowsAndFeeSigns) {
    const std::string t = std::to_string(kNowMs - 100);
    // One millisecond before the start, for a row that has to be dropped even though the venue
    // returned it.
    const std::string old = std::to_string(kStart - 1);
    struct Case {
        const char* venue_id;
        std::string reply;
        std::string request;  // method and target prefix
        // An empty body in the table means that the body is not compared.
        std::string body;
        std::vector<std::string> rows;
        std::string key = "key";
        // The signer adds members of its own to the body.
        bool body_holds = false;
    };
    // hyperliquid drops the names "@107" and "PURR/USDC", takes the size without its sign, keeps
    // the fee's sign and sends the key lower-cased as the user. bingx_swap drops the row from
    // before the start. kraken_perp upper-cases the symbol and turns a written date into
    // milliseconds. phemex_usdt cuts nanoseconds to milliseconds and keeps its fee sign. For
    // mexc_usdt side 2 is a buy and side 4 a sell. bitfinex_perp reads rows by position, and a
    // negative amount is a sell. whitebit_usdt keeps only _PERP markets that hold an array, in
    // name order.
    const Case cases[] = {
        {"hyperliquid",
         R"([{"coin":"BTC","side":"B","sz":"0.5","px":"60000","fee":"-0.01","time":)" + t +
             R"(},{"coin":"@107","side":"B","sz":"1","px":"1","time":)" + t +
             R"(},{"coin":"PURR/USDC","side":"B","sz":"1","px":"1","time":)" + t +
             R"(},{"coin":"ETH","side":"A","sz":"-2","px":"3000","fee":"0.3","time":)" + t + R"(}])",
         "POST /info",
         R"({"startTime":)" + std::to_string(kStart) + R"(,"type":"userFillsByTime","user":"0xabcdef"})",
         {"BTC buy 0.5 @60000 fee -0.01 t=" + t, "ETH sell 2 @3000 fee 0.3 t=" + t},
         "0xABCDEF"},
        {"bingx_swap",
         R"({"code":0,"data":{"fill_orders":[{"symbol":"BTC-USDT","side":"BUY","volume":"1","price":"10",
            "commission":"-0.3","filledTm":")" +
             t + R"("},{"symbol":"BTC-USDT","side":"sell","volume":"1","price":"10",
            "commission":"-0.3","filledTm":)" +
             old + "}]}}",
         "GET /openApi/swap/v2/trade/allFillOrders?startTs=" + std::to_string(kStart) +
             "&endTs=" + std::to_string(kNowMs) + "&tradingUnit=COIN",
         "",
         {"BTC-USDT buy 1 @10 fee 0.3 t=" + t}},
        {"kraken_perp",
         R"({"result":"success","fills":[{"symbol":"pf_xbtusd","side":"sell","size":2,"price":50000,"fillTime":")" +
             std::string("2023-11-14T22:13:19.900Z") + R"("}]})",
         "GET /derivatives/api/v3/fills",
         "",
         {"PF_XBTUSD sell 2 @50000 fee 0 t=1699999999900"}},
        {"phemex_usdt",
         R"({"code":0,"data":{"rows":[{"symbol":"BTCUSDT","side":"Sell","execQtyRq":"0.1","execPriceRp":"30000",
            "execFeeRv":"-0.2","transactTimeNs":)" +
             t + "000000}]}}",
         "GET /exchange/order/v2/tradingList?currency=USDT&start=" + std::to_string(kStart) +
             "&offset=0&limit=200&withCount=true",
         "",
         {"BTCUSDT sell 0.1 @30000 fee -0.2 t=" + t}},
        {"mexc_usdt",
         R"({"success":true,"code":0,"data":[{"symbol":"BTC_USDT","side":2,"vol":3,"price":"100","fee":"-1",
            "timestamp":)" +
             t + R"(},{"symbol":"BTC_USDT","side":4,"vol":1,"price":"100","timestamp":)" + t + "}]}",
         // The signer sorts the query.
         "GET /api/v1/private/order/list/order_deals?end_time=" + std::to_string(kNowMs) +
             "&page_num=1&page_size=100&start_time=" + std::to_string(kStart),
         "",
         {"BTC_USDT buy 3 @100 fee 1 t=" + t, "BTC_USDT sell 1 @100 fee 0 t=" + t}},
        {"bitfinex_perp",
         R"([[1,"tBTCF0:USTF0",)" + t + R"(,9,-0.5,60000,0,0,0,-0.12],[2,"tBTCUSD",)" + t + R"(,9,1,1],"x"])",
         "POST /v2/auth/r/trades/hist",
         R"({"limit":1000,"start":)" + std::to_string(kStart) + "}",
         {"tBTCF0:USTF0 sell 0.5 @60000 fee 0.12 t=" + t}},
        {"whitebit_usdt",
         R"({"BTC_PERP":[{"side":"buy","amount":"1","price":"5","fee":"0.1","time":)" + t +
             R"(}],"BTC_USDT":[{"side":"buy","amount":"1","price":"5","time":)" + t +
             R"(}],"ABC_PERP":{"side":"buy"},"AAA_PERP":[{"side":"sell","amount":"2","price":"6","time":)" +
             t + "}]}",
         "POST /api/v4/trade-account/executed-history",
         R"("limit":100,)",
         {"AAA_PERP sell 2 @6 fee 0 t=" + t, "BTC_PERP buy 1 @5 fee 0.1 t=" + t},
         "key",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.venue_id);
        auto client = fills_client(c.venue_id, c.key);
        // The reply is copied into the handler, so the handler does not depend on the table row.
        server_.set_handler([reply = c.reply](const RecordedRequest&) { return json_reply(200, reply); });
        const std::size_t before = server_.requests().size();
        const auto list = fills(*client, kStart);
        EXPECT_EQ(lines_of(list), c.rows);
        const auto sent = requests_since(before);
        // Must stop the test on failure, because the checks below index the first request.
        ASSERT_EQ(sent.size(), 1U);
        // Only the beginning is compared, since a signer may add query members after it.
        EXPECT_TRUE((sent[0].method + " " + sent[0].target).starts_with(c.request)) << sent[0].target;
        if (c.body_holds) {
            // The exact body is not known here, so only the part built from the request is looked
            // for.
            EXPECT_NE(sent[0].body.find(c.body), std::string::npos) << sent[0].body;
        } else if (!c.body.empty()) {
            EXPECT_EQ(sent[0].body, c.body);
        }
    }
}

// This venue is not read further after a full page, so exactly 100 rows have to mark the list as
// possibly cut, while 99 show that it is whole.
TEST_F(VenueFillsTest, ASingleRequestWhosePageCameBackFullIsCut) {
    auto client = fills_client("weex_usdt");
    const auto row = [](std::size_t) {
        return R"({"symbol":"X","side":"BUY","qty":"1","price":"1","time":)" + std::to_string(kNowMs) + "}";
    };
    pages([&row](std::size_t) { return rows_json(100, row); });
    const auto full = fills(*client, kStart);
    ASSERT_TRUE(full) << full.error().text;
    EXPECT_TRUE(full->truncated);
    // Replaces the earlier handler, so the same client now gets the shorter page.
    pages([&row](std::size_t) { return rows_json(99, row); });
    const auto partial = fills(*client, kStart);
    ASSERT_TRUE(partial) << partial.error().text;
    EXPECT_FALSE(partial->truncated);
}

// For such a venue the refusal comes from the dispatch itself, before anything is sent, and the
// server's record must stay empty.
TEST_F(VenueFillsTest, VenuesReadThroughTheirOwnClientsAreRefused) {
    auto client = fills_client("ourbit_usdt");
    const auto list = fills(*client, kStart);
    ASSERT_FALSE(list);
    // A position of 0 means that the text begins with this word; the rest of the wording is left
    // open.
    EXPECT_EQ(list.error().text.find("сделки"), 0U);
    EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace dudovevo
