/*
 * Runs the place, close, cancel and leverage tasks against a loopback HTTP server and checks the
 * request that went out and what the task left behind in the order list, the log, the refresh flag
 * and the leverage sync. The fixture owns those objects and builds jobs that point at them. A
 * table case resets the fixture, queues the server's answer, runs the task to its end and only
 * then compares. The answer has to be queued before the task starts, and jobs have to be built
 * after the reset. The last test starts a task without waiting and polls the log instead.
 */
#include "trading/order_tasks.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/task.hpp"
#include "support/every_rest_host.hpp"
#include "support/fake_http_server.hpp"
#include "support/temp_home.hpp"
#include "venues/dispatch/unsupported.hpp"

namespace dudovevo {
namespace {

// Milliseconds since the epoch. The value appears as the timestamp in the expected requests and is
// part of what gets signed, so changing it invalidates the signatures written out below.
std::int64_t pinned_clock() { return 1700000000000; }

constexpr std::uint32_t kConnection = 7;
// The job and the row must carry this same id, since the placement finds its pending row by it.
constexpr const char* kPlaceholder = "pending-1700000000000-1";

FakeResponse json_reply(std::string body, int status = 200) {
    return FakeResponse{
        .status = status, .headers = {{"Content-Type", "application/json"}}, .body = std::move(body)};
}

// The symbol, side, price and quantity match those of place_job, so the row looks like the pending
// entry of that very order. Pass another connection to get a row that shares an id but belongs
// elsewhere.
OrderRow row(std::string id, std::uint32_t connection = kConnection) {
    return new_order_row(connection, std::move(id), "BTCUSDT", true, 50000.5, 0.002);
}

// Gives "7:123" for order 123 on connection 7. Comparing these lists checks the connection, the id
// and the position of each row at once.
std::vector<std::string> ids_of(const std::vector<OrderRow>& rows) {
    std::vector<std::string> ids;
    for (const OrderRow& r : rows) ids.push_back(std::to_string(r.connection_id) + ":" + r.order_id);
    return ids;
}

// The elapsed time is real; the lines are compared with it written as "N".
std::string masked(const std::string& line) {
    // Only digits directly before " ms" are replaced: "x 0.002: 12 ms (NEW)" becomes "x 0.002: N
    // ms (NEW)", and the price and quantity stay as they are.
    return std::regex_replace(line, std::regex("[0-9]+ ms"), "N ms");
}

// Every REST host points at one loopback venue; the wall clock is pinned so that the signatures are
// known in advance.
class OrderTasksTest : public ::testing::Test {
  protected:
    // The server is a member and already has its port here. The assertion is fatal, which makes
    // the framework skip the test body, so no order request is sent if a host could not be
    // redirected.
    void SetUp() override {
        set_wall_clock(pinned_clock);
        ASSERT_TRUE(point_every_rest_host_at("http://127.0.0.1:" + std::to_string(server_.port())));
    }
    // The clock and the endpoint overrides live outside the fixture and would otherwise carry over
    // into the next test of the process. This runs even when SetUp failed.
    void TearDown() override {
        set_wall_clock(nullptr);
        clear_endpoint_overrides();
    }

    // A fatal assertion can't be used in a function that returns a value, so a failure is recorded
    // and a client around a null pointer is returned just to have a result.
    ConnectionClient client(const char* venue_id) {
        auto made = new_connection_client(venue_id, Credentials{"api-key", "api-secret", ""});
        EXPECT_TRUE(made) << venue_id;
        return made ? *made : ConnectionClient(std::shared_ptr<BinanceClient>());
    }

    // Reads the current log_, which reset() replaces, so build the job after the reset or its line
    // lands in the old log. The price and quantity are texts and reach the venue exactly as
    // written here.
    PlaceOrderJob place_job(const char* venue_id) {
        return PlaceOrderJob{.client = client(venue_id),
                             .side = "BUY",
                             .is_buy = true,
                             .symbol = "BTCUSDT",
                             .price_text = "50000.5",
                             .quantity_text = "0.002",
                             .placeholder_id = kPlaceholder,
                             .orders = orders_,
                             .refresh_requested = refresh_,
                             .log = log_,
                             .leverage = 5,
                             .connection_id = kConnection};
    }
    // is_long is the side of the position, not of the order: true leads to a sell and false to a
    // buy. The quantity differs from the one in place_job, so the two kinds of order can't be
    // mistaken for each other in a request.
    ClosePositionJob close_job(const char* venue_id, bool is_long) {
        return ClosePositionJob{client(venue_id), "BTCUSDT", "0.003", is_long, refresh_, log_};
    }
    CancelOrderJob cancel_job(const char* venue_id) {
        return CancelOrderJob{client(venue_id), "BTCUSDT", "123", refresh_, log_};
    }
    // Takes the sync in place of a refresh flag, since the result of a leverage change is reported
    // there.
    SetLeverageJob leverage_job(const char* venue_id) {
        return SetLeverageJob{client(venue_id), "BTCUSDT", 5, kConnection, log_, sync_};
    }

