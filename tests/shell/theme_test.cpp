/*
 * Checks colour themes from single colour texts up to the saved file. A colour is a number sign
 * and eight hex digits, and a theme holds two groups of named colours, one for the application and
 * one for the chart. Reading is forgiving inside a JSON object, where a bad entry gives way to the
 * default, and strict about the object itself. The file tests run in a temporary home and require
 * that a file which cannot be read is left as it was.
 */
#include "shell/theme.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/file_io.hpp"
#include "support/temp_home.hpp"

namespace dudovevo {
namespace {

TEST(ColourText, ReadsEightHexDigitsInEitherCase) {
    struct Case {
        const char* text;
        std::optional<Rgba> colour;
    };
    // The digits go in pairs, with opacity last: FF, 80, 00, CC become 255, 128, 0, 204. The row
    // with a space inside guards against number parsers that skip leading blanks and would read "
    // F" as 15.
    const Case cases[] = {
        {"#FF8000CC", Rgba{255, 128, 0, 204}},
        {"#ff8000cc", Rgba{255, 128, 0, 204}},
        {"#00000000", Rgba{0, 0, 0, 0}},
        {"#0a0B0c0D", Rgba{10, 11, 12, 13}},
        {"FF8000CC", std::nullopt},    // no number sign
        {"#FF8000", std::nullopt},     // no opacity
        {"#FF8000CC0", std::nullopt},  // one digit too many
        {"#FF8000CG", std::nullopt},
        {"# F8000CC", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_colour_text(c.text), c.colour);
    }
}

TEST(ColourText, PrintsUpperCaseAndReadsBack) {
    // The value 10 needs its leading zero and prints as 0A. Without the padding the text would be
    // too short to read back.
    const Rgba c{10, 171, 255, 0};
    EXPECT_EQ(colour_text(c), "#0AABFF00");
    EXPECT_EQ(parse_colour_text(colour_text(c)), c);
}

TEST(DefaultTheme, HasEveryApplicationKey) {
    const Theme& t = default_theme();
    for (std::string_view key : theme_app_keys()) {
        SCOPED_TRACE(std::string(key));
        EXPECT_TRUE(t.app.contains(key));
    }
    // Together with the loop above, equal sizes prove that the default has no keys beyond the
    // listed ones.
    EXPECT_EQ(t.app.size(), theme_app_keys().size());
    EXPECT_TRUE(t.chart.empty());
}

TEST(ThemeColour, FallsBackToTheDefaultThenToBlack) {
    Theme t;
    t.app["text"] = Rgba{1, 2, 3, 4};
    EXPECT_EQ(theme_colour(t, "text"), (Rgba{1, 2, 3, 4}));
    EXPECT_EQ(theme_colour(t, "grid"), default_theme().app.at("grid"));
    // The last resort is opaque black, so an unknown key still gives a visible colour.
    EXPECT_EQ(theme_colour(t, "no_such_key"), (Rgba{0, 0, 0, 255}));
}

TEST(ThemeJson, WritesNameAndBothGroupsWithSortedKeys) {
    Theme t;
    t.name = "mine";
    t.app["text"] = Rgba{255, 255, 255, 255};
    t.app["bg"] = Rgba{0, 0, 0, 255};
    t.chart["up"] = Rgba{0, 255, 0, 128};
    // Sorting applies to the outer members as well: the name comes last although it was set first.
    // The opacity 128 prints as 80.
    EXPECT_EQ(theme_json(t),
              "{\n"
              "  \"app\": {\n"
              "    \"bg\": \"#000000FF\",\n"
              "    \"text\": \"#FFFFFFFF\"\n"
              "  },\n"
              "  \"chart\": {\n"
              "    \"up\": \"#00FF0080\"\n"
              "  },\n"
              "  \"name\": \"mine\"\n"
              "}");
}

TEST(ParseTheme, OverlaysTheFileOnTheDefaults) {
    // The text "bad" and the number 7 are both unusable and leave the defaults in place, while the
    // unknown key "extra" holds a valid colour and is kept.
    auto t =
        parse_theme(R"({"name":"light","app":{"bg":"#FFFFFFFF","text":"bad","grid":7,"extra":"#01020304"},
                             "chart":{"up":"#00FF00FF"}})");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "light");
    EXPECT_EQ(t->app.at("bg"), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(t->app.at("text"), default_theme().app.at("text"));  // not a colour text
    EXPECT_EQ(t->app.at("grid"), default_theme().app.at("grid"));
    EXPECT_EQ(t->app.at("extra"), (Rgba{1, 2, 3, 4}));
    EXPECT_EQ(t->chart.at("up"), (Rgba{0, 255, 0, 255}));
}

TEST(ParseTheme, RefusesWhatIsNotAnObject) {
    for (const char* text : {"", "[]", "\"dark\"", "{\"name\":"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse_theme(text));
    }
}

class ThemeFileTest : public TempHomeTest {};

TEST_F(ThemeFileTest, SavedThemeLoadsBackEqual) {
    Theme t = default_theme();
    t.name = "custom";
    t.app["profit"] = Rgba{1, 200, 3, 255};
    t.chart["candle_up"] = Rgba{4, 5, 6, 7};
    ASSERT_TRUE(save_theme(t));
    EXPECT_EQ(load_theme(), t);
}

TEST_F(ThemeFileTest, MissingOrBrokenFileGivesTheDefaultAndStaysAsItWas) {
    EXPECT_EQ(load_theme(), default_theme());
    const auto file = temp_home().data_folder() / "theme.json";
    // The texts fail in different ways: cut-off JSON, valid JSON that is not an object, and bytes
    // that are not valid UTF-8.
    for (const char* broken : {"{\"app\": {", "[1,2]", "\xff\xfe"}) {
        SCOPED_TRACE(broken);
        ASSERT_TRUE(write_file_atomic(file, broken));
        EXPECT_EQ(load_theme(), default_theme());
        // Loading must not write the defaults over a broken file, or the user's own text would be
        // lost.
        EXPECT_EQ(read_file(file), std::string(broken));
    }
}

}  // namespace
}  // namespace dudovevo
