/*
 * Runs the tasks that place, cancel and close Vornex orders against a fake server, then checks
 * both the requests that went out and the traces left in the log and in the session_live flag.
 * Replies are queued before a task is run, and the helpers at the top take the recorded multipart
 * form and query apart again. Placement sends its legs in order and gives up the rest once one is
 * refused. Replies that mean an expired session turn the flag off, and the token and device values
 * must not show up in the log.
 */
#include "trading/vornex_order_tasks.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/endpoints.hpp"
#include "support/fake_http_server.hpp"
#include "trading/vornex_web_fixture.hpp"

namespace dudovevo {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The text fields of a multipart/form-data request, in the order sent.
Fields form_fields(const RecordedRequest& request) {
    const std::string type = request.header("Content-Type").value_or("");
    const std::string key = "boundary=";
    const auto at = type.find(key);
    // Without a boundary the result is empty, so the comparisons in the test fail with a plain
    // message.
    if (at == std::string::npos) return {};
    // In the body each part starts with two dashes and the boundary. The boundary is read to the
    // end of the header, so it has to be the last parameter there.
    const std::string delimiter = "--" + type.substr(at + key.size());
    Fields out;
    const std::string& body = request.body;
    for (std::size_t part = body.find(delimiter); part != std::string::npos;) {
        const std::size_t start = part + delimiter.size();
        // The closing delimiter is the one followed by two more dashes, and no part comes after
        // it.
        if (body.compare(start, 2, "--") == 0) break;
        const std::size_t next = body.find(delimiter, start);
        // If no further delimiter exists, next is npos: the chunk then runs to the end of the
        // body, and the loop stops because part becomes npos.
        const std::string chunk = body.substr(start, next - start);
        const auto name_at = chunk.find("name=\"");
        const auto name_end = chunk.find('"', name_at + 6);
        const auto value_at = chunk.find("\r\n\r\n");
        std::string value = chunk.substr(value_at + 4);
        // The line break before a delimiter belongs to the delimiter, not to the value. Just one
        // is removed, so a value that ends in a line break of its own keeps it.
        if (value.size() >= 2 && value.ends_with("\r\n")) value.resize(value.size() - 2);
        out.emplace_back(chunk.substr(name_at + 6, name_end - name_at - 6), value);
        part = next;
    }
    return out;
}

// Returns the first match. The empty optional tells a field that was not sent from one sent with
// an empty value.
std::optional<std::string> field(const Fields& fields, std::string_view name) {
    for (const auto& [n, v] : fields) {
        if (n == name) return v;
    }
    return std::nullopt;
}

// Keeps the order and any repeats, so comparing the result also pins the order in which the fields
// are sent.
std::vector<std::string> names(const Fields& fields) {
    std::vector<std::string> out;
    for (const auto& [n, v] : fields) out.push_back(n);
    return out;
}

// The query values of a request target.
std::map<std::string, std::string> query_of(const std::string& target) {
    // Values are left percent-encoded, a repeated key keeps its last value, and a key without '='
    // maps to an empty string. For "/p?r=5&Platform=" the result is r with "5" and Platform with
    // "".
    std::map<std::string, std::string> out;
    const auto q = target.find('?');
    if (q == std::string::npos) return out;
    std::string rest = target.substr(q + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string pair = rest.substr(0, amp);
        const auto eq = pair.find('=');
        out[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
        rest = amp == std::string::npos ? "" : rest.substr(amp + 1);
    }
    return out;
}

class VornexOrderTaskTest : public VornexWebTaskTest {
  protected:
    // Price and leverage are fixed, which is why the expected log lines all carry 100.5. context_
    // is read at the call, so a test must change its log or flag beforehand.
    VornexPlaceJob place(std::vector<OrderLeg> legs, std::string symbol = "BTC-USDT") {
        return VornexPlaceJob{.context = context_,
                              .legs = std::move(legs),
                              .symbol = std::move(symbol),
                              .price_text = "100.5",
                              .leverage_text = "10"};
    }
};

TEST_F(VornexOrderTaskTest, CreateSendsTheFormTheQueryAndTheHeaders) {
    server_.push_response({.body = "{\"code\":0,\"data\":{\"order_id\":\"9\"}}"});
    run(vornex_place_order_task(place({{"BUY_OPEN", "0.3"}})));
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    const RecordedRequest& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    // The value of r is not known in advance, so the target is compared up to it and the value is
    // only required to be non-empty.
    EXPECT_TRUE(r.target.starts_with("/capi/v1/futures/order/create?r=")) << r.target;
    const auto query = query_of(r.target);
    EXPECT_FALSE(query.at("r").empty());
    EXPECT_EQ(query.at("c_token"), "TOK123");
    EXPECT_EQ(query.at("Platform"), "");
    EXPECT_EQ(r.header("platformId"), "30");
    EXPECT_EQ(r.header("Origin"), "https://web.example.test");
    EXPECT_EQ(r.header("Cookie"), "c_token=TOK123; d=DEV456; tz=3; user_id=U1; account_id=A1");
    const Fields fields = form_fields(r);
    // The full list of names is compared, so a field added, dropped or moved fails here even if
    // its value is not checked below.
    EXPECT_EQ(names(fields),
              (std::vector<std::string>{"side", "type", "price", "price_type", "leverage", "symbol_id",
                                        "client_order_id", "time_in_force", "is_all", "check_risk",
                                        "quantity_base", "position_mode", "business_type"}));
    EXPECT_EQ(field(fields, "side"), "BUY_OPEN");
    EXPECT_EQ(field(fields, "price"), "100.5");
    EXPECT_EQ(field(fields, "leverage"), "10");
    EXPECT_EQ(field(fields, "quantity_base"), "0.3");
    // This is the part of "BTC-USDT" after the dash. A symbol without a dash is sent whole, as a
    // case in PlacementOutcomes shows.
    EXPECT_EQ(field(fields, "business_type"), "USDT");
    const auto lines_now = lines();
    ASSERT_EQ(lines_now.size(), 1u);
    // The elapsed milliseconds stand between the quantity and the reply's body and vary from run
    // to run, so the line is checked from both ends.
    EXPECT_TRUE(lines_now[0].starts_with("BTC-USDT LONG 100.5 x 0.3: ")) << lines_now[0];
    EXPECT_TRUE(lines_now[0].ends_with(" ms {\"code\":0,\"data\":{\"order_id\":\"9\"}}")) << lines_now[0];
}

TEST_F(VornexOrderTaskTest, CancelAndCloseSendTheirForms) {
    // Replies are handed out in the order they were queued: the refusal goes to the cancel and
    // "ok" to the close.
    server_.push_response({.body = "{\"code\":40001,\"msg\":\"refused\"}"});
    server_.push_response({.body = "ok"});
    run(vornex_cancel_order_task({.context = context_, .order_id = "777"}));
    run(vornex_close_position_task({.context = context_, .symbol = "ETH-USDC", .is_long = true}));
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].target.starts_with("/capi/v1/futures/order/cancel?r="));
    const Fields cancel = form_fields(requests[0]);
    EXPECT_EQ(names(cancel), (std::vector<std::string>{"order_id", "client_order_id", "type"}));
    EXPECT_EQ(field(cancel, "order_id"), "777");
    EXPECT_EQ(field(cancel, "type"), "LIMIT");
    EXPECT_TRUE(requests[1].target.starts_with("/capi/v1/futures/order/close_promptly?r="));
    const Fields close = form_fields(requests[1]);
    // The client_order_id is taken from the request itself, as its value cannot be predicted. The
    // comparison still pins its place and all the other fields and values.
    EXPECT_EQ(close, (Fields{{"client_order_id", *field(close, "client_order_id")},
                             {"symbol_id", "ETH-USDC"},
                             {"is_long", "1"},
                             {"is_auto_retry", "1"},
                             {"position_mode", "0"}}));
    const auto got = lines();
    ASSERT_EQ(got.size(), 2u);
    // A refusal inside a 200 is still a cancel that went out.
    EXPECT_TRUE(got[0].starts_with("cancel 777: ")) << got[0];
    // A cancel's line stops after the time and leaves out the reply's body, whereas the close
    // below logs it.
    EXPECT_TRUE(got[0].ends_with(" ms")) << got[0];
    EXPECT_TRUE(got[1].starts_with("ETH-USDC закрыть LONG: ")) << got[1];
    EXPECT_TRUE(got[1].ends_with(" ms ok")) << got[1];
}

