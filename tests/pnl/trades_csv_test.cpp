/*
 * Checks the CSV export of closed trades at three levels: the text of single fields, the complete
 * content, and files written below a temporary home directory. The last test passes such a file
 * through a real spreadsheet program, when one is installed, to see how the cells are understood.
 * Success and failure of an export are also followed through the shared log.
 */
#include "pnl/trades_csv.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/file_io.hpp"
#include "support/spreadsheet_sheet.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;

// The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding of the Cyrillic
// titles.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Fields are separated by semicolons because the comma serves as decimal sign in the numbers.
constexpr std::string_view kHeaderLine =
    "Подключение;Тикер;Направление;Объём;Объём в $;Цена откр.;Цена закр.;Процент;Чистая прибыль;Комиссия;"
    "Время открытия;Время закрытия\n";

// The figures agree with each other: 1.5 * 200 = 300 volume, a rise of 1 on 200 is 0.5 percent,
// and 1.5 gross less 0.25 fee is 1.25. The times are 12:30 and 13:05 UTC, which the offset of 3
// hours turns into 15:30 and 16:05.
ClosedTrade example_trade() {
    ClosedTrade t;
    t.symbol = "BTCUSDT";
    t.qty = 1.5;
    t.volume_usd = 300;
    t.entry_price = 200;
    t.exit_price = 201;
    t.percent = 0.5;
    t.net_pnl = 1.25;
    t.fee = 0.25;
    t.open_ms = 1'709'296'200'000;
    t.close_ms = 1'709'298'300'000;
    t.connection_id = 1;
    t.is_long = true;
    return t;
}

ConnectionProfile connection(std::uint32_t id, std::string name) {
    ConnectionProfile c;
    c.id = id;
    c.name = std::move(name);
    return c;
}

