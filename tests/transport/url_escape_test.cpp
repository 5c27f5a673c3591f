#include "transport/url_escape.hpp"

#include <gtest/gtest.h>

namespace dudovevo {
namespace {

TEST(UrlEscape, QueryAndPathText) {
    struct Case {
        const char* input;
        const char* query;
        const char* path;
    };
    const Case cases[] = {
        {"symbol=BTC-USDT&limit=5", "symbol=BTC-USDT&limit=5", "symbol=BTC-USDT&limit=5"},
        {"", "", ""},
        {"a b", "a%20b", "a%20b"},
        // '+' reads as a blank in a query, but is a plain character in a path.
        {"a+b", "a%2Bb", "a+b"},
        {"id=x#1", "id=x%231", "id=x%231"},
        {"%2B%zz%4", "%2B%25zz%254", "%2B%25zz%254"},
        {"\xc3\xa9", "%C3%A9", "%C3%A9"},
        {"t=2024-01-01T00:00:00", "t=2024-01-01T00:00:00", "t=2024-01-01T00:00:00"},
        {"a=[\"x\"]{|}\\^`<>", "a=%5B%22x%22%5D%7B%7C%7D%5C%5E%60%3C%3E",
         "a=%5B%22x%22%5D%7B%7C%7D%5C%5E%60%3C%3E"},
        {"/api/v1/order/BTC_USDT", "/api/v1/order/BTC_USDT", "/api/v1/order/BTC_USDT"},
        {"x\ty\x7f", "x%09y%7F", "x%09y%7F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(escape_query_text(c.input), c.query);
        EXPECT_EQ(escape_path_text(c.input), c.path);
        // Escaping what is already escaped changes nothing.
        EXPECT_EQ(escape_query_text(escape_query_text(c.input)), escape_query_text(c.input));
    }
}

TEST(EscapeUrlValue, OnlyUnreservedBytesStayRaw) {
    struct Case {
        const char* input;
        const char* escaped;
    };
    const Case cases[] = {
        {"BTCUSDT", "BTCUSDT"},
        {"BTC-USDT_SWAP.x~", "BTC-USDT_SWAP.x~"},
        {"", ""},
        {"BTC/KRW", "BTC%2FKRW"},
        {"a&limit=5", "a%26limit%3D5"},
        {"x@depth", "x%40depth"},
        // Already escaped text is escaped again: the value is taken as it was typed.
        {"%2F", "%252F"},
        {"a+b c", "a%2Bb%20c"},
        {"\xc3\xa9?#", "%C3%A9%3F%23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(escape_url_value(c.input), c.escaped);
    }
}

}  // namespace
}  // namespace dudovevo
