/*
 * Checks that two ways of applying a Binance message end in the same state: building a JSON tree
 * first, or reading straight from the text with a BinanceStreamReader. through_tree and
 * through_text each start from a fresh book and a copy of the given chain, and expect_same
 * compares what they leave. The tree result is the reference, so no expected values are written
 * out. The test feeds both with fixed messages, then with shortened and altered forms of them.
 */
#include "venues/binance/market_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "venues/binance/market.hpp"

namespace dudovevo {
namespace {

// A fixed clock handed to both trade paths, so a value worked out from the time cannot differ by
// chance. It lies 377 past the E of the first trade message.
constexpr std::int64_t kNow = 1'700'000'000'500;

// What one message leaves behind, on either path.
struct Outcome {
    bool ok = true;
    std::string error;
    BinanceDepthChain chain;
    BookState book;
};

// Both sides start filled, with 1.0 on bids and 2.0 on asks, so changes to existing levels and a
// mix-up of the sides can show.
BookState start_book() {
    BookState book;
    for (const std::int64_t key : {9'800'000'000, 9'900'000'000, 10'000'000'000}) book.bids.set(key, 1.0);
    for (const std::int64_t key : {10'100'000'000, 10'200'000'000}) book.asks.set(key, 2.0);
    return book;
}

Outcome through_tree(std::string_view text, bool depth, const BinanceFeedConfig& config,
                     const BinanceDepthChain& chain) {
    Outcome out{true, "", chain, start_book()};
    const auto message = parse_json(text);
    // A text that does not parse leaves the starting chain and book. The text path is held to the
    // same, even when the fault comes after a complete object, as in the message with a stray x at
    // its end.
    if (!message) return {false, message.error().text, chain, start_book()};
    if (depth) {
        const auto applied =
            apply_binance_depth_message(*message, out.chain, config, "BTCUSD_PERP", out.book);
        if (!applied) {
            out.ok = false;
            out.error = applied.error().text;
        }
    } else {
        // No result is read here, so a trade text counts as ok once it parses, whatever its fields
        // hold.
        apply_binance_trade_message(*message, config, "BTCUSD_PERP", out.book, kNow);
    }
    return out;
}

// The reader comes from the caller and is reused for every message, so anything it carried over
// from an earlier text, even a broken one, would show up as a difference here.
Outcome through_text(BinanceStreamReader& reader, std::string_view text, bool depth,
                     const BinanceFeedConfig& config, const BinanceDepthChain& chain) {
    Outcome out{true, "", chain, start_book()};
    const auto applied =
        depth ? apply_binance_depth_text(reader, text, out.chain, config, "BTCUSD_PERP", out.book)
              : apply_binance_trade_text(reader, text, config, "BTCUSD_PERP", out.book, kNow);
    if (!applied) {
        out.ok = false;
        out.error = applied.error().text;
    }
    return out;
}

std::vector<std::pair<std::int64_t, std::uint64_t>> bits_of(const BookSide& side) {
    std::vector<std::pair<std::int64_t, std::uint64_t>> out;
    for (const auto& l : side) out.emplace_back(l.key, std::bit_cast<std::uint64_t>(l.size));
    return out;
}

void expect_same(const Outcome& tree, const Outcome& text) {
    EXPECT_EQ(text.ok, tree.ok);
    EXPECT_EQ(text.error, tree.error);
    EXPECT_EQ(text.chain.snapshot_id, tree.chain.snapshot_id);
    EXPECT_EQ(text.chain.synced, tree.chain.synced);
    EXPECT_EQ(text.chain.last_final_id, tree.chain.last_final_id);
    EXPECT_EQ(bits_of(text.book.bids), bits_of(tree.book.bids));
    EXPECT_EQ(bits_of(text.book.asks), bits_of(tree.book.asks));
    EXPECT_EQ(text.book.mark_price, tree.book.mark_price);
    EXPECT_EQ(text.book.latency_ms, tree.book.latency_ms);
    // Fatal, because the loop below indexes both lists by the length of the tree's list.
    ASSERT_EQ(text.book.trades.size(), tree.book.trades.size());
    for (std::size_t i = 0; i < tree.book.trades.size(); ++i) {
        EXPECT_EQ(text.book.trades[i].time_ms, tree.book.trades[i].time_ms);
        EXPECT_EQ(text.book.trades[i].price, tree.book.trades[i].price);
        EXPECT_EQ(text.book.trades[i].size, tree.book.trades[i].size);
        EXPECT_EQ(text.book.trades[i].is_buy, tree.book.trades[i].is_buy);
    }
}

const std::string_view kDepthMessages[] = {
    R"({"stream":"btcusdt@depth@100ms","data":{"e":"depthUpdate","E":1700000000123,"T":1700000000120,"s":"BTCUSDT","U":101,"u":105,"pu":100,"b":[["100.10","1.500"],["99.90","0"],["100.10","2.000"],["98","0"]],"a":[["101.00","0"],["100.20","0.001"]]}})",
    R"({"data":{"e":"depthUpdate","E":1,"s":"BTCUSDT","U":106,"u":108,"b":[["98.00000000","3.00000000"]],"a":[]}})",
    R"({"data":{"e":"depthUpdate","U":99,"u":110,"pu":105,"b":[["50000.1","5"],["0","5"]],"a":[["1e2","3"],["nan","1"],["inf","1"],["+101","2"],["-1","1"],["1.","2"],[".5","2"]]}})",
    R"({"data":{"e":"depthUpdate","\u0055":101,"u":105,"pu":100,"b":[["1\u002e5","2"]],"a":[],"b":[["2","3"]]}})",
    R"({"data":{"e":"depthUpdate","U":101,"u":105,"pu":100,"b":[["100","1",7],["101"],[102,"1"],{"p":"1"}],"a":[]}})",
    R"({"data":{"e":"depthUpdate","U":"101","u":105.0,"pu":-1,"b":[],"a":[["100.5","1"]]}})",
    R"({"data":{"e":"depthUpdate","U":18446744073709551615,"u":18446744073709551616,"b":[["1","1"]]}})",
    R"({"data":{"e":"depthUpdate","U":101,"u":105,"pu":100,"b":[["100","2"]],"a":[]},"data":{"e":"x"}})",
    R"({"data":{"e":"aggTrade","U":101,"u":105,"pu":100,"b":[["100","2"]]}})",
    R"({"data":[1,2]})",
    R"({"stream":"x"})",
    R"([1,2,3])",
    R"({"data":{"e":"depthUpdate","U":101,"u":105,"pu":100,"b":[["100","2"]],"a":[]}} x)",
    R"({"data":{"e":"depthUpdate","U":101,"u":105,"pu":100,"b":[["100","2"]],"a":[]}}   )",
    "",
    "{\"data\":{\"e\":\"depthUpdate\",\"U\":101,\"u\":105,\"b\":[[\"10\t0\",\"2\"]]}}",
};

// The odd ones vary the type or range of a field: E one past the signed 64-bit maximum, a negative
// or fractional T, m as 1 or null, p as a number, as zero or given twice.
const std::string_view kTradeMessages[] = {
    R"({"stream":"btcusdt@aggTrade","data":{"e":"aggTrade","E":1700000000123,"a":5933014,"s":"BTCUSDT","p":"42000.10","q":"0.015","f":100,"l":105,"T":1700000000100,"m":true}})",
    R"({"data":{"e":"aggTrade","E":1700000000123,"p":"42000.10","q":"0.015","T":1700000000100,"m":false}})",
    R"({"data":{"e":"markPriceUpdate","E":1700000000000,"s":"BTCUSDT","p":"42001.23456789","P":"42000.5","i":"42000.1","r":"0.00010000","T":1700000028800000}})",
    R"({"data":{"e":"aggTrade","E":9223372036854775808,"p":"1.5","q":"2","T":-5,"m":1}})",
    R"({"data":{"e":"aggTrade","E":"1","p":1.5,"q":"2","T":5,"m":null}})",
    R"({"data":{"e":"aggTrade","p":"0","q":"2","T":5}})",
    R"({"data":{"e":"markPriceUpdate","p":"nan"}})",
    R"({"data":{"e":"aggTrade","p":"2","q":"3","T":5,"p":"4"}})",
    R"({"data":{"e":"aggTrade","p":"2","q":"3","T":5.5}})",
    R"({"data":{"e":5,"p":"2"}})",
    R"({"data":{"e":"aggTrade","p":"2","q":"3","T":5,"x":[1]}})",
    R"({"data":{"e":"aggTrade","p":"2","q":"3","T":5}},)",
};

// The values meet the ids in the depth messages: 100 comes just before U 101 and equals pu 100,
// while 105 equals the pu of the third message.
const BinanceDepthChain kChains[] = {{100, false, 0}, {100, true, 105}, {0, false, 0}};

// Both paths on every message, every venue row and chain, and on each message cut short and with one
// byte changed at every place: whatever the text, the same book, chain and error.
TEST(BinanceStreamText, LeavesWhatTheTreePathLeaves) {
    BinanceStreamReader reader;
    const auto configs = binance_feed_configs();
    const auto check = [&](std::string_view text, bool depth, std::size_t variant) {
        // The config turns fastest. With 4 configs and 3 chains, variant 6 takes config 6 % 4 = 2
        // and chain 6 / 4 % 3 = 1; the remainders let the variant grow past 12.
        const auto& config = configs[variant % configs.size()];
        const auto& chain = kChains[variant / configs.size() % std::size(kChains)];
        expect_same(through_tree(text, depth, config, chain),
                    through_text(reader, text, depth, config, chain));
    };
    const auto check_all = [&](std::string_view base, bool depth) {
        SCOPED_TRACE(std::string(base));
        const std::size_t variants = configs.size() * std::size(kChains);
        // HasFailure stays true for the rest of the test, so the first difference ends the work
        // here and for all later messages instead of flooding the log.
        for (std::size_t v = 0; v < variants && !HasFailure(); ++v) check(base, depth, v);
        // The variants take turns over the cut and changed texts.
        std::size_t turn = 0;
        // Cuts run from 0 bytes to one short of the whole, since the whole text was checked above.
        // An empty base skips this loop and the next.
        for (std::size_t cut = 0; cut < base.size() && !HasFailure(); ++cut)
            check(base.substr(0, cut), depth, turn++);
        for (std::size_t at = 0; at < base.size() && !HasFailure(); ++at) {
            // Ten characters that matter to JSON structure, strings and numbers. The 7 bytes of
            // [1,2,3] thus give 12 + 7 + 7 * 10 = 89 checks.
            for (const char c : std::string_view("0.\"]}, e-\\")) {
                std::string changed(base);
                changed[at] = c;
                SCOPED_TRACE(changed);
                check(changed, depth, turn++);
                if (HasFailure()) return;
            }
        }
    };
    for (const auto text : kDepthMessages) check_all(text, true);
    for (const auto text : kTradeMessages) check_all(text, false);
}

}  // namespace
}  // namespace dudovevo
