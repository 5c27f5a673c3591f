/*
 * Runs small JSON replies through parse_json and collect_symbol_fields and compares the collected
 * texts with an expected list, including their order and repeats. A reply that is not an array
 * counts as one with no symbols, not as a failure.
 */
#include "venues/symbol_fields.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json.hpp"

namespace dudovevo {
namespace {

TEST(CollectSymbolFieldsTest, TakesEachElementsSymbolText) {
    struct Case {
        const char* reply;
        std::vector<std::string> symbols;
    };
    // Only an object standing directly in the array counts: a symbol inside a nested array is not
    // picked up, and "Symbol" with a capital is another key.
    const Case cases[] = {
        {R"([{"symbol":"BTCUSDT","qty":"1"},{"symbol":"ETHUSDT"},{"symbol":"BTCUSDT"}])",
         {"BTCUSDT", "ETHUSDT", "BTCUSDT"}},
        // Numbers as the JSON writer prints them; empty texts and other types are skipped.
        {R"([{"symbol":123},{"symbol":1.5},{"symbol":""},{"symbol":null},{"symbol":true},{"symbol":["X"]},
            {"symbol":{"name":"X"}},{"Symbol":"X"},{},"BTCUSDT",7,null,[{"symbol":"X"}],{"symbol":"SOLUSDT"}])",
         {"123", "1.5", "SOLUSDT"}},
        {"[]", {}},
        {R"({"symbol":"BTCUSDT"})", {}},
        {R"({"data":[{"symbol":"BTCUSDT"}]})", {}},
        {R"("BTCUSDT")", {}},
        {"null", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const auto reply = parse_json(c.reply);
        ASSERT_TRUE(reply) << reply.error().text;
        EXPECT_EQ(collect_symbol_fields(*reply), c.symbols);
    }
}

}  // namespace
}  // namespace dudovevo