    // Blocks until the task has ended, so the checks after it see its final effects without
    // polling.
    void run(boost::asio::awaitable<void> task) {
        run_until_complete(runtime_, "order task", std::move(task));
    }

    // The log's texts without their time of day.
    std::vector<std::string> lines() const {
        std::vector<std::string> texts;
        // Cuts after the first "] " only, so brackets later in the text survive. Without any "] ",
        // npos + 2 wraps round to 1 and just the first character is lost.
        for (const std::string& line : log_->lines())
            texts.push_back(masked(line.substr(line.find("] ") + 2)));
        return texts;
    }

    // Clears the list and the flag in place but puts new objects in log_ and sync_. The server's
    // record of requests is not touched, so tests with several cases must count from where the
    // last case stopped.
    void reset() {
        orders_->with_rows([](std::vector<OrderRow>& rows) { rows.clear(); });
        refresh_->store(false);
        log_ = std::make_shared<LogBuffer>();
        sync_ = std::make_shared<LeverageSync>();
    }

    // Members are destroyed in reverse order: the runtime goes before the server its tasks talk
    // to, and the temporary home goes last.
    TempHome home_;
    FakeHttpServer server_;
    Runtime runtime_{2};
    std::shared_ptr<OrderList> orders_ = std::make_shared<OrderList>();
    std::shared_ptr<RefreshFlag> refresh_ = std::make_shared<RefreshFlag>(false);
    std::shared_ptr<LogBuffer> log_ = std::make_shared<LogBuffer>();
    std::shared_ptr<LeverageSync> sync_ = std::make_shared<LeverageSync>();
};

// Places, closes, cancels and sets leverage on venues of two API styles and compares method,
// target, body and headers with fixed values. The keys and the clock are fixed too, so the
// signatures can be compared as plain text.
TEST_F(OrderTasksTest, EachRequestGoesOutSignedAsTheVenueExpects) {
    // The signature comes last in the query, so each case appends its own to this tail. It covers
    // the query and not the host, which is why the same order has the same signature on both
    // venues that share this API.
    const std::string binance_tail = "&timestamp=1700000000000&recvWindow=5000&signature=";
    const HeaderList binance_headers = {{"X-MBX-APIKEY", "api-key"}};
    // Only the signature varies between these cases: it covers the JSON body, which is different
    // in each.
    const auto bybit_headers = [](const char* sign) {
        return HeaderList{{"Content-Type", "application/json"},
                          {"X-BAPI-API-KEY", "api-key"},
                          {"X-BAPI-TIMESTAMP", "1700000000000"},
                          {"X-BAPI-RECV-WINDOW", "5000"},
                          {"X-BAPI-SIGN", sign}};
    };
    // Holds no order status, yet a placement answered with it is logged as NEW.
    const std::string bybit_ok = R"({"retCode":0,"retMsg":"OK","result":{"orderId":"abc"}})";
    // Closing is split in two because the direction decides the side that is sent.
    enum class Op { Place, CloseLong, CloseShort, Leverage, Cancel };
    struct Case {
        const char* venue_id;
        Op op;
        std::string reply;
        std::string method;
        std::string target;
        std::string body;
        HeaderList headers;
        std::vector<std::string> lines;
    };
    // Binance-style requests carry everything in the query and have an empty body; Bybit's carry
    // it in the JSON body. That body is compared character by character with its keys in
    // alphabetical order, so a different key order would break both the comparison and the
    // signature.
    const Case cases[] = {
        {"binance_usdm",
         Op::Place,
         R"({"status":"NEW","orderId":123})",
         "POST",
         "/fapi/v1/order?symbol=BTCUSDT&side=BUY&type=LIMIT&timeInForce=GTC&price=50000.5&quantity=0.002" +
             binance_tail + "9b81ecce525658a31910319b6018cea4dbf64c8e8cc766a78583cf95af3dd748",
         "",
         binance_headers,
         {"BTCUSDT BUY 50000.5 x 0.002: N ms (NEW)"}},
        // AsterDex speaks the same API from its own host.
        {"aster_usdm",
         Op::Place,
         R"({"status":"NEW","orderId":123})",
         "POST",
         "/fapi/v1/order?symbol=BTCUSDT&side=BUY&type=LIMIT&timeInForce=GTC&price=50000.5&quantity=0.002" +
             binance_tail + "9b81ecce525658a31910319b6018cea4dbf64c8e8cc766a78583cf95af3dd748",
         "",
         binance_headers,
         {"BTCUSDT BUY 50000.5 x 0.002: N ms (NEW)"}},
        {"binance_usdm",
         Op::CloseLong,
         R"({"status":"NEW","orderId":124})",
         "POST",
         "/fapi/v1/order?symbol=BTCUSDT&side=SELL&type=MARKET&quantity=0.003&reduceOnly=true" + binance_tail +
             "95929d92704dca86ac41428e659e72a1b14c688b35340c4f8da2eea00ffdf267",
         "",
         binance_headers,
         {"BTCUSDT закрыть LONG 0.003"}},
        {"binance_usdm",
         Op::Leverage,
         R"({"leverage":5,"symbol":"BTCUSDT"})",
         "POST",
         "/fapi/v1/leverage?symbol=BTCUSDT&leverage=5" + binance_tail +
             "c4b54361b6f35e828f9c0637458b7fd475fb33174f5ff7605c06754e315a910c",
         "",
         binance_headers,
         {}},
        {"binance_usdm",
         Op::Cancel,
         R"({"status":"CANCELED","orderId":123})",
         "DELETE",
         "/fapi/v1/order?symbol=BTCUSDT&orderId=123" + binance_tail +
             "50cabf7455a67a439fa4dc4cc450ef2b856b8405df3209c9bdb4367b524b920d",
         "",
         binance_headers,
         {"BTCUSDT cancel 123"}},
        {"bybit_linear",
         Op::Place,
         bybit_ok,
         "POST",
         "/v5/order/create",
         R"({"category":"linear","orderType":"Limit","positionIdx":0,"price":"50000.5","qty":"0.002","side":"Buy","symbol":"BTCUSDT","timeInForce":"GTC"})",
         bybit_headers("60847d51ec65105a3f36ced0d75be5ec71768bd2ea3f463a0b2e5a1d0c340216"),
         {"BTCUSDT BUY 50000.5 x 0.002: N ms (NEW)"}},
        {"bybit_linear",
         Op::CloseShort,
         bybit_ok,
         "POST",
         "/v5/order/create",
         R"({"category":"linear","orderType":"Market","positionIdx":0,"qty":"0.003","reduceOnly":true,"side":"Buy","symbol":"BTCUSDT"})",
         bybit_headers("b500d648c07ef4aa8af3885682717365d3f817ad8750e9fa0a9933a07db788f0"),
         {"BTCUSDT закрыть SHORT 0.003"}},
        {"bybit_linear",
         Op::Leverage,
         R"({"retCode":0,"retMsg":"OK","result":{}})",
         "POST",
         "/v5/position/set-leverage",
         R"({"buyLeverage":"5","category":"linear","sellLeverage":"5","symbol":"BTCUSDT"})",
         bybit_headers("020d382ca2ff5255aa32a87541eb07461bf5b7a38f5b913af016349b748c392c"),
         {}},
        {"bybit_linear",
         Op::Cancel,
         bybit_ok,
         "POST",
         "/v5/order/cancel",
         R"({"category":"linear","orderId":"123","symbol":"BTCUSDT"})",
         bybit_headers("c6708b306c407013a27210a4955545e3bb3b04d0befa6ed7e91fc8f08cdc5eda"),
         {"BTCUSDT cancel 123"}},
    };
    // Running total of requests, since the server keeps those of earlier cases. In the third case
    // the size must be exactly 3, which proves that the task sent one request and that back() is
    // the one it sent.
    std::size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.venue_id) + " " + c.target + " " + c.body);
        reset();
        server_.push_response(json_reply(c.reply));
        switch (c.op) {
            case Op::Place:
                orders_->append(row(kPlaceholder));
                run(place_order_task(place_job(c.venue_id)));
                break;
            case Op::CloseLong: run(close_position_task(close_job(c.venue_id, true))); break;
            case Op::CloseShort: run(close_position_task(close_job(c.venue_id, false))); break;
            case Op::Leverage: run(set_leverage_task(leverage_job(c.venue_id))); break;
            case Op::Cancel: run(cancel_order_task(cancel_job(c.venue_id))); break;
        }
        const std::vector<RecordedRequest> requests = server_.requests();
        ASSERT_EQ(requests.size(), ++seen);
        const RecordedRequest& got = requests.back();
        EXPECT_EQ(got.method, c.method);
        EXPECT_EQ(got.target, c.target);
        EXPECT_EQ(got.body, c.body);
        // Just the listed headers are compared; further ones in the request don't fail the case.
        for (const auto& [name, value] : c.headers) EXPECT_EQ(got.header(name), value) << name;
        EXPECT_EQ(lines(), c.lines);
        // Leverage asks for no refresh; the other three do.
        EXPECT_EQ(refresh_->load(), c.op != Op::Leverage);
    }
}

