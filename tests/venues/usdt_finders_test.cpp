/*
 * Checks the small finders that pick the USDT or margin entry out of a parsed balance list. Each
 * takes a pointer to an array and returns a pointer to the first entry that passes, or null when
 * none does or when the array pointer itself is null.
 */
#include "venues/usdt_finders.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <string>

namespace dudovevo {
namespace {

namespace json = boost::json;

using Finder = const json::value* (*)(const json::array*);

// The finders share one signature, so a plain function pointer lets one table cover them all.
struct FinderCase {
    const char* name;
    Finder find;
    const char* list;
    const char* found;  // compact JSON of the entry, or "none"
};

TEST(UsdtFinders, FirstPassingEntryOrNone) {
    // Names must match exactly, and entries of another shape are passed over. The margin finder
    // reads its entries by position, so the short ["margin"] is skipped and the object with a "0"
    // key is no match.
    const FinderCase cases[] = {
        {"currency: the first of two", find_usdt_by_currency,
         R"([{"currency":"BTC"},{"currency":"USDT","n":2},{"currency":"USDT","n":3}])",
         R"({"currency":"USDT","n":2})"},
        {"asset: lower case and padded do not match", find_usdt_by_asset,
         R"([{"asset":"usdt"},{"asset":" USDT"},{"asset":1},"USDT",{"asset":"USDT","n":4}])",
         R"({"asset":"USDT","n":4})"},
        {"ccy: none", find_usdt_by_ccy, R"([{"ccy":"USDC"},{"currency":"USDT"}])", "none"},
        {"ccy: empty", find_usdt_by_ccy, "[]", "none"},
        {"margin wallet after the exchange wallet", find_margin_ustf0,
         R"([["exchange","USTF0",1],["margin"],["margin","USTF0",2],["margin","USTF0",3]])",
         R"(["margin","USTF0",2])"},
        {"margin in another currency", find_margin_ustf0, R"([["margin","USD",2],{"0":"margin"}])", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept in a local because the found pointer refers to an entry and is read after the
        // search.
        const json::value list = json::parse(c.list);
        const json::value* found = c.find(&list.as_array());
        EXPECT_EQ(found == nullptr ? std::string("none") : json::serialize(*found), c.found);
    }
    EXPECT_EQ(find_usdt_by_currency(nullptr), nullptr);
    EXPECT_EQ(find_margin_ustf0(nullptr), nullptr);
}

}  // namespace
}  // namespace dudovevo
