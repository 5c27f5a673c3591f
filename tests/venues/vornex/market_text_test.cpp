/*
 * Compares two ways of reading a Vornex stream text: parsing it into a JSON tree and applying
 * that, or handing the text straight to the stream reader. The tree path sets the expected answer
 * and book, and the reader must end with the same ones. One test starts both paths from equal
 * books for each variant of a message, so a difference points at a single text. The other feeds
 * the messages in turn to books that keep their state, so the order of the list matters there.
 */
#include "venues/vornex/market_text.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "venues/text_reader_check.hpp"
#include "venues/vornex/market.hpp"

namespace dudovevo {
namespace {

// Both paths get this same fixed time, so nothing derived from it can differ just because one path
// ran later than the other.
constexpr std::int64_t kNow = 1'700'000'000'500;

// What one path leaves behind: the answer to a ping, empty when there is none, and the book after
// the text.
struct Outcome {
    std::optional<std::string> pong;
    BookState book = text_reader_start_book();
};

// The feed's old steps: a text that is no JSON is dropped, a ping answered, the rest applied.
Outcome through_tree(std::string_view text, BookState book) {
    Outcome out{std::nullopt, std::move(book)};
    boost::system::error_code ec;
    // This overload reports bad JSON through the error code instead of throwing, which the cut and
    // altered texts need. On an error the book goes back as it came, with no answer.
    const boost::json::value value = boost::json::parse(text, ec);
    if (ec) return out;
    out.pong = vornex::pong(value);
    if (!out.pong) vornex::apply_message(value, out.book, kNow);
    return out;
}

// The reader comes by reference so that the caller can keep one for many texts; the book is a copy
// this call may change.
Outcome through_text(vornex::StreamReader& reader, std::string_view text, BookState book) {
    Outcome out{std::nullopt, std::move(book)};
    out.pong = vornex::apply_vornex_text(reader, text, out.book, kNow);
    return out;
}

const std::string_view kMessages[] = {
    // The usual shapes.
    R"({"topic":"diffMergedDepth","event":"sub","params":{"binary":true,"newDumpScale":"0.1"},"data":[{"b":[["99.5","1"],["98","2"],["99.5","3"]],"a":[["101","1"],["100.5","0"]]}],"f":true,"sendTime":1700000000000,"id":"diffMergedDepthBTC:real","code":"00000"})",
    R"({"topic":"diffMergedDepth","data":[{"b":[["98","0"],["97.5","4"]],"a":[["102","2"]]}],"f":false,"sendTime":1700000000100})",
    R"({"topic":"trade","data":[{"v":"11","p":"100.5","q":"2","t":1700000000000,"m":true},{"v":"12","p":"100","q":"1","t":1700000000001,"m":false},{"v":"9","p":"1","q":"1","t":1}],"sendTime":1700000000200})",
    R"({"topic":"markPrice","data":[{"price":"101.25","symbol":"BTC"},{"price":"1"}],"sendTime":1700000000300})",
    R"({"ping":1700000000000})",
    R"({"ping":{"a":[1,"x"]}})",
    // Odd shapes, read through the tree.
    R"({"topic":"diffMergedDepth","data":[],"f":true,"sendTime":5})",
    R"({"topic":"diffMergedDepth","data":[{}],"f":true})",
    R"({"topic":"diffMergedDepth","data":[7,{"b":[["1","1"]]}],"f":1,"params":null})",
    R"({"topic":"diffMergedDepth","data":[{"b":{"x":1},"a":[["100.5","1",3],["1"],[2,"1"],"x",["nan","1"]]}]})",
    R"({"topic":"diffMergedDepth","data":[{"b":[["99","1"]],"b":[["98","1"]]}]})",
    R"({"topic":"diffMergedDepth","data":[{"b":[["99","1"]]},{"b":[["98","1"]],"b":[]}]})",
    R"({"topic":"diffMergedDepth","data":[{"b":[["99","1"]]}],"data":[{}]})",
    R"({"top\u0069c":"diffMergedDepth","data":[{"\u0062":[["99","1"]]}]})",
    R"({"topic":"trade","data":[{"v":"+13","p":"1","q":"1","t":1},{"v":"18446744073709551615","p":"1","q":"1","t":2},{"v":"x","p":"1","q":"1","t":"3"},{"v":5,"p":1,"q":"1","t":4},{"p":"1","q":"1","t":5.0}]})",
    R"({"topic":"trade","data":[{"v":"14","p":"1","q":"1","t":9223372036854775808}]})",
    R"({"topic":"trade","data":[{"v":"14","p":"1","q":"1","t":-0}]})",
    R"({"topic":"trade","data":[{"v":"14","p":"1","q":"1","t":1,"m":"true"},{"v":"15","p":"1","q":"1","t":1,"m":null}]})",
    R"({"topic":"markPrice","data":[{"price":12}]})",
    R"({"topic":"markPrice","data":{"price":"12"}})",
    R"({"topic":"markPrice","data":[{"price":"12"}],"sendTime":"5"})",
    R"({"topic":"markPrice","data":[{"price":"12"}],"sendTime":1.5e3})",
    R"({"topic":"markPrice","data":[{"price":"12"}],"sendTime":5,"sendTime":6})",
    R"({"topic":"markPrice","data":[{"price":"12"}]} x)",
    R"({"topic":"markPrice","data":[{"price":"12"}]}  )",
    R"({"pong":1})",
    R"([1,2])",
    "",
    "{\"topic\":\"markPrice\",\"data\":[{\"price\":\"1\t\"}]}",
};

// Both paths on every message, from a fresh book and from one that has seen trades, on each cut short
// and with one byte changed at every place: the same book and the same answer.
TEST(VornexStreamText, LeavesWhatTheTreePathLeaves) {
    // One reader serves all variants, so anything a broken text left behind in it would show up in
    // a later comparison.
    vornex::StreamReader reader;
    for (const auto text : kMessages) {
        check_text_variants(text, [&](std::string_view variant) {
            // 12 is the highest v in the plain trade message (11, 12, 9), while odd ones carry 13,
            // 14 and 15, so the second start has ids on both sides of the last one seen.
            for (const std::uint64_t seen : {std::uint64_t{0}, std::uint64_t{12}}) {
                BookState start = text_reader_start_book();
                start.last_trade_seq = seen;
                const Outcome tree = through_tree(variant, start);
                const Outcome fast = through_text(reader, variant, start);
                EXPECT_EQ(fast.pong, tree.pong);
                expect_same_book(tree.book, fast.book);
            }
        });
    }
}

// The messages one after another on one book, through the shared book, as the feed reads them.
TEST(VornexStreamText, ASequenceOnTheSharedBookMatchesTheTree) {
    vornex::StreamReader reader;
    SharedBook shared;
    BookState tree;
    for (const auto text : kMessages) {
        SCOPED_TRACE(std::string(text));
        const auto pong = vornex::apply_vornex_text(reader, text, shared, kNow);
        boost::system::error_code ec;
        const boost::json::value value = boost::json::parse(text, ec);
        std::optional<std::string> expected;
        // A text that fails to parse must give no answer and leave the expected book as the
        // messages before it made it.
        if (!ec) {
            expected = vornex::pong(value);
            if (!expected) vornex::apply_message(value, tree, kNow);
        }
        EXPECT_EQ(pong, expected);
        expect_same_book(tree, shared.state);
    }
}

}  // namespace
}  // namespace dudovevo
