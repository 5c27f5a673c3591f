#include "core/json_pretty.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/json.hpp"

namespace dudovevo {
namespace {

TEST(JsonPretty, Layout) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"null", "null"},
        {"[]", "[]"},
        {"{}", "{}"},
        {R"("a\"b\n\u0001ы")", R"("a\"b\n\u0001ы")"},
        // Numbers as the compact writer prints them: integers whole, floats in the shortest form.
        {"[1,-3,18446744073709551615,0.1,100.0,1e-7,true]",
         "[\n  1,\n  -3,\n  18446744073709551615,\n  0.1,\n  100,\n  1e-7,\n  true\n]"},
        // Keys in byte order: upper case before lower case, multi-byte UTF-8 last.
        {R"({"b":1,"a":2,"B":3,"я":4})", "{\n  \"B\": 3,\n  \"a\": 2,\n  \"b\": 1,\n  \"я\": 4\n}"},
        {R"({"list":[[],{}],"obj":{"z":[1],"y":null}})",
         "{\n"
         "  \"list\": [\n"
         "    [],\n"
         "    {}\n"
         "  ],\n"
         "  \"obj\": {\n"
         "    \"y\": null,\n"
         "    \"z\": [\n"
         "      1\n"
         "    ]\n"
         "  }\n"
         "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        auto v = parse_json(c.input);
        ASSERT_TRUE(v) << v.error().text;
        const std::string text = write_json_pretty(*v);
        EXPECT_EQ(text, c.expected);
        auto back = parse_json(text);
        ASSERT_TRUE(back) << back.error().text;
        EXPECT_EQ(write_json_sorted(*back), write_json_sorted(*v));
    }
}

}  // namespace
}  // namespace dudovevo
