/*
 * Runs each sample message down two paths and demands the same end state. One path parses the text
 * into a JSON tree and applies that; the other hands the raw text to a StreamReader. The tree path
 * is the reference: its book, success flag and error text are what the reader has to reproduce.
 * One test repeats this on altered copies of each text with a new book every time, the other lets
 * the messages pile up on one book per path.
 */
#include "venues/bybit/market_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "venues/bybit/market.hpp"
#include "venues/text_reader_check.hpp"

namespace dudovevo {
namespace {

// Both paths are given this one fixed time, so a difference between two books can't come from the
// clock.
constexpr std::int64_t kNow = 1'700'000'000'500;

struct Outcome {
    bool ok = true;
    std::string error;
    // Each run gets its own start book from the same call, so neither path sees levels left by the
    // other or by an earlier variant.
    BookState book = text_reader_start_book();
};

// A parse failure returns before apply_message, so the book is still the start book. That sets a
// strict rule for the text path: when a message proves broken only near its end, nothing read
// before that point may show in its book.
Outcome through_tree(std::string_view text) {
    Outcome out;
    const auto message = parse_json(text);
    if (!message) {
        out.ok = false;
        out.error = message.error().text;
        return out;
    }
    bybit::apply_message(*message, out.book, kNow);
    return out;
}

// The reader comes in by reference and is reused for text after text, so anything a broken message
// left behind in it could surface as a mismatch on a later one.
Outcome through_text(bybit::StreamReader& reader, std::string_view text) {
    Outcome out;
    const auto applied = bybit::apply_bybit_text(reader, text, out.book, kNow);
    if (!applied) {
        out.ok = false;
        out.error = applied.error().text;
    }
    return out;
}

// Order matters to the sequence test, which applies the entries one after another. The first entry
// names the bid 99.5 twice, with 0.006 and then 2, so both paths must settle a repeated price
// alike.
const std::string_view kMessages[] = {
    // The usual shapes.
    R"({"topic":"orderbook.50.BTCUSDT","type":"snapshot","ts":1672304484978,"data":{"s":"BTCUSDT","b":[["99.5","0.006"],["98.25","0.1"],["99.5","2"]],"a":[["101","1.5"],["100.75","0"]],"u":18521288,"seq":7961638724},"cts":1672304484976})",
    R"({"topic":"orderbook.50.BTCUSDT","type":"delta","ts":1672304484978,"data":{"s":"BTCUSDT","b":[["98","0"],["99.75","3"]],"a":[["101","0"],["102.5","0.25"]],"u":18521289,"seq":7961638725},"cts":1672304484976})",
    R"({"topic":"orderbook.200.BTCUSDT","type":"delta","data":{"b":[["99","1"]],"a":[],"u":1}})",
    R"({"topic":"publicTrade.BTCUSDT","type":"snapshot","ts":1672304486868,"data":[{"T":1672304486865,"s":"BTCUSDT","S":"Buy","v":"0.001","p":"16578.50","L":"PlusTick","i":"20f43950-d8dd-5b31-9112-a178eb6023af","BT":false},{"T":1672304486866,"s":"BTCUSDT","S":"Sell","v":"0.5","p":"16578.00","L":"MinusTick","i":"x","BT":false}]})",
    R"({"topic":"tickers.BTCUSDT","type":"snapshot","data":{"symbol":"BTCUSDT","tickDirection":"PlusTick","price24hPcnt":"0.017103","lastPrice":"17216.00","markPrice":"17217.33","fundingRate":"-0.000212"},"cs":24987956059,"ts":1673272861686})",
    R"({"success":true,"ret_msg":"","conn_id":"3cd84cb1-4d06-4a05-930a-2efe5fc70f0f","req_id":"","op":"subscribe"})",
    R"({"req_id":"","op":"pong","args":["1672916271846"],"conn_id":"ce3dpomvha7dha97tvp0-2xh"})",
    // Odd shapes, read through the tree.
    R"({"topic":"orderbook.50.X","type":"delta","data":{"b":[["99","1"]],"a":[],"u":1.0}})",
    R"({"topic":"orderbook.50.X","type":"delta","data":{"b":[["99","1"]],"a":[],"u":"1"}})",
    R"({"topic":"orderbook.50.X","type":"delta","data":{"b":[["99","1"]],"a":[],"u":-0}})",
    R"({"topic":"orderbook.50.X","type":"delta","data":{"b":[["99","1"]],"u":99999999999999999999}})",
    R"({"topic":"orderbook.50.X","type":"delta","data":{"b":[["99","1"]],"b":[["97","1"]]}})",
    R"({"topic":"orderbook.50.X","data":{"b":[["99","1"]]},"data":{"a":[["97","1"]]},"type":"snapshot"})",
    R"({"\u0074opic":"orderbook.50.X","type":"snap\u0073hot","data":{"b":[["9\u0039","1"]]}})",
    R"({"data":{"a":[["100.5","1"],["101","0"]],"b":[["99","1",5],["98"],[97,"1"],"x",{"p":"1"},["nan","1"],["1e2","1"],["+96","2"],["-1","1"]]},"topic":"orderbook.1.X"})",
    R"({"topic":"orderbook.50.X","type":"snapshot","data":7})",
    R"({"topic":"orderbook.50.X","type":"snapshot","data":[1,{"T":5}]})",
    R"({"topic":"orderbook.50.X","type":"snapshot","data":{"b":{"x":1},"a":null}})",
    R"({"topic":"publicTrade.X","ts":"5","data":[{"T":"1","p":"1","v":"1"},{"T":2,"p":3,"v":null,"S":"Buy"},{"T":3.5},{"T":-4,"S":1},7,[1]]})",
    R"({"topic":"publicTrade.X","ts":9223372036854775808,"data":{"T":1}})",
    R"({"topic":"publicTrade.X","ts":1e3,"data":[{"T":1,"p":"1","v":"2","p":"3"}]})",
    R"({"topic":"publicTrade.X","ts":5,"data":[{"T":1,"x":{"a":[[[[[[[[[[1]]]]]]]]]]}}]})",
    R"({"topic":"tickers.X","data":{"markPrice":17217.33}})",
    R"({"topic":"tickers.X","data":{"markPrice":"inf"}})",
    R"({"topic":"tickers.X","data":[{"markPrice":"1"}]})",
    R"({"topic":5,"data":{"markPrice":"1"}})",
    R"({"topic":"tickers.X","data":{"markPrice":"1"}} x)",
    R"({"topic":"tickers.X","data":{"markPrice":"1"}}  )",
    R"([1,2])",
    "",
    "{\"topic\":\"tickers.X\",\"data\":{\"markPrice\":\"1\t\"}}",
};

// Both paths on every message, on each cut short and with one byte changed at every place: whatever
// the text, the same book and the same error.
TEST(BybitStreamText, LeavesWhatTheTreePathLeaves) {
    bybit::StreamReader reader;
    for (const auto text : kMessages) {
        check_text_variants(text, [&](std::string_view variant) {
            const Outcome tree = through_tree(variant);
            const Outcome fast = through_text(reader, variant);
            EXPECT_EQ(fast.ok, tree.ok);
            // On success both texts are empty, so this comparison needs no branch on ok.
            EXPECT_EQ(fast.error, tree.error);
            expect_same_book(tree.book, fast.book);
        });
    }
}

// A snapshot then deltas on one book, through the shared book, as the feed reads them.
TEST(BybitStreamText, ASequenceOnTheSharedBookMatchesTheTree) {
    bybit::StreamReader reader;
    SharedBook shared;
    BookState tree;
    for (const auto text : kMessages) {
        SCOPED_TRACE(std::string(text));
        const auto message = parse_json(text);
        const auto applied = bybit::apply_bybit_text(reader, text, shared, kNow);
        // Stops the test at once: if the paths disagreed on whether a text is valid, the two books
        // would have taken different messages and later comparisons would tell nothing.
        ASSERT_EQ(applied.has_value(), message.has_value());
        // A text that doesn't parse leaves the tree book as it was, so the shared book must also
        // keep exactly what the earlier messages made of it.
        if (message) bybit::apply_message(*message, tree, kNow);
        expect_same_book(tree, shared.state);
    }
}

}  // namespace
}  // namespace dudovevo
