/*
 * Checks that json_int64 goes by the kind of number the parser stored, not by its mathematical
 * value, and gives nullopt for everything else, a null pointer included.
 */
#include "core/json_int64.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <optional>
#include <string>

namespace dudovevo {
namespace {

TEST(JsonInt64, OnlyIntegersWithinSigned64BitsRead) {
    struct Case {
        const char* json;
        std::optional<std::int64_t> expected;
    };
    // 1.0 and 1e3 are whole in value, but Boost.JSON parses them as doubles. 9223372036854775808
    // does parse as an integer, but an unsigned one.
    const Case cases[] = {
        {"0", 0},
        {"-42", -42},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},  // one past the signed range
        {"18446744073709551615", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {R"("7")", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"[1]", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const boost::json::value v = boost::json::parse(c.json);
        EXPECT_EQ(json_int64(&v), c.expected);
    }
    EXPECT_EQ(json_int64(nullptr), std::nullopt);  // a missing member
}

}  // namespace
}  // namespace dudovevo