TEST_F(VornexOrderTaskTest, PlacementOutcomes) {
    struct Case {
        const char* name;
        std::vector<FakeResponse> answers;
        std::vector<OrderLeg> legs;
        std::string symbol;
        // Can be smaller than the number of legs, because a refused leg keeps the later ones from
        // being sent.
        std::size_t requests;
        // One entry per log line: the whole line if it contains ERROR, otherwise just its start.
        std::vector<std::string> line_starts;
        bool session_live;
        // Indexed by request, so it needs an entry for each request expected.
        std::vector<std::string> business_types;
    };
    std::string long_body;
    // The letter takes two bytes in UTF-8, so the excerpt of 300 letters is 600 bytes long. This
    // shows that the error text is cut by characters and not by bytes, which could split a letter.
    for (int i = 0; i < 2000; ++i) long_body += "Ж";
    std::string excerpt;
    for (int i = 0; i < 300; ++i) excerpt += "Ж";
    // When the closing leg is refused, the opening leg is not sent but still gets an error line of
    // its own. The session ends on the code 30000 or on the text "Authentication Failed"; a price
    // of "30000.5" must not be taken for that code.
    const Case cases[] = {
        {"symbol without a dash",
         {{.body = "ok"}},
         {{"SELL_OPEN", "1"}},
         "BTCUSDT",
         1,
         {"BTCUSDT SHORT 100.5 x 1: "},
         true,
         {"BTCUSDT"}},
        {"close then open",
         {{.body = "a"}, {.body = "b"}},
         {{"BUY_CLOSE", "0.5"}, {"BUY_OPEN", "0.3"}},
         "BTC-USDT",
         2,
         {"BTC-USDT закрыть SHORT 100.5 x 0.5: ", "BTC-USDT LONG 100.5 x 0.3: "},
         true,
         {"USDT", "USDT"}},
        {"first leg refused",
         {{.status = 500, .body = "busy"}},
         {{"SELL_CLOSE", "0.5"}, {"SELL_OPEN", "0.3"}},
         "BTC-USDT",
         1,
         {"BTC-USDT закрыть LONG 100.5: ERROR HTTP 500 Internal Server Error: busy",
          "BTC-USDT SHORT 100.5: ERROR не отправлено: закрывающая часть не прошла"},
         true,
         {"USDT"}},
        {"expired session code",
         {{.status = 401, .body = "{\"code\":30000}"}},
         {{"BUY_OPEN", "1"}},
         "BTC-USDT",
         1,
         {"BTC-USDT LONG 100.5: ERROR HTTP 401 Unauthorized: {\"code\":30000}"},
         false,
         {"USDT"}},
        {"authentication failed text",
         {{.status = 403, .body = "Authentication Failed"}},
         {{"BUY_OPEN", "1"}},
         "BTC-USDT",
         1,
         {"BTC-USDT LONG 100.5: ERROR HTTP 403 Forbidden: Authentication Failed"},
         false,
         {"USDT"}},
        {"a quoted price is no expiry",
         {{.status = 500, .body = "{\"price\":\"30000.5\"}"}},
         {{"BUY_OPEN", "1"}},
         "BTC-USDT",
         1,
         {"BTC-USDT LONG 100.5: ERROR HTTP 500 Internal Server Error: {\"price\":\"30000.5\"}"},
         true,
         {"USDT"}},
        {"long Cyrillic body",
         {{.status = 500, .body = long_body}},
         {{"BUY_OPEN", "1"}},
         "BTC-USDT",
         1,
         {"BTC-USDT LONG 100.5: ERROR HTTP 500 Internal Server Error: " + excerpt},
         true,
         {"USDT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A server per case keeps unused replies and recorded requests from leaking into the next
        // case.
        FakeHttpServer server;
        // context_ is not rebuilt, so the new address has to take effect for a client that already
        // exists.
        ASSERT_TRUE(set_endpoint_overrides({
            {std::string(endpoint_row(Endpoint::VornexWebApi).base),
             "http://127.0.0.1:" + std::to_string(server.port())},
        }));
        for (const FakeResponse& a : c.answers) server.push_response(a);
        // An earlier case may have turned the flag off, and the expected value at the end only
        // means something if it starts out true.
        context_.session_live->store(true);
        context_.log = std::make_shared<LogBuffer>();
        run(vornex_place_order_task(place(c.legs, c.symbol)));
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), c.requests);
        for (std::size_t i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(field(form_fields(requests[i]), "business_type"), c.business_types[i]);
            // Requests must follow the order of the legs, with the close before the open.
            EXPECT_EQ(field(form_fields(requests[i]), "side"), c.legs[i].side);
        }
        const auto got = lines();
        ASSERT_EQ(got.size(), c.line_starts.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(got[i].starts_with(c.line_starts[i])) << got[i];
            // Error lines carry no elapsed time, so they can be compared in full.
            if (c.line_starts[i].find("ERROR") != std::string::npos) {
                EXPECT_EQ(got[i], c.line_starts[i]);
            }
        }
        EXPECT_EQ(context_.session_live->load(), c.session_live);
    }
}

