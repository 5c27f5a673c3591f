/*
 * Checks what handle_private_message does with one raw message from a venue's private stream: the
 * text it returns to send back, the lines it adds to the log, the refresh flag it raises and the
 * bool it sets once the status line is out. The table holds the expected outcome by venue, and the
 * first test runs each row against a new flag, log and bool. The second test carries the same
 * three through several calls, because the status line depends on what earlier calls left in the
 * bool.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_home.hpp"
#include "trading/venue_private_stream.hpp"

namespace dudovevo {
namespace {

using V = VenueId;

// The log lines without their "[HH:MM:SS] " stamp.
std::vector<std::string> texts_of(const LogBuffer& log) {
    std::vector<std::string> out;
    // The stamp takes 11 characters: two brackets, eight for the time and one space. substr throws
    // std::out_of_range for a line shorter than that, and a longer line without a stamp would lose
    // its first 11 characters and fail the comparison.
    for (const std::string& line : log.lines()) out.push_back(line.substr(11));
    return out;
}

// One message and its expected outcome. A reply of std::nullopt means that nothing is sent back,
// and log is the full list of lines, so an empty list asserts silence. refresh is also the
// expected value of the logged bool.
struct MessageCase {
    VenueId venue;
    const char* text;
    std::optional<std::string> reply;
    std::vector<std::string> log;
    bool refresh;
};

// Several rows form near pairs that show where a rule stops. OKX answers "Ping" but not "ping"; an
// empty data array on Bitget's positions channel is an event, while null data on OKX's is not;
// Bitfinex counts "ou" after a leading 0, but neither "hb" there nor "ou" after a 1. A heartbeat
// with id 42 gets 42 back, and one without an id gets null. A refusal writes a log line yet leaves
// refresh false.
const MessageCase kMessages[] = {
    // Heartbeats.
    {V::BingxSwap, "Ping", "Pong", {}, false},
    {V::OkxSwap, "Ping", "Pong", {}, false},
    {V::OkxSwap, "ping", std::nullopt, {}, false},
    {V::WeexUsdt, R"({"type":"ping"})", R"({"id":1,"method":"PONG"})", {}, false},
    {V::CdcPerp,
     R"({"id":42,"method":"public/heartbeat"})",
     R"({"id":42,"method":"public/respond-heartbeat"})",
     {},
     false},
    {V::CdcPerp,
     R"({"method":"public/heartbeat"})",
     R"({"id":null,"method":"public/respond-heartbeat"})",
     {},
     false},
    // Account events.
    {V::OkxSwap, R"({"event":"subscribe","arg":{"channel":"orders"}})", std::nullopt, {}, false},
    {V::OkxSwap,
     R"({"arg":{"channel":"orders"},"data":[{}]})",
     std::nullopt,
     {"OKX: события аккаунта идут"},
     true},
    {V::OkxSwap, R"({"arg":{"channel":"positions"},"data":null})", std::nullopt, {}, false},
    {V::BitgetUsdt,
     R"({"arg":{"channel":"positions"},"data":[]})",
     std::nullopt,
     {"Bitget: события аккаунта идут"},
     true},
    {V::BlofinUsdt, R"({"arg":{"channel":"tickers"},"data":[]})", std::nullopt, {}, false},
    {V::GateUsdt,
     R"({"event":"update","channel":"futures.anything"})",
     std::nullopt,
     {"Gate: события аккаунта идут"},
     true},
    {V::GateUsdt, R"({"event":"subscribe","channel":"futures.orders"})", std::nullopt, {}, false},
    {V::BingxSwap, R"({"e":"ORDER_TRADE_UPDATE"})", std::nullopt, {"BingX: события аккаунта идут"}, true},
    {V::BinanceCoinm,
     R"({"e":"ACCOUNT_UPDATE"})",
     std::nullopt,
     {"Binance COIN-M: события аккаунта идут"},
     true},
    {V::BinanceCoinm, R"({"e":"listenKeyExpired"})", std::nullopt, {}, false},
    {V::BitunixUsdt, R"({"ch":"position"})", std::nullopt, {"Bitunix: события аккаунта идут"}, true},
    {V::CdcPerp,
     R"({"method":"subscribe","result":{"channel":"user.order"}})",
     std::nullopt,
     {"Crypto.com: события аккаунта идут"},
     true},
    {V::MexcUsdt,
     R"({"channel":"push.personal.order.deal"})",
     std::nullopt,
     {"MEXC: события аккаунта идут"},
     true},
    {V::MexcUsdt, R"({"channel":"push.personal.asset"})", std::nullopt, {}, false},
    {V::WeexUsdt, R"({"e":""})", std::nullopt, {"WEEX: события аккаунта идут"}, true},
    {V::WeexUsdt, R"({"e":5})", std::nullopt, {}, false},
    {V::Hyperliquid,
     R"({"channel":"userFills","data":{}})",
     std::nullopt,
     {"HyperLiquid: события аккаунта идут"},
     true},
    {V::BitfinexPerp, R"([0,"ou",[1]])", std::nullopt, {"Bitfinex: события аккаунта идут"}, true},
    {V::BitfinexPerp, R"([0,"hb"])", std::nullopt, {}, false},
    {V::BitfinexPerp, R"([1,"ou",[1]])", std::nullopt, {}, false},
    {V::KucoinUsdt,
     R"({"type":"message","topic":"/contractMarket/tradeOrders"})",
     std::nullopt,
     {"KuCoin: события аккаунта идут"},
     true},
    {V::KucoinUsdt, R"({"type":"welcome"})", std::nullopt, {}, false},
    // The venues' refusals.
    {V::OkxSwap,
     R"({"event":"error","msg":"bad sign","code":"60007"})",
     std::nullopt,
     {"OKX: поток событий: bad sign"},
     false},
    {V::BitgetUsdt,
     R"({"event":"login","code":30005,"msg":"no"})",
     std::nullopt,
     {"Bitget: поток событий: no"},
     false},
    {V::BitgetUsdt, R"({"event":"login","code":"0","msg":"ok"})", std::nullopt, {}, false},
    {V::CdcPerp,
     R"({"id":1,"code":40101,"message":"auth failed"})",
     std::nullopt,
     {"Crypto.com: поток событий: 40101: auth failed"},
     false},
    {V::CdcPerp, R"({"id":1,"code":0})", std::nullopt, {}, false},
    {V::MexcUsdt, R"({"channel":"rs.login","data":"success"})", std::nullopt, {}, false},
    {V::MexcUsdt,
     R"({"channel":"rs.login","data":"invalid key"})",
     std::nullopt,
     {"MEXC: поток событий: invalid key"},
     false},
    {V::MexcUsdt,
     R"({"channel":"rs.error","data":"sig"})",
     std::nullopt,
     {"MEXC: поток событий: sig"},
     false},
    {V::BitfinexPerp,
     R"({"event":"auth","status":"FAILED","msg":"apikey: invalid"})",
     std::nullopt,
     {"Bitfinex: поток событий: apikey: invalid"},
     false},
    {V::BitfinexPerp, R"({"event":"auth","status":"OK"})", std::nullopt, {}, false},
    {V::GateUsdt, "not json", std::nullopt, {}, false},
};

class HandlePrivateMessageTest : public TempHomeTest {};

TEST_F(HandlePrivateMessageTest, RepliesLogsAndAsksForARefreshByVenue) {
    for (const MessageCase& c : kMessages) {
        SCOPED_TRACE(std::string(stored_id(c.venue)) + " " + c.text);
        // A new flag, log and bool for each row keep an earlier event from hiding that a later row
        // raised or wrote nothing.
        RefreshFlag flag{false};
        auto log = std::make_shared<LogBuffer>();
        bool logged = false;
        // The optionals are compared whole, so a row that expects std::nullopt fails even if an
        // empty string comes back.
        EXPECT_EQ(handle_private_message(c.venue, c.text, flag, log, logged), c.reply);
        EXPECT_EQ(texts_of(*log), c.log);
        EXPECT_EQ(flag.load(), c.refresh);
        // A refusal also writes to the log but must not set the bool, or the status line of a
        // later account event would be held back. So the bool is compared with refresh and not
        // with whether the log is empty.
        EXPECT_EQ(logged, c.refresh);
    }
}

TEST_F(HandlePrivateMessageTest, TheStatusLineIsWrittenOnceWhileEveryEventAsksAgain) {
    RefreshFlag flag{false};
    auto log = std::make_shared<LogBuffer>();
    bool logged = false;
    const std::string push = R"({"arg":{"channel":"orders"},"data":[{}]})";
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(handle_private_message(V::OkxSwap, push, flag, log, logged));
        // Taken between the pushes, so a request is looked for after each of the three and not
        // just once at the end.
        EXPECT_TRUE(take_refresh_request(flag));
    }
    EXPECT_EQ(texts_of(*log), std::vector<std::string>{"OKX: события аккаунта идут"});
    // The flag outlives the runs: a new run with it set writes nothing more.
    EXPECT_FALSE(handle_private_message(V::OkxSwap, push, flag, log, logged));
    // Still one line after the fourth push, which ran with the bool set since the first.
    EXPECT_EQ(log->lines().size(), 1u);
}

}  // namespace
}  // namespace dudovevo
