/*
 * Tests the Vornex market feed: the subscription texts, the handling of incoming messages and the
 * answer to a ping. Messages are parsed from JSON text and go through apply_message into a
 * BookState, where depth changes the two sides, trades are recorded and checked by sequence
 * number, and the mark price and latency are set. merge_depth and pong are also called directly.
 * Many cases give a member the wrong JSON type, because such input has to be skipped without
 * disturbing what the book already holds. Cases that change a book start from a new one.
 */
#include "venues/vornex/market.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "market/book_state.hpp"

namespace dudovevo {
namespace {

using Levels = std::map<double, double>;

// Compared as exact text, so the order of members and the lack of blanks matter. The price step
// appears only in the depth subscription, and the markPrice id does not contain the symbol.
const std::vector<std::string> kSubscriptions = {
    R"({"event":"sub","id":"diffMergedDepthBTC-SWAP-USDT:real","limit":30,)"
    R"("params":{"binary":true,"newDumpScale":"0.1","reduceSerial":true},)"
    R"("symbol":"BTC-SWAP-USDT","topic":"diffMergedDepth"})",
    R"({"event":"sub","id":"trade.BTC-SWAP-USDT:real","limit":50,)"
    R"("params":{"binary":true,"reduceSerial":true},"symbol":"BTC-SWAP-USDT","topic":"trade"})",
    R"({"event":"sub","id":"markPrice:real","params":{"binary":true,"limit":1500,"reduceSerial":true},)"
    R"("symbol":"BTC-SWAP-USDT","topic":"markPrice"})",
};

// The time defaults to 0 because only the latency cases depend on it.
void apply_text(std::string_view text, BookState& book, std::int64_t now = 0) {
    vornex::apply_message(boost::json::parse(text), book, now);
}

void set_levels(BookSide& side, const Levels& levels) {
    for (const auto& [price, size] : levels) side.set(price_key(price), size);
}

// Turns a side back into prices for comparison. A key is the price times 1e8, so 10050000000 reads
// as 100.5. The map sorts by price, which makes the side's own order irrelevant.
Levels side_levels(const BookSide& side) {
    Levels out;
    for (const BookLevel& level : side) out[static_cast<double>(level.key) / 1e8] = level.size;
    return out;
}

std::string trade_text(std::string_view elements) {
    return R"({"topic":"trade","data":[)" + std::string(elements) + "]}";
}

TEST(VornexMarket, SubscriptionsCarryTheSymbolAndTheStepEscaped) {
    EXPECT_EQ(vornex::subscriptions("BTC-SWAP-USDT", "0.1"), kSubscriptions);
    // A quote in the symbol and a backslash in the step would break the JSON if they were pasted
    // in as they are. Parsing the result back shows that both arrive unchanged.
    const auto odd = vornex::subscriptions(R"(A"B)", R"(1\)");
    ASSERT_EQ(odd.size(), 3u);
    EXPECT_EQ(boost::json::parse(odd[0]).at("params").at("newDumpScale"), R"(1\)");
    EXPECT_EQ(boost::json::parse(odd[1]).at("id"), R"(trade.A"B:real)");
}

TEST(VornexMarket, DepthElementsMergeIntoTheSides) {
    struct Case {
        const char* name;
        std::string element;
        bool full;
        Levels bids;
        Levels asks;
    };
    // Each case starts from bids 99, 100 and 100.5 and the ask 101. A full element empties both
    // sides first, even when it names only one or none. An update changes only the prices it
    // lists: "100.5" with size "0" is removed, 99 goes from 2 to 7 and 100 stays. Price and size
    // must both be strings, so of the four entries in the JSON-number case only "98" is applied.
    const Case cases[] = {
        {"full replaces both sides", R"({"b":[["90","1"]],"a":[["110","2"]]})", true, {{90, 1}}, {{110, 2}}},
        {"full with an empty b leaves no bids", R"({"b":[],"a":[["110","2"]]})", true, {}, {{110, 2}}},
        {"full without lists empties both", R"({"b":null})", true, {}, {}},
        {"full with an empty element empties both", "{}", true, {}, {}},
        {"update removes on size 0 and keeps the rest",
         R"({"b":[["100.5","0"],["99","7"]],"a":[["102","1"]]})",
         false,
         {{99, 7}, {100, 1}},
         {{101, 3}, {102, 1}}},
        {"a price as a JSON number is skipped",
         R"({"b":[[100,"0"],["98","1"],["97"],["96",2]]})",
         false,
         {{98, 1}, {99, 2}, {100, 1}, {100.5, 4}},
         {{101, 3}}},
        {"a price listed twice keeps its last size",
         R"({"a":[["101","5"],["101","0"]]})",
         false,
         {{99, 2}, {100, 1}, {100.5, 4}},
         {}},
        {"b that is no list leaves the bids",
         R"({"b":"x","a":[["101","6"]]})",
         false,
         {{99, 2}, {100, 1}, {100.5, 4}},
         {{101, 6}}},
        {"an element that is no object changes nothing",
         R"([["1","1"]])",
         false,
         {{99, 2}, {100, 1}, {100.5, 4}},
         {{101, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BookSide bids;
        BookSide asks;
        set_levels(bids, {{99, 2}, {100, 1}, {100.5, 4}});
        set_levels(asks, {{101, 3}});
        vornex::merge_depth(bids, asks, boost::json::parse(c.element), c.full);
        EXPECT_EQ(side_levels(bids), c.bids);
        EXPECT_EQ(side_levels(asks), c.asks);
    }
}

TEST(VornexMarket, DepthMessagesAreFullByFlagOrByParams) {
    struct Case {
        const char* message;
        Levels bids;
    };
    // A message is full when f is the JSON value true or when params is present, even as null or
    // an empty object. Then the bid at 100 disappears; otherwise it stays next to 90. The string
    // "true" does not count as the flag. The last three cases have no usable element or a topic in
    // different case, and leave the book as it was even though f is true.
    const Case cases[] = {
        {R"({"topic":"diffMergedDepth","f":true,"data":[{"b":[["90","1"]]}]})", {{90, 1}}},
        {R"({"topic":"diffMergedDepth","f":false,"params":{},"data":[{"b":[["90","1"]]}]})", {{90, 1}}},
        {R"({"topic":"diffMergedDepth","params":null,"data":[{"b":[["90","1"]]}]})", {{90, 1}}},
        {R"({"topic":"diffMergedDepth","f":false,"data":[{"b":[["90","1"]]}]})", {{90, 1}, {100, 1}}},
        {R"({"topic":"diffMergedDepth","f":"true","data":[{"b":[["90","1"]]}]})", {{90, 1}, {100, 1}}},
        {R"({"topic":"diffMergedDepth","f":true,"data":[]})", {{100, 1}}},
        {R"({"topic":"diffMergedDepth","f":true,"data":{"b":[]}})", {{100, 1}}},
        {R"({"topic":"DiffMergedDepth","f":true,"data":[{"b":[]}]})", {{100, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        BookState book;
        // The bid at 100 is the marker: it survives an update and is gone after a full message.
        set_levels(book.bids, {{100, 1}});
        apply_text(c.message, book);
        EXPECT_EQ(side_levels(book.bids), c.bids);
    }
}

TEST(VornexMarket, TradesSkipRepeatsBySequence) {
    struct Case {
        const char* name;
        std::uint64_t last_seq_before;
        std::string message;
        std::vector<std::int64_t> recorded_times;
        std::uint64_t last_seq_after;
    };
    // A trade is a repeat when its sequence is not above the last one: after 17 and 18, a second
    // 17 is dropped. A sequence that is missing, zero, a JSON number or unreadable counts as none;
    // such a trade is recorded and the last sequence stays. 18446744073709551616 is one more than
    // 64 bits can hold and so is unreadable. An element skipped for a bad price, size or time must
    // not advance the sequence, or a later valid trade could be taken for a repeat.
    const Case cases[] = {
        {"17, 18, 17: the third is a repeat",
         0,
         trade_text(R"({"v":"17","p":"100","q":"1","t":1,"m":true},{"v":"18","p":"100","q":"1","t":2},)"
                    R"({"v":"17","p":"100","q":"1","t":3})"),
         {1, 2},
         18},
        {"no sequence is always recorded and leaves the last",
         18,
         trade_text(R"({"p":"100","q":"1","t":1},{"v":"0","p":"100","q":"1","t":2},)"
                    R"({"v":17,"p":"100","q":"1","t":3})"),
         {1, 2, 3},
         18},
        {"unreadable sequences count as none",
         18,
         trade_text(
             R"({"v":"-5","p":"100","q":"1","t":1},{"v":" 5","p":"100","q":"1","t":2},)"
             R"({"v":"18446744073709551616","p":"100","q":"1","t":3},{"v":"","p":"100","q":"1","t":4},)"
             R"({"v":"5x","p":"100","q":"1","t":5})"),
         {1, 2, 3, 4, 5},
         18},
        {"a leading plus is a sequence",
         18,
         trade_text(R"({"v":"+18","p":"100","q":"1","t":1},{"v":"+19","p":"100","q":"1","t":2})"),
         {2},
         19},
        {"the highest 64-bit sequence",
         18,
         trade_text(R"({"v":"18446744073709551615","p":"100","q":"1","t":1})"),
         {1},
         18446744073709551615u},
        {"unreadable fields skip the element and keep the last",
         10,
         trade_text(R"({"v":"11","p":100,"q":"1","t":1},{"v":"12","p":"100","q":"1","t":"2"},)"
                    R"({"v":"13","p":"100","t":3},{"v":"14","p":"100","q":"1","t":4.5})"),
         {},
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BookState book;
        // Set before the message is applied, as if earlier trades had already been seen.
        book.last_trade_seq = c.last_seq_before;
        apply_text(c.message, book);
        std::vector<std::int64_t> times;
        // The times serve as labels, since the trades in a case are otherwise alike. They show
        // which elements were kept and in what order.
        for (std::size_t i = 0; i < book.trades.size(); ++i) times.push_back(book.trades[i].time_ms);
        EXPECT_EQ(times, c.recorded_times);
        EXPECT_EQ(book.last_trade_seq, c.last_seq_after);
    }
}

TEST(VornexMarket, TradeSideComesFromTheBuyerFlag) {
    BookState book;
    apply_text(trade_text(R"({"p":"100.5","q":"2","t":1700000000000,"m":true},)"
                          R"({"p":"100","q":"1","t":1700000000001,"m":false},)"
                          R"({"p":"100","q":"1","t":1700000000002,"m":"true"})"),
               book);
    ASSERT_EQ(book.trades.size(), 3u);
    // The flag m set to true gives a buy. The third trade has the string "true", which is not a
    // JSON boolean, and is recorded with is_buy 0.
    EXPECT_EQ(book.trades[0].is_buy, 1);
    EXPECT_EQ(book.trades[0].price, 100.5);
    EXPECT_EQ(book.trades[0].size, 2);
    EXPECT_EQ(book.trades[1].is_buy, 0);
    EXPECT_EQ(book.trades[2].is_buy, 0);
}

TEST(VornexMarket, MarkPriceAndLatency) {
    BookState book;
    apply_text(R"({"topic":"markPrice","data":[{"price":12}]})", book);
    // The price here is a JSON number and is ignored, so the mark price stays unset.
    EXPECT_FALSE(book.mark_price.has_value());
    apply_text(R"({"topic":"markPrice","data":[{"price":"101.25"},{"price":"1"}]})", book);
    // Only the first element of the list is used; the "1" after it has no effect.
    EXPECT_EQ(book.mark_price, 101.25);

    struct Case {
        const char* message;
        std::optional<std::int64_t> latency;
    };
    // Latency is the current time less sendTime, so 1000 - 900 gives 100. It is taken whatever the
    // topic is, including an unknown one or none. sendTime must be a JSON integer, so "900" and
    // 900.0 set nothing, and neither does a message whose root is an array.
    const Case cases[] = {
        {R"({"topic":"markPrice","sendTime":900,"data":[]})", 100},
        {R"({"topic":"trade","sendTime":950,"data":[]})", 50},
        {R"({"sendTime":990})", 10},
        {R"({"topic":"nothing","sendTime":1000})", 0},
        {R"({"sendTime":"900"})", std::nullopt},
        {R"({"sendTime":900.0})", std::nullopt},
        {R"([{"sendTime":900}])", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A new book for each case keeps a latency from the previous one from hiding a value that
        // was not set.
        BookState fresh;
        apply_text(c.message, fresh, 1000);
        EXPECT_EQ(fresh.latency_ms, c.latency);
    }
}

TEST(VornexMarket, PingIsAnsweredWithTheSameValue) {
    struct Case {
        const char* message;
        std::optional<std::string> pong;
    };
    // The value is returned with its type, so 123 stays a number and "abc" a string. Members
    // inside an object come back in key order, so that reply is equal in value but not in text.
    // Without a ping member, or with an array as the root, there is no answer.
    const Case cases[] = {
        {R"({"ping":123})", R"({"pong":123})"},
        {R"({"ping":"abc","topic":"trade"})", R"({"pong":"abc"})"},
        {R"({"ping":{"b":1,"a":2}})", R"({"pong":{"a":2,"b":1}})"},
        {R"({"pong":123})", std::nullopt},
        {R"([{"ping":123}])", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(vornex::pong(boost::json::parse(c.message)), c.pong);
    }
}

}  // namespace
}  // namespace dudovevo
