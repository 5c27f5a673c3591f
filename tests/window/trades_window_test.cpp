#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/file_io.hpp"
#include "support/spreadsheet_sheet.hpp"
#include "window/fake_binance_venue.hpp"
#include "window/window_keyring.hpp"
#include "window/window_session.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;

// Ids no other window test uses: the tests share one throw-away keyring.
struct Account {
    const char* id;
    const char* name;
    const char* api_key;
};
constexpr Account kAccounts[] = {{"51", "desk-a", "KEY-trades-a"}, {"52", "desk-b", "KEY-trades-b"}};
constexpr const char* kSaved = "сделки сохранены: ";
// The background of every row's net result cell, so one band of it per trade row shown.
constexpr Rgb kNetCell{180, 180, 180};

// One round trip as the test makes it: an opening and a closing fill of the whole quantity.
struct Trip {
    std::string connection;
    std::string symbol;
    bool is_long;
    double qty;
    int entry;
    int exit;
    long long open_ms;
    long long close_ms;
};

constexpr double kFillFee = 0.0625;

std::string decimal(double v, int places) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, v);
    return text;
}

// The trips of both accounts, Long and Short on two symbols, opened and closed within the last days.
std::vector<Trip> make_trips(long long now) {
    std::vector<Trip> trips;
    constexpr long long kHour = 3'600'000;
    for (int i = 0; i < 17; ++i) {
        const bool second = i >= 11;
        const bool btc = second ? i < 14 : i < 6;
        const bool is_long = i % 2 == 0;
        const int entry = btc ? 100 + i : 20 + i;
        const int exit = is_long == (i % 3 != 0) ? entry + 2 : entry - 1;
        const long long open = now - (40 - 2 * i) * kHour;
        trips.push_back(Trip{second ? kAccounts[1].name : kAccounts[0].name, btc ? "BTCUSDT" : "ETHUSDT",
                             is_long, btc ? 0.5 : 2.0, entry, exit, open, open + kHour / 2});
    }
    return trips;
}

std::vector<FakeBinanceVenue::Fill> fills_of(const std::vector<Trip>& trips, const std::string& connection) {
    std::vector<FakeBinanceVenue::Fill> fills;
    for (const Trip& t : trips) {
        if (t.connection != connection) continue;
        const std::string qty = decimal(t.qty, 1);
        const std::string fee = decimal(kFillFee, 4);
        fills.push_back({t.symbol, t.is_long, std::to_string(t.entry), qty, fee, t.open_ms});
        fills.push_back({t.symbol, !t.is_long, std::to_string(t.exit), qty, fee, t.close_ms});
    }
    return fills;
}

// The list order of the window: the connections in the order of the terminal's client map (the sheet
// says which comes first), each newest close first.
std::vector<Trip> listed(std::vector<Trip> trips, const std::string& first_connection,
                         const std::string& symbol = "") {
    std::erase_if(trips, [&](const Trip& t) { return !symbol.empty() && t.symbol != symbol; });
    std::stable_sort(trips.begin(), trips.end(), [&](const Trip& a, const Trip& b) {
        if (a.connection != b.connection) return a.connection == first_connection;
        return a.close_ms > b.close_ms;
    });
    return trips;
}

// A moment as the spreadsheet writes a date value, in the terminal's local time.
std::string sheet_time(long long ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 + local_utc_offset_hours() * 3600);
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:00", &parts);
    return text;
}

// How many rows of trades the grid shows: bands of lines with the net result cell's background.
int shown_trade_rows(const Picture& p) {
    int bands = 0;
    bool inside = false;
    for (int y = 0; y < p.height; ++y) {
        int grey = 0;
        for (int x = 0; x < p.width; ++x) grey += p.at(x, y) == kNetCell ? 1 : 0;
        const bool line = grey >= 20;
        if (line && !inside) ++bands;
        inside = line;
    }
    return bands;
}

double number(const std::string& text) { return text.empty() ? 0.0 : std::stod(text); }

class TradesWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = make_window_test_folder(); }
    void TearDown() override {
        session_.reset();
        for (const Account& a : kAccounts) clear_connection_secrets(a.id);
        finish_window_test_folder(folder_, HasFailure());
    }

    // A picture of this step kept in the test folder (and in DUDOVEVO_KEEP_PICTURES when set).
    Picture picture(const std::string& name) {
        Picture p = session_->screenshot();
        keep_screenshot(folder_, name + ".png", "trades-" + name + ".png");
        return p;
    }

    // Clicks "Export (.csv)" and reads the written file back through the spreadsheet.
    SheetRows export_sheet(const std::string& name) {
        WindowSession& w = *session_;
        const std::size_t before = count_saved(w.log());
        w.click(kExport);
        if (!w.settle_until([&] { return count_saved(w.log()) > before; })) {
            ADD_FAILURE() << "no export in the log:\n" << w.log();
            return {};
        }
        const std::string log = w.log();
        const std::size_t at = log.rfind(kSaved) + std::string(kSaved).size();
        const fs::path csv = log.substr(at, log.find('\n', at) - at);
        EXPECT_EQ(csv.parent_path(), folder_ / "home" / "Downloads");
        const auto xml = csv_as_spreadsheet(csv, folder_ / name);
        if (!xml) {
            ADD_FAILURE() << "the spreadsheet did not read " << csv;
            return {};
        }
        return sheet_rows(*xml);
    }

    static std::size_t count_saved(const std::string& log) {
        std::size_t n = 0;
        for (std::size_t at = log.find(kSaved); at != std::string::npos; at = log.find(kSaved, at + 1)) ++n;
        return n;
    }

    // Where the window's widgets are at its default place and size.
    static constexpr Point kTicker{450, 148};
    static constexpr Point kNextPage{953, 564};
    static constexpr Point kExport{1085, 567};

    FakeBinanceVenue venue_;
    fs::path folder_;
    std::unique_ptr<WindowSession> session_;
};

// Every cell of the sheet's trade rows against the trips, in list order.
void expect_rows(const SheetRows& rows, const std::vector<Trip>& trips) {
    ASSERT_GE(rows.size(), trips.size() + 1);
    EXPECT_EQ(rows[0].at(0).text, "Подключение");
    for (std::size_t i = trips.size() + 1; i < rows.size(); ++i) {
        for (const SheetCell& c : rows[i]) EXPECT_TRUE(c.text.empty()) << "row " << i << ": " << c.text;
    }
    for (std::size_t i = 0; i < trips.size(); ++i) {
        const Trip& t = trips[i];
        SCOPED_TRACE("row " + std::to_string(i + 1) + " " + t.symbol + " " + std::to_string(t.close_ms));
        const std::vector<SheetCell>& r = rows[i + 1];
        ASSERT_GE(r.size(), 12U);
        const double volume = t.qty * t.entry;
        const double move = t.is_long ? t.exit - t.entry : t.entry - t.exit;
        const double percent =
            (static_cast<double>(t.exit) - t.entry) / t.entry * 100.0 * (t.is_long ? 1 : -1);
        const double fee = 2 * kFillFee;
        EXPECT_EQ(r[0].text, t.connection);
        EXPECT_EQ(r[1].text, t.symbol);
        EXPECT_EQ(r[2].text, t.is_long ? "Long" : "Short");
        const struct {
            int column;
            std::string expected;
        } numbers[] = {
            {3, decimal(t.qty, 4)},      {4, decimal(volume, 2)},  {5, std::to_string(t.entry)},
            {6, std::to_string(t.exit)}, {7, decimal(percent, 2)}, {8, decimal(move * t.qty - fee, 4)},
            {9, decimal(fee, 4)},
        };
        for (const auto& n : numbers) {
            SCOPED_TRACE("column " + std::to_string(n.column));
            EXPECT_EQ(r[n.column].type, "float");
            EXPECT_EQ(number(r[n.column].value), number(n.expected));
        }
        EXPECT_EQ(r[10].type, "date");
        EXPECT_EQ(r[10].value, sheet_time(t.open_ms));
        EXPECT_EQ(r[11].value, sheet_time(t.close_ms));
    }
}

