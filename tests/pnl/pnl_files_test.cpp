/*
 * Checks the two small files kept in the data folder: finrez.json with settings per connection,
 * and trades_reset with a single moment. Pure parse and format functions are tested on text alone,
 * while the save and load functions run in a temporary home. Reading is lenient, falling back to
 * defaults or 0 for what it can't use, and a failed save writes a line to the log instead of
 * throwing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/file_io.hpp"
#include "pnl/finrez_file.hpp"
#include "pnl/trades_reset.hpp"
#include "support/temp_home.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;

class PnlFilesTest : public TempHomeTest {
  protected:
    std::shared_ptr<LogBuffer> log = std::make_shared<LogBuffer>();

    // A plain file where the data folder should be: nothing can be created inside it, even as root.
    void block_data_folder() {
        // Creates the parent alone, so that the data folder's own path is still free to be taken
        // by a plain file.
        fs::create_directories(temp_home().data_folder().parent_path());
        std::ofstream(temp_home().data_folder()) << "x";
    }
};

// Names are ordered as text, so "10" comes before "2" although the map holds 2 first. The coins in
// hidden keep their given order, with USDT ahead of BTC.
TEST_F(PnlFilesTest, FinrezJsonIsSortedAsTextWithTwoSpacesAndNoFinalNewline) {
    FinrezSettingsMap settings;
    settings[2] = FinrezSettings{{}, 0, 0};
    settings[10] = FinrezSettings{{"USDT", "BTC"}, 1700000000000, 1699990000000};
    const std::string expected =
        "{\n"
        "  \"10\": {\n"
        "    \"hidden\": [\n"
        "      \"USDT\",\n"
        "      \"BTC\"\n"
        "    ],\n"
        "    \"prev_reset_ms\": 1699990000000,\n"
        "    \"reset_ms\": 1700000000000\n"
        "  },\n"
        "  \"2\": {\n"
        "    \"hidden\": [],\n"
        "    \"prev_reset_ms\": 0,\n"
        "    \"reset_ms\": 0\n"
        "  }\n"
        "}";
    EXPECT_EQ(finrez_settings_json(settings), expected);
    EXPECT_EQ(finrez_settings_json({}), "{}");
    EXPECT_EQ(parse_finrez_settings(expected), settings);
}

TEST_F(PnlFilesTest, FinrezJsonReadingTakesWhatItCanAndDefaultsTheRest) {
    struct Case {
        const char* name;
        const char* text;
        FinrezSettingsMap expected;
    };
    // A bad name drops its entry, but a bad value keeps the entry with defaults. Both "7" and "+7"
    // mean connection 7; "+" sorts before "7", so "7" is applied last and its 1 wins wherever it
    // stands in the text. 4294967296 is 2^32, one past the largest 32-bit id. Moments must be JSON
    // integers within the signed 64-bit range, so 1.7e12 and the string "5" become 0.
    const Case cases[] = {
        {"leading zero", R"({"01":{"reset_ms":5}})", {{1, {{}, 5, 0}}}},
        {"plus sign", R"({"+3":{"reset_ms":5}})", {{3, {{}, 5, 0}}}},
        {"later name in text order wins", R"({"7":{"reset_ms":1},"+7":{"reset_ms":2}})", {{7, {{}, 1, 0}}}},
        {"negative, fraction, overflowing names skipped", R"({"-1":{},"1.5":{},"4294967296":{},"":{}})", {}},
        {"fraction-form moment", R"({"4":{"reset_ms":1.7e12,"prev_reset_ms":"5"}})", {{4, {}}}},
        {"moment above the signed range", R"({"4":{"reset_ms":18446744073709551615}})", {{4, {}}}},
        {"largest signed moment",
         R"({"4":{"reset_ms":9223372036854775807}})",
         {{4, {{}, 9223372036854775807, 0}}}},
        {"only the string coins", R"({"5":{"hidden":["USDT",5,null]}})", {{5, {{"USDT"}, 0, 0}}}},
        {"hidden not a list", R"({"5":{"hidden":"USDT"}})", {{5, {}}}},
        {"list value gives defaults", R"({"6":[1,2]})", {{6, {}}}},
        {"not an object", R"([1])", {}},
        {"not JSON", "{", {}},
        {"empty text", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_finrez_settings(c.text), c.expected);
    }
}

TEST_F(PnlFilesTest, FinrezJsonRoundTripsThroughTheDataFolder) {
    // A file that doesn't exist yet loads as no settings and logs nothing.
    EXPECT_TRUE(load_finrez_settings().empty());
    FinrezSettingsMap settings{{3, {{"USDT"}, 20, 10}}};
    save_finrez_settings(settings, log);
    const auto file = temp_home().data_folder() / "finrez.json";
    const auto text = read_file(file);
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->back(), '\n');
    EXPECT_EQ(load_finrez_settings(), settings);
    EXPECT_TRUE(log->lines().empty());
}

TEST_F(PnlFilesTest, UnwritableDataFolderLogsOneLineAndKeepsMemory) {
    block_data_folder();
    const fs::path finrez = temp_home().data_folder() / "finrez.json";
    const fs::path reset = temp_home().data_folder() / "trades_reset";
    FinrezSettingsMap settings{{3, {{"USDT"}, 20, 10}}};
    const FinrezSettingsMap before = settings;
    // Both saves fail here, and each must return normally with one log line naming its own file.
    // The lines are checked in the order of the calls.
    save_finrez_settings(finrez, settings, log);
    save_trades_reset(reset, 1700000000000, log);
    EXPECT_EQ(settings, before);
    const auto lines = log->lines();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_NE(lines[0].find("finrez.json ERROR: "), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("trades_reset ERROR: "), std::string::npos) << lines[1];
}

TEST_F(PnlFilesTest, TradesResetReading) {
    struct Case {
        const char* text;
        std::int64_t expected;
    };
    // Whitespace around the number is ignored and one sign is allowed. The rest must be digits to
    // the end, so "12a" gives 0 and not 12. A number past the signed 64-bit range also gives 0 and
    // is not clamped to the largest value.
    const Case cases[] = {
        {"1709298300000\n", 1709298300000},
        {"  -42 ", -42},
        {"+7", 7},
        {"+-7", 0},
        {"abc", 0},
        {"12a", 0},
        {"", 0},
        {"\n", 0},
        {"12345678901234567890", 0},
        {"9223372036854775807", 9223372036854775807},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_trades_reset(c.text), c.expected);
    }
}

TEST_F(PnlFilesTest, TradesResetIsWrittenAsBareDigits) {
    EXPECT_EQ(load_trades_reset(), 0);
    save_trades_reset(1709298300000, log);
    EXPECT_EQ(read_file(temp_home().data_folder() / "trades_reset"), "1709298300000");
    EXPECT_EQ(load_trades_reset(), 1709298300000);
    // A shorter text replaces a longer one, so digits left over from the earlier save would show
    // up here.
    save_trades_reset(-5, log);
    EXPECT_EQ(read_file(temp_home().data_folder() / "trades_reset"), "-5");
    EXPECT_TRUE(log->lines().empty());
}

}  // namespace
}  // namespace dudovevo
