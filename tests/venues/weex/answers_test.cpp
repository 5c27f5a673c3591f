/*
 * Checks the search for the first failed element in a Weex answer list, running a table of JSON
 * texts through it. Only an object whose success is the boolean false counts.
 */
#include "venues/weex/answers.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

namespace dudovevo {
namespace {

TEST(FindFailedElement, FirstObjectWhoseSuccessIsFalse) {
    struct Case {
        const char* list;    // nullptr: no list
        const char* failed;  // nullptr: none
    };
    // The string "false", the number 0, a missing success and a bare 7 are all passed over. A lone
    // object gives nothing even with success false, since it is not a list.
    const Case cases[] = {
        {R"([{"success":true},{"success":false,"errorMessage":"a"},{"success":false,"errorMessage":"b"}])",
         R"({"success":false,"errorMessage":"a"})"},
        {R"([{"success":"false"},{"success":0},{},7])", nullptr},
        {R"([{"success":true}])", nullptr},
        {R"([])", nullptr},
        {R"({"success":false})", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list ? c.list : "(none)");
        std::optional<boost::json::value> found;
        if (c.list == nullptr) {
            found = weex::find_failed_element(nullptr);
        } else {
            const auto list = boost::json::parse(c.list);
            found = weex::find_failed_element(&list);
        }
        if (c.failed == nullptr) {
            EXPECT_FALSE(found);
        } else {
            // The assertion must come before the dereference, as an empty optional has no value to
            // compare.
            ASSERT_TRUE(found);
            EXPECT_EQ(*found, boost::json::parse(c.failed));
        }
    }
}

}  // namespace
}  // namespace dudovevo