class TradesCsvTest : public ::testing::Test {
  protected:
    TradesCsvTest() {
        // Process id and test name keep tests running in parallel out of each other's directory.
        home_ = fs::temp_directory_path() / ("trades-csv-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left, since an old
        // export would change the file name chosen.
        fs::remove_all(home_);
        // The export does not create this folder itself, as the failure test shows.
        fs::create_directories(home_ / "Downloads");
    }
    ~TradesCsvTest() override { fs::remove_all(home_); }

    fs::path home_;
    std::shared_ptr<LogBuffer> log_ = std::make_shared<LogBuffer>();
};

TEST_F(TradesCsvTest, ExampleLineAfterMarkAndHeader) {
    // Quantity and prices are written without padding, volume and percent with two decimals,
    // profit and fee with four.
    const auto content = trades_csv_content({example_trade()}, {connection(1, "Main")}, 3);
    EXPECT_EQ(content,
              std::string(kBom) + std::string(kHeaderLine) +
                  "Main;BTCUSDT;Long;1,5;300,00;200;201;0,50;1,2500;0,2500;01.03.24 15:30;01.03.24 16:05\n");
    EXPECT_EQ(trades_csv_content({}, {}, 3), std::string(kBom) + std::string(kHeaderLine));
}

TEST_F(TradesCsvTest, FieldsASpreadsheetWouldMisreadAreGuarded) {
    struct Case {
        const char* text;
        const char* field;
    };
    // Two guards are combined. A separator, quote or line break puts the field in quotes and
    // doubles inner quotes; a leading =, +, - or @ gets an apostrophe so it is not read as a
    // formula. When both apply the apostrophe goes inside the quotes, as in "=a;b".
    const Case cases[] = {
        {"Main", "Main"},
        {"Desk; \"A\"", "\"Desk; \"\"A\"\"\""},
        {"a\nb", "\"a\nb\""},
        {"a\rb", "\"a\rb\""},
        {"=1+1", "'=1+1"},
        {"+7", "'+7"},
        {"-desk", "'-desk"},
        {"@x", "'@x"},
        {"=a;b", "\"'=a;b\""},
        {"Счёт №1", "Счёт №1"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(csv_text_field(c.text), c.field);
    }
    ClosedTrade loss = example_trade();
    loss.net_pnl = -1.25;
    loss.connection_id = 9;  // deleted connection: empty first field
    loss.symbol = "BTC-SWAP-USDT";
    loss.is_long = false;
    const auto content = trades_csv_content({loss}, {connection(1, "Main")}, 3);
    // The line break directly followed by a semicolon proves that the first field is empty. The
    // loss stays -1,2500 without an apostrophe, as the guard is for text, and the symbol is
    // written in its short form.
    EXPECT_NE(content.find("\n;BTCUSDT;Short;1,5;300,00;200;201;0,50;-1,2500;0,2500;"), std::string::npos)
        << content;
}

TEST_F(TradesCsvTest, TimeStampAndFileNames) {
    EXPECT_EQ(csv_time_stamp(1'709'298'300'000, 3), "010324-1605");
    const std::int64_t now = 1'709'298'300'000;
    const auto first =
        export_trades_csv({example_trade()}, {connection(1, "Main")}, 3, log_, home_.c_str(), now);
    // One second later is still the same minute and so the same stamp; the second file must take
    // the suffix -2 and not overwrite the first.
    const auto second = export_trades_csv({}, {}, 3, log_, home_.c_str(), now + 1000);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, home_ / "Downloads/kestrix-trades-010324-1605.csv");
    EXPECT_EQ(*second, home_ / "Downloads/kestrix-trades-010324-1605-2.csv");
    EXPECT_EQ(read_file(*first), trades_csv_content({example_trade()}, {connection(1, "Main")}, 3));
    EXPECT_EQ(read_file(*second), std::string(kBom) + std::string(kHeaderLine));
    const auto lines = log_->lines();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_NE(lines[0].find("сделки сохранены: " + first->string()), std::string::npos);
}

TEST_F(TradesCsvTest, FailuresAreOneLogLineAndNoFile) {
    // A null home stands for an unset variable. Both failures return no path and leave exactly one
    // log line.
    EXPECT_FALSE(export_trades_csv({example_trade()}, {}, 3, log_, nullptr, 0));
    fs::remove_all(home_ / "Downloads");
    EXPECT_FALSE(export_trades_csv({example_trade()}, {}, 3, log_, home_.c_str(), 0));
    const auto lines = log_->lines();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_TRUE(lines[0].ends_with("экспорт ERROR: environment variable not found")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with("экспорт ERROR: No such file or directory")) << lines[1];
    EXPECT_FALSE(fs::exists(home_ / "Downloads"));
}

TEST_F(TradesCsvTest, SpreadsheetReadsEveryCellAsMeant) {
    if (!spreadsheet_available()) GTEST_SKIP() << "soffice is not installed";
    const std::vector<ConnectionProfile> connections{connection(1, "Main"), connection(2, "Desk; \"A\""),
                                                     connection(3, "=1+1"), connection(4, "Счёт №1")};
    std::vector<ClosedTrade> trades;
    // Ids run from 1 to 4, so the trade for connection id lands in sheet row id, below the header
    // in row 0.
    for (std::uint32_t id = 1; id <= 4; ++id) {
        ClosedTrade t = example_trade();
        t.connection_id = id;
        if (id == 2) t.net_pnl = -1.25;
        if (id == 3) t.symbol = "BTC-SWAP-USDT";
        trades.push_back(t);
    }
    const auto path = export_trades_csv(trades, connections, 3, log_, home_.c_str(), 1'709'298'300'000);
    ASSERT_TRUE(path);
    const auto xml = csv_as_spreadsheet(*path, home_);
    ASSERT_TRUE(xml);
    const auto rows = sheet_rows(*xml);
    ASSERT_GE(rows.size(), 5U);

    const char* titles[] = {"Подключение",    "Тикер",      "Направление",    "Объём",
                            "Объём в $",      "Цена откр.", "Цена закр.",     "Процент",
                            "Чистая прибыль", "Комиссия",   "Время открытия", "Время закрытия"};
    ASSERT_GE(rows[0].size(), 12U);
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[0][i].type, "string");
        EXPECT_EQ(rows[0][i].text, titles[i]);
    }
    // Cell text is compared as raw XML, hence the entities. The apostrophe of the third name
    // remains visible as part of the text.
    const char* names[] = {"Main", "Desk; &quot;A&quot;", "&apos;=1+1", "Счёт №1"};
    for (std::size_t r = 1; r <= 4; ++r) {
        SCOPED_TRACE(r);
        ASSERT_GE(rows[r].size(), 12U);
        EXPECT_EQ(rows[r][0].type, "string");
        EXPECT_EQ(rows[r][0].text, names[r - 1]);
        EXPECT_EQ(rows[r][1].text, "BTCUSDT");
        // The float type shows that "1,5" was read as a number and not kept as text.
        EXPECT_EQ(rows[r][3].type, "float");
        EXPECT_EQ(rows[r][3].value, "1.5");
        EXPECT_EQ(rows[r][8].type, "float");
        EXPECT_EQ(rows[r][8].value, r == 2 ? "-1.25" : "1.25");
        EXPECT_EQ(rows[r][10].type, "date");
        EXPECT_EQ(rows[r][10].value, "2024-03-01T15:30:00");
        EXPECT_EQ(rows[r][11].value, "2024-03-01T16:05:00");
    }
    // Covers the whole sheet: the name "=1+1" must not have become a formula in any cell.
    EXPECT_EQ(xml->find("table:formula"), std::string::npos);
}

}  // namespace
}  // namespace dudovevo