TEST_F(VornexOrderTaskTest, NoTokenReachesTheLog) {
    // A server that echoes the request target, and then no server at all.
    server_.set_handler([](const RecordedRequest& r) {
        // The reply hands back both values in plain words and also inside the echoed target, whose
        // query carries c_token.
        return FakeResponse{.status = 500, .body = "bad request " + r.target + " token TOK123 device DEV456"};
    });
    run(vornex_cancel_order_task({.context = context_, .order_id = "1"}));
    // With the server stopped, the next task fails in transport and not by a status, which covers
    // the other source of error text.
    server_.stop();
    run(vornex_close_position_task({.context = context_, .symbol = "BTC-USDT", .is_long = false}));
    const auto got = lines();
    ASSERT_EQ(got.size(), 2u);
    // The echoed target has lost its whole query, from the '?' on, and the two values in the plain
    // text are replaced by stars.
    EXPECT_EQ(got[0],
              "cancel ERROR: HTTP 500 Internal Server Error: bad request /capi/v1/futures/order/cancel "
              "token *** device ***");
    EXPECT_TRUE(got[1].starts_with("BTC-USDT закрыть SHORT: ERROR ")) << got[1];
    for (const std::string& l : got) {
        EXPECT_EQ(l.find("TOK123"), std::string::npos) << l;
        EXPECT_EQ(l.find("DEV456"), std::string::npos) << l;
    }
}

}  // namespace
}  // namespace dudovevo