TEST_F(TradesWindowTest, F3ListsFiltersPagesAndExportsTheClosedTradesOfTheVenue) {
    if (std::getenv("DUDOVEVO_TEST_SECRET_SERVICE") == nullptr) {
        GTEST_SKIP() << "needs scripts/with-secret-service";
    }
    if (!spreadsheet_available()) GTEST_SKIP() << "soffice is not installed";
    const std::vector<Trip> trips = make_trips(now_ms() - 3'600'000);
    std::string connections;
    for (const Account& a : kAccounts) {
        ASSERT_TRUE(store_test_secret(connection_secret_account(a.id, "api-key"), a.api_key));
        ASSERT_TRUE(store_test_secret(connection_secret_account(a.id, "api-secret"), "SECRET-trades-window"));
        venue_.set_fills(a.api_key, fills_of(trips, a.name));
        connections += std::string(connections.empty() ? "" : ",") +
                       test_connection_json({"binance_usdm", a.id, a.name});
    }
    const fs::path data = window_data_folder(folder_);
    fs::create_directories(data);
    fs::create_directories(folder_ / "home" / "Downloads");
    ASSERT_TRUE(write_file_atomic(data / "endpoints.json", venue_.endpoints_json()));
    ASSERT_TRUE(write_file_atomic(data / "connections.json", "[" + connections + "]"));
    session_ = std::make_unique<WindowSession>(folder_, std::vector<std::string>{"BTCUSDT", "0.1"});
    WindowSession& w = *session_;
    const auto accepted = [&] {
        std::size_t n = 0;
        const std::string log = w.log();
        for (std::size_t at = log.find("ключи приняты"); at != std::string::npos;
             at = log.find("ключи приняты", at + 1))
            ++n;
        return n >= 2;
    };
    ASSERT_TRUE(w.settle_until(accepted)) << w.log();
    EXPECT_TRUE(
        venue_.rest_requests("GET", "/fapi/v1/userTrades").empty());  // nothing while the window is shut

    w.move(600, 500);
    w.key("F3");
    picture("open");
    // 17 trades at 15 a page: the first page is full once both histories are in.
    ASSERT_TRUE(
        w.settle_until([&] { return shown_trade_rows(w.screenshot()) == 15; }, std::chrono::seconds(20)))
        << w.log();
    picture("page-1");
    // The pass asked both accounts, signed, only once the window was open.
    const auto asked = venue_.rest_requests("GET", "/fapi/v1/userTrades");
    for (const Account& a : kAccounts) {
        SCOPED_TRACE(a.name);
        EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [&](const RecordedRequest& r) {
            return r.header("X-MBX-APIKEY") == a.api_key;
        }));
    }
    for (const RecordedRequest& r : asked)
        EXPECT_NE(r.target.find("signature="), std::string::npos) << r.target;

    // The export holds every trade, not only the page.
    const SheetRows all = export_sheet("all");
    ASSERT_GE(all.size(), 2U);
    ASSERT_FALSE(all[1].empty());
    const std::string first = all[1][0].text;
    {
        SCOPED_TRACE("every trade");
        expect_rows(all, listed(trips, first));
    }

    w.click(kNextPage);
    EXPECT_TRUE(w.settle_until([&] { return shown_trade_rows(w.screenshot()) == 2; })) << "page 2";
    picture("page-2");

    // A ticker typed into the filter bar keeps that symbol's trades and goes back to the first page.
    w.click(kTicker);
    w.type("eth");
    const std::vector<Trip> eth = listed(trips, first, "ETHUSDT");
    EXPECT_TRUE(w.settle_until([&] {
        return shown_trade_rows(w.screenshot()) == static_cast<int>(eth.size());
    })) << "the filtered list";
    picture("filtered");
    {
        SCOPED_TRACE("the filtered trades");
        expect_rows(export_sheet("eth"), eth);
    }
}

}  // namespace
}  // namespace dudovevo
