/*
 * Runs the tasks that poll Vornex for open orders, positions, account figures and trade history,
 * and compares the shared lists they fill. Orders and positions of several connections sit in one
 * list, so a task swaps only the rows with its own connection id. A failed request leaves the rows
 * as they were and is logged, except that the account refresh puts its failures into the summary's
 * error. An expired session turns the shared session_live flag off and is reported in one line,
 * however many polls meet it.
 */
#include "trading/vornex_poll_tasks.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "trading/vornex_web_fixture.hpp"

namespace dudovevo {
namespace {

class VornexPollTaskTest : public VornexWebTaskTest {
  protected:
    // Hands the task the lists as they are at the time of the call, so a test that swaps
    // instruments_ must do so before job().
    VornexPollJob job(std::uint32_t connection_id = 7) {
        return VornexPollJob{.client = context_.client,
                             .connection_id = connection_id,
                             .instruments = instruments_,
                             .orders = orders_,
                             .positions = positions_,
                             .session_live = context_.session_live,
                             .log = context_.log};
    }

    static InstrumentInfo instrument(std::string venue, std::string symbol, double contract_size) {
        InstrumentInfo i;
        i.venue_id = std::move(venue);
        i.symbol = std::move(symbol);
        i.contract_size = contract_size;
        return i;
    }

    // Fields not set here keep their defaults. Whole rows are compared, so the defaults are part
    // of what the tests expect.
    static PositionRow position(std::string symbol, double size, double close_size,
                                std::uint32_t connection_id) {
        PositionRow p;
        p.symbol = std::move(symbol);
        p.size = size;
        p.close_size = close_size;
        p.connection_id = connection_id;
        return p;
    }

