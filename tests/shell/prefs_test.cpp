/*
 * Checks the stored preferences first as text and then as a file in a temporary home. The text
 * tests pin the exact JSON and the rule that a member of the wrong type falls back to its default,
 * while text that is not a JSON object is refused as a whole. The file tests save and load through
 * the same data folder, and a failed load has to leave the file untouched.
 */
#include "shell/prefs.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/file_io.hpp"
#include "support/temp_home.hpp"

namespace dudovevo {
namespace {

TEST(PrefsJson, WritesEveryMemberCompactAndSorted) {
    EXPECT_EQ(prefs_json(Prefs{}), R"({"halloween":false,"one_way_mode":false,"shabbat":false})");
    EXPECT_EQ(prefs_json(Prefs{.shabbat = true, .halloween = false, .one_way_mode = true}),
              R"({"halloween":false,"one_way_mode":true,"shabbat":true})");
}

TEST(ParsePrefs, MembersThatAreNotBooleansKeepTheirDefaults) {
    struct Case {
        const char* text;
        Prefs prefs;
    };
    const Case cases[] = {
        {"{}", Prefs{}},
        {R"({"shabbat":true})", Prefs{.shabbat = true}},
        {R"({"halloween":true,"one_way_mode":true,"other":1})",
         Prefs{.halloween = true, .one_way_mode = true}},
        {R"({"shabbat":"true","halloween":1,"one_way_mode":null})", Prefs{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto prefs = parse_prefs(c.text);
        ASSERT_TRUE(prefs);
        EXPECT_EQ(*prefs, c.prefs);
    }
}

TEST(ParsePrefs, RefusesWhatIsNotAnObject) {
    // The last text breaks off inside a literal. A syntax error refuses everything, where a wrong
    // member type would cost only that member.
    for (const char* text : {"", "true", "[]", "{\"shabbat\":tru"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse_prefs(text));
    }
}

class PrefsFileTest : public TempHomeTest {};

TEST_F(PrefsFileTest, SavedPrefsLoadBackEqual) {
    const Prefs prefs{.shabbat = true, .halloween = true, .one_way_mode = false};
    ASSERT_TRUE(save_prefs(prefs));
    EXPECT_EQ(load_prefs(), prefs);
}

TEST_F(PrefsFileTest, MissingOrBrokenFileGivesTheDefaultsAndStaysAsItWas) {
    EXPECT_EQ(load_prefs(), Prefs{});
    const auto file = temp_home().data_folder() / "prefs.json";
    // This write has to succeed, or the second load would only repeat the missing-file case.
    ASSERT_TRUE(write_file_atomic(file, "{\"shabbat\": tr"));
    EXPECT_EQ(load_prefs(), Prefs{});
    EXPECT_EQ(read_file(file), std::string("{\"shabbat\": tr"));
}

}  // namespace
}  // namespace dudovevo