// Follows the pending row through a placement. FILLED removes it, NEW and PARTIALLY_FILLED give it
// the venue's id in the same position, and an error removes it. If a row with the venue's id is
// already there for the same connection, the pending one is dropped so that the order isn't listed
// twice.
TEST_F(OrderTasksTest, APlacementSettlesItsPlaceholder) {
    const std::string pending = kPlaceholder;
    // before and after are in list order. An empty line means that the error text isn't fixed and
    // only its beginning and end are checked.
    struct Case {
        const char* name;
        const char* venue_id;
        FakeResponse reply;
        std::vector<OrderRow> before;
        std::vector<std::string> after;  // "connection:id"
        std::string line;
    };
    // Success and failure treat duplicates differently. With two pending rows on connection 7, an
    // accepted order turns the first into 7:123 and leaves the second. A refusal removes both,
    // while the pending row of connection 8 and order 55 stay.
    const Case cases[] = {
        {"filled at once",
         "binance_usdm",
         json_reply(R"({"status":"FILLED","orderId":123})"),
         {row(kPlaceholder)},
         {},
         "BTCUSDT BUY 50000.5 x 0.002: N ms (FILLED)"},
        {"resting",
         "binance_usdm",
         json_reply(R"({"status":"NEW","orderId":123})"),
         {row("55"), row(kPlaceholder)},
         {"7:55", "7:123"},
         "BTCUSDT BUY 50000.5 x 0.002: N ms (NEW)"},
        {"partly filled",
         "binance_usdm",
         json_reply(R"({"status":"PARTIALLY_FILLED","orderId":123})"),
         {row(kPlaceholder)},
         {"7:123"},
         "BTCUSDT BUY 50000.5 x 0.002: N ms (PARTIALLY_FILLED)"},
        {"already streamed",
         "binance_usdm",
         json_reply(R"({"status":"NEW","orderId":123})"),
         {row(kPlaceholder), row("123")},
         {"7:123"},
         "BTCUSDT BUY 50000.5 x 0.002: N ms (NEW)"},
        // The same id on another connection is not this order.
        {"streamed elsewhere",
         "binance_usdm",
         json_reply(R"({"status":"NEW","orderId":123})"),
         {row("123", 8), row(kPlaceholder)},
         {"8:123", "7:123"},
         "BTCUSDT BUY 50000.5 x 0.002: N ms (NEW)"},
        {"two placeholders",
         "binance_usdm",
         json_reply(R"({"status":"NEW","orderId":123})"),
         {row(kPlaceholder), row(kPlaceholder)},
         {"7:123", "7:" + pending},
         "BTCUSDT BUY 50000.5 x 0.002: N ms (NEW)"},
        {"refused",
         "binance_usdm",
         json_reply(R"({"code":-2019,"msg":"Margin is insufficient."})", 400),
         {row(kPlaceholder), row(kPlaceholder), row(kPlaceholder, 8), row("55")},
         {"8:" + pending, "7:55"},
         R"(BTCUSDT BUY 50000.5: ERROR HTTP 400 Bad Request: {"code":-2019,"msg":"Margin is insufficient."} (N ms))"},
        {"no JSON",
         "binance_usdm",
         FakeResponse{.status = 200, .body = "oops"},
         {row(kPlaceholder)},
         {},
         "BTCUSDT BUY 50000.5: ERROR syntax error at line 1 column 1 (N ms)"},
        {"no status",
         "binance_usdm",
         json_reply(R"({"orderId":123})"),
         {row(kPlaceholder)},
         {},
         "BTCUSDT BUY 50000.5: ERROR нет status в ответе (N ms)"},
        {"dropped connection",
         "binance_usdm",
         FakeResponse{.fault = FakeResponse::Fault::CloseWithoutAnswer},
         {row(kPlaceholder)},
         {},
         ""},
        {"bybit resting",
         "bybit_linear",
         json_reply(R"({"retCode":0,"retMsg":"OK","result":{"orderId":"1f2e-3d"}})"),
         {row(kPlaceholder)},
         {"7:1f2e-3d"},
         "BTCUSDT BUY 50000.5 x 0.002: N ms (NEW)"},
        {"bybit refused",
         "bybit_linear",
         json_reply(R"({"retCode":10001,"retMsg":"params error: qty invalid","result":{}})"),
         {row(kPlaceholder)},
         {},
         "BTCUSDT BUY 50000.5: ERROR 10001: params error: qty invalid (N ms)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        for (const OrderRow& r : c.before) orders_->append(r);
        server_.push_response(c.reply);
        run(place_order_task(place_job(c.venue_id)));
        EXPECT_EQ(ids_of(orders_->copy()), c.after);
        const std::vector<std::string> logged = lines();
        // Fatal because logged[0] is read next; it also rules out a second line about the same
        // placement.
        ASSERT_EQ(logged.size(), 1u);
        if (c.line.empty()) {
            // A transport failure: its text is the client's; the shape of the line is ours.
            EXPECT_TRUE(logged[0].starts_with("BTCUSDT BUY 50000.5: ERROR ")) << logged[0];
            EXPECT_TRUE(logged[0].ends_with(" (N ms)")) << logged[0];
        } else {
            EXPECT_EQ(logged[0], c.line);
        }
        // Holds for the failures as well: after a refusal or a dropped connection a refresh is
        // still requested.
        EXPECT_TRUE(refresh_->load());
    }
}

// Compares three traces of a leverage change: the request, the log and the sync's accepted value.
// Success is silent, a refusal is logged and leaves nothing accepted.
TEST_F(OrderTasksTest, LeverageReportsToTheSyncAndLogsOnlyFailures) {
    struct Case {
        const char* name;
        const char* venue_id;
        std::optional<FakeResponse> reply;  // none: no request is made
        std::vector<std::string> lines;
        // The value the sync should hold afterwards; std::nullopt if the venue refused.
        std::optional<std::uint32_t> accepted;
    };
    // Code 110043 is an error by its number but says that the leverage already has this value, so
    // it counts as accepted and isn't logged. Spot has no leverage to set: 5 is accepted with no
    // request at all.
    const Case cases[] = {
        {"bybit already set",
         "bybit_linear",
         json_reply(R"({"retCode":110043,"retMsg":"leverage not modified","result":{}})"),
         {},
         5},
        {"bybit refused",
         "bybit_linear",
         json_reply(R"({"retCode":10001,"retMsg":"params error","result":{}})"),
         {"BTCUSDT: плечо 5x ERROR 10001: params error"},
         std::nullopt},
        {"binance refused",
         "binance_usdm",
         json_reply(R"({"code":-4028,"msg":"Leverage 5 is not valid"})", 400),
         {R"(BTCUSDT: плечо 5x ERROR HTTP 400 Bad Request: {"code":-4028,"msg":"Leverage 5 is not valid"})"},
         std::nullopt},
        {"spot keeps none", "binance_spot", std::nullopt, {}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // Taken before the task because reset() keeps the recorded requests. The count must then
        // grow by one, or by none when the case has no reply.
        const std::size_t before = server_.requests().size();
        if (c.reply) server_.push_response(*c.reply);
        // Registers 5x as under way, which the task then has to settle. It must succeed here, or
        // the second begin at the end of the case would prove nothing.
        ASSERT_TRUE(sync_->begin(kConnection, "BTCUSDT", 5));
        run(set_leverage_task(leverage_job(c.venue_id)));
        EXPECT_EQ(server_.requests().size(), before + (c.reply ? 1 : 0));
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(sync_->accepted(kConnection, "BTCUSDT"), c.accepted);
        EXPECT_FALSE(refresh_->load());
        // Nothing stays in flight: a value not accepted goes out again.
        EXPECT_EQ(
            sync_->begin(kConnection, "BTCUSDT", 5, LeverageSync::Clock::now() + LeverageSync::kRetryGap),
            !c.accepted.has_value());
    }
}

// After a failed close or cancel the order may still be live at the venue, so its row must stay; a
// refresh is requested all the same.
TEST_F(OrderTasksTest, FailedClosesAndCancelsLeaveTheRowsAlone) {
    const FakeResponse refused = json_reply(R"({"code":-2011,"msg":"Unknown order sent."})", 400);
    // For an HTTP error the logged text is the status, its reason and the raw body. Bybit's
    // refusal arrives with status 200, so its text is built from the code and message in the body.
    const std::string http = R"(HTTP 400 Bad Request: {"code":-2011,"msg":"Unknown order sent."})";
    struct Case {
        const char* name;
        const char* venue_id;
        bool cancel;
        std::optional<FakeResponse> reply;
        std::string line;
    };
    const Case cases[] = {
        {"binance cancel", "binance_usdm", true, refused, "BTCUSDT cancel ERROR: " + http},
        {"bybit cancel", "bybit_linear", true,
         json_reply(R"({"retCode":110001,"retMsg":"order not exists or too late to cancel","result":{}})"),
         "BTCUSDT cancel ERROR: 110001: order not exists or too late to cancel"},
        {"binance close", "binance_usdm", false, refused, "BTCUSDT закрыть LONG: ERROR " + http},
        {"spot cancel", "binance_spot", true, refused, "BTCUSDT cancel ERROR: " + http},
        {"spot close", "binance_spot", false, refused, "BTCUSDT закрыть LONG: ERROR " + http},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // The same id that cancel_job names, so a row removed in spite of the failure would show
        // up in the list.
        orders_->append(row("123"));
        const std::size_t before = server_.requests().size();
        if (c.reply) server_.push_response(*c.reply);
        if (c.cancel) {
            run(cancel_order_task(cancel_job(c.venue_id)));
        } else {
            run(close_position_task(close_job(c.venue_id, true)));
        }
        EXPECT_EQ(server_.requests().size(), before + (c.reply ? 1 : 0));
        EXPECT_EQ(ids_of(orders_->copy()), std::vector<std::string>{"7:123"});
        EXPECT_EQ(lines(), std::vector<std::string>{c.line});
        EXPECT_TRUE(refresh_->load());
    }
}

// The path tells the clients apart: spot orders go to /api/v3/order, futures ones to
// /fapi/v1/order. The comparison stops after timeInForce, so the price, quantity and signature are
// not covered here.
TEST_F(OrderTasksTest, ASpotPlacementGoesThroughTheSpotClient) {
    server_.push_response(json_reply(R"({"status":"NEW","orderId":5})"));
    orders_->append(row(kPlaceholder));
    run(place_order_task(place_job("binance_spot")));
    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_TRUE(server_.requests().front().target.starts_with(
        "/api/v3/order?symbol=BTCUSDT&side=BUY&type=LIMIT&timeInForce=GTC"));
    EXPECT_EQ(ids_of(orders_->copy()), std::vector<std::string>{"7:5"});
    EXPECT_EQ(lines(), std::vector<std::string>{"BTCUSDT BUY 50000.5 x 0.002: N ms (NEW)"});
}

// Goes through the starter in place of run(), so nothing here waits for the task and the test has
// to watch for its effect.
TEST_F(OrderTasksTest, TheDefaultStartersRunTheTasksOnTheRuntime) {
    server_.push_response(json_reply(R"({"status":"NEW","orderId":123})"));
    orders_->append(row(kPlaceholder));
    const OrderStarters starters = default_order_starters(runtime_);
    starters.place(place_job("binance_usdm"));
    // The task runs on unowned; its line is the sign that it ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Ends on the first line or after ten seconds. On a timeout the log is still empty and the
    // comparison below fails, so a stuck task can't hang the test.
    while (log_->lines().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(lines(), std::vector<std::string>{"BTCUSDT BUY 50000.5 x 0.002: N ms (NEW)"});
    // Reading the rows as soon as the line is there relies on the placement settling its row
    // before it writes to the log.
    EXPECT_EQ(ids_of(orders_->copy()), std::vector<std::string>{"7:123"});
}

}  // namespace
}  // namespace dudovevo