    // The list behind the pointer is const, so a test replaces it whole and never edits it in
    // place.
    std::shared_ptr<const InstrumentCatalog::List> instruments_ =
        std::make_shared<const InstrumentCatalog::List>();
    std::shared_ptr<OrderList> orders_ = std::make_shared<OrderList>();
    std::shared_ptr<PositionList> positions_ = std::make_shared<PositionList>();
};

TEST_F(VornexPollTaskTest, OpenOrdersBecomeTheConnectionsRows) {
    struct Case {
        const char* name;
        InstrumentCatalog::List instruments;
        std::string body;
        std::vector<OrderRow> rows;
    };
    const auto row = [](std::string id, std::string symbol, std::string side, std::string qty, double price,
                        std::uint32_t connection_id = 7) {
        return OrderRow{.order_id = std::move(id),
                        .symbol = std::move(symbol),
                        .side = std::move(side),
                        .qty_text = std::move(qty),
                        .price = price,
                        .connection_id = connection_id};
    };
    // Belongs to connection 8 while the task runs for 7, so it must survive every reply.
    const OrderRow other{
        .order_id = "x", .symbol = "ETH-USDT", .side = "BUY", .qty_text = "1", .connection_id = 8};
    const std::string order =
        R"([{"orderId":"11","symbolId":"BTC-USDT","side":"BUY_OPEN","origQty":"3","price":"100.5"}])";
    // The quantity is counted in contracts: 3 at a contract size of 0.001 gives "0.003". The size
    // of 0.01 listed for the other venue must not be used, and without an instrument of this venue
    // the quantity stays "3". The price may come as text or as a number. Kept rows come before the
    // new ones.
    const Case cases[] = {
        {"contract size of the venue's instrument",
         {instrument("okx_swap", "BTC-USDT", 0.01), instrument("vornex", "BTC-USDT", 0.001)},
         order,
         {other, row("11", "BTC-USDT", "BUY_OPEN", "0.003", 100.5)}},
        {"no instrument",
         {instrument("okx_swap", "BTC-USDT", 0.01)},
         order,
         {other, row("11", "BTC-USDT", "BUY_OPEN", "3", 100.5)}},
        {"a numeric price",
         {},
         R"([{"orderId":"12","symbolId":"BTC-USDT","side":"SELL_OPEN","origQty":"2","price":99.25}])",
         {other, row("12", "BTC-USDT", "SELL_OPEN", "2", 99.25)}},
        {"an empty array clears only this connection", {}, "[]", {other}},
        {"not an array changes nothing",
         {},
         R"({"code":0})",
         {row("old", "BTC-USDT", "BUY", "1", 1.0), other}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        instruments_ = std::make_shared<const InstrumentCatalog::List>(c.instruments);
        // Puts the old row back for each case, so that clearing it and leaving it alone can be
        // told apart.
        orders_->with_rows([&](std::vector<OrderRow>& rows) {
            rows = {row("old", "BTC-USDT", "BUY", "1", 1.0), other};
        });
        server_.push_response({.body = c.body});
        run(vornex_open_orders_task(job()));
        EXPECT_EQ(orders_->copy(), c.rows);
    }
    EXPECT_TRUE(lines().empty());
    // The first request stands for all the cases. Its two ends are checked because the value of r
    // between them varies.
    const auto target = server_.requests().at(0).target;
    EXPECT_TRUE(target.starts_with("/capi/v1/futures/order/open_orders?r=")) << target;
    EXPECT_TRUE(target.ends_with("&Platform=&type=LIMIT&limit=50&symbol_id=")) << target;
}

TEST_F(VornexPollTaskTest, AnExpiredSessionIsSaidOnce) {
    // A handler answers any number of requests, so the test does not depend on how many the tasks
    // send once the session is over.
    server_.set_handler([](const RecordedRequest&) {
        return FakeResponse{.status = 401, .body = R"({"code":30000,"msg":"TOK123 expired"})"};
    });
    run(vornex_open_orders_task(job()));
    run(vornex_open_orders_task(job()));
    // A different task, but it shares the flag and the log with the two runs above, so it must not
    // repeat the message.
    run(vornex_positions_task(job()));
    // The reply's text is quoted, with the token in it replaced by stars.
    EXPECT_EQ(lines(), (std::vector<std::string>{"СЕССИЯ ИСТЕКЛА: Настройки → Подключения → Vornex → вставь "
                                                 "свежую cookie (ответ: HTTP 401 Unauthorized: "
                                                 "{\"code\":30000,\"msg\":\"*** expired\"})"}));
    EXPECT_FALSE(context_.session_live->load());
}

TEST_F(VornexPollTaskTest, OtherFailuresAreLoggedAndChangeNothing) {
    orders_->with_rows(
        [](std::vector<OrderRow>& rows) { rows = {new_order_row(7, "1", "BTC-USDT", true, 1.0, 1.0)}; });
    server_.push_response({.status = 500, .body = "busy"});
    server_.push_response({.status = 502, .body = "down"});
    run(vornex_open_orders_task(job()));
    run(vornex_positions_task(job()));
    EXPECT_EQ(lines(), (std::vector<std::string>{"orders ERROR: HTTP 500 Internal Server Error: busy",
                                                 "positions ERROR: HTTP 502 Bad Gateway: down"}));
    EXPECT_EQ(orders_->copy().size(), 1u);
    // A plain server error does not count as an expired session.
    EXPECT_TRUE(context_.session_live->load());
}

TEST_F(VornexPollTaskTest, PositionsReplaceTheConnectionsRows) {
    const PositionRow other = position("ETH-USDT", 1.0, 1.0, 8);
    positions_->with_rows([&](std::vector<PositionRow>& rows) {
        rows = {position("OLD", 1.0, 1.0, 7), other};
    });
    // The second element has its quantity as a number, the fourth has a negative one and the last
    // is no object; none of them becomes a row. The third is kept with an empty symbol, since a
    // symbolId that is not text is not a reason to drop it.
    server_.push_response({.body = R"([
        {"symbolId":"BTC-USDT","isLong":"1","qty":"0.5","total":"10","available":"4","avgPrice":"100",
         "liquidationPrice":"50","leverage":"20"},
        {"symbolId":"ETH-USDT","isLong":1,"qty":2,"total":"1","available":"1"},
        {"symbolId":5,"isLong":"0","qty":"1","total":"0","available":"1"},
        {"symbolId":"X","qty":"-1"},
        7
    ])"});
    run(vornex_positions_task(job()));
    // The closable size is the available share of the position: 4 of 10 on a size of 0.5 gives
    // 0.2. In the last row the total is 0, so there is no share to work out and the closable size
    // is 0.
    const std::vector<PositionRow> want = {
        other,
        PositionRow{.symbol = "BTC-USDT",
                    .leverage = "20",
                    .size = 0.5,
                    .close_size = 4.0 * 0.5 / 10.0,
                    .entry_price = 100.0,
                    .liquidation_price = 50.0,
                    .connection_id = 7,
                    .is_long = true},
        position("", 1.0, 0.0, 7),
    };
    EXPECT_EQ(positions_->copy(), want);
    EXPECT_TRUE(server_.requests().at(0).target.ends_with("&from_order_id=0&limit=100&firstReq=true"));
}

}  // namespace
}  // namespace dudovevo

namespace dudovevo {
namespace {

TEST_F(VornexPollTaskTest, AccountRefreshFillsTheSummary) {
    struct Case {
        const char* name;
        std::vector<FakeResponse> answers;  // balance, then trades
        FinrezSummary summary;
    };
    // The locked sum is both margins together, 30 + 10 = 40.
    const std::string balance =
        R"([{"total":"100.5","availableMargin":"60","positionMargin":"30","orderMargin":"10"}])";
    // Profits add up with their signs, 2.5 - 1 = 1.5, and fees to 0.5 + 0.25 = 0.75.
    const std::string fills = R"([{"pnl":"2.5","fee":"0.5"},{"pnl":"-1","fee":"0.25"}])";
    // The halves fail independently: the one that worked keeps its figures, the other stays at
    // zero and names itself in the error, and loaded is true either way. The failure text is cut
    // to 80 characters, of which "HTTP 500 Internal Server Error: " takes 32, leaving 48 of the
    // body. The Russian prefix is not counted in the 80.
    const Case cases[] = {
        {"both halves",
         {{.body = balance}, {.body = fills}},
         {.error = std::nullopt,
          .pnl = 1.5,
          .fees = 0.75,
          .trades = 2,
          .total = 100.5,
          .available = 60,
          .locked = 40,
          .loaded = true}},
        {"an empty balance array; trades still run",
         {{.body = "[]"}, {.body = fills}},
         {.error = "баланс: непонятный ответ",
          .pnl = 1.5,
          .fees = 0.75,
          .trades = 2,
          .total = 0,
          .available = 0,
          .locked = 0,
          .loaded = true}},
        {"trades not an array",
         {{.body = balance}, {.body = "{}"}},
         {.error = "сделки: непонятный ответ",
          .pnl = 0,
          .fees = 0,
          .trades = 0,
          .total = 100.5,
          .available = 60,
          .locked = 40,
          .loaded = true}},
        {"trades fail after the balance",
         {{.body = balance}, {.status = 500, .body = std::string(200, 'e')}},
         {.error = "сделки: HTTP 500 Internal Server Error: " + std::string(80 - 32, 'e'),
          .pnl = 0,
          .fees = 0,
          .trades = 0,
          .total = 100.5,
          .available = 60,
          .locked = 40,
          .loaded = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const FakeResponse& a : c.answers) server_.push_response(a);
        // The server keeps the requests of earlier cases, so this case's pair is found by its
        // offset.
        const std::size_t before = server_.requests().size();
        auto summaries = std::make_shared<FinrezSummaries>();
        run(vornex_account_refresh_task({.client = context_.client,
                                         .connection_id = 7,
                                         .summaries = summaries,
                                         .start_ms = 1700000000000}));
        const auto requests = server_.requests();
        // Both requests go out in each case, even when the balance reply is unusable.
        ASSERT_EQ(requests.size(), before + 2);
        EXPECT_TRUE(requests[before].target.ends_with("&token_ids=USDT&unit=USDT&business_type=USDT"));
        EXPECT_TRUE(requests[before + 1].target.ends_with("&account_id=&start_time=1700000000000"));
        const auto got = summaries->copy();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got.at(7), c.summary);
    }

    // A transport failure of the trades half keeps the balances too.
    server_.push_response({.body = balance});
    // The connection is closed with no reply, so there is no status to report, and just the start
    // of the error is checked below.
    server_.push_response({.fault = FakeResponse::Fault::CloseWithoutAnswer});
    auto summaries = std::make_shared<FinrezSummaries>();
    run(vornex_account_refresh_task(
        {.client = context_.client, .connection_id = 9, .summaries = summaries, .start_ms = 1}));
    const FinrezSummary got = summaries->copy().at(9);
    ASSERT_TRUE(got.error.has_value());
    EXPECT_TRUE(got.error->starts_with("сделки: ")) << *got.error;
    EXPECT_EQ(got.total, 100.5);
    EXPECT_EQ(got.locked, 40.0);
    EXPECT_TRUE(got.loaded);
    // The job is given no log: the error in the summary is the only report of these failures.
    EXPECT_TRUE(lines().empty());
}

}  // namespace
}  // namespace dudovevo

namespace dudovevo {
namespace {

TEST_F(VornexPollTaskTest, TradeHistoryReplacesTheFillsOnlyWithAList) {
    auto fills = std::make_shared<SharedRows<VornexFill>>();
    // Each call loads into the same fills, which lets the test see whether a later reply replaced
    // or kept them.
    const auto load = [&] {
        run(vornex_trade_history_task(
            {.client = context_.client, .fills = fills, .log = context_.log, .start_ms = 5}));
    };
    server_.push_response({.body = R"([
        {"symbolId":"BTC-USDT","side":"BUY_OPEN","time":1700000000123,"quantity":"0.5","price":"100","pnl":"1.5","fee":"0.1"},
        null,
        {"symbolId":"ETH-USDT","side":"SELL_CLOSE","time":"17","quantity":2,"price":" 5","pnl":"x","fee":"0.2"},
        {"time":1.5}
    ])"});
    load();
    // Each element gives one fill, so null and an object without usable fields turn into default
    // ones. A value of the wrong kind reads as 0: the time "17" is text, the quantity 2 is a
    // number, " 5" starts with a space and "x" is no number. The valid fee beside them is still
    // taken.
    const std::vector<VornexFill> first = {
        {.symbol_id = "BTC-USDT",
         .side = "BUY_OPEN",
         .time = 1700000000123,
         .quantity = 0.5,
         .price = 100,
         .pnl = 1.5,
         .fee = 0.1},
        {},
        {.symbol_id = "ETH-USDT",
         .side = "SELL_CLOSE",
         .time = 0,
         .quantity = 0,
         .price = 0,
         .pnl = 0,
         .fee = 0.2},
        {},
    };
    EXPECT_EQ(fills->copy(), first);
    EXPECT_TRUE(server_.requests().at(0).target.ends_with("&start_time=5"));

    // Rejected replies keep the old fills; a failure is logged in 120 characters.
    server_.push_response({.body = R"({"symbolId":"BTC-USDT"})"});
    server_.push_response({.status = 500, .body = std::string(300, 'z')});
    load();
    load();
    EXPECT_EQ(fills->copy(), first);
    // Two loads but one line: the reply that was not a list is dropped without a word. The 120
    // characters include the 32 of the status text, leaving 88 of the body.
    EXPECT_EQ(lines(), (std::vector<std::string>{"сделки ERROR: HTTP 500 Internal Server Error: " +
                                                 std::string(120 - 32, 'z')}));

    // An empty array is still a list, so it does replace the fills and leaves none.
    server_.push_response({.body = "[]"});
    load();
    EXPECT_TRUE(fills->copy().empty());
}

}  // namespace
}  // namespace dudovevo
