/*
 * Loads app state from JSON files and keychain secrets placed through the fixture, then saves it
 * again and compares app_ with what is on disk. The save functions are called repeatedly, as a
 * frame loop would call them, and have to write only after a real change. What load_app_state
 * leaves in app_ is therefore their baseline, and defaults taken for broken or absent files count
 * as unchanged too.
 */
#include "shell/dudovevo_app.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "core/keychain.hpp"
#include "shell/app_fixture.hpp"
#include "transport/proxy_registry.hpp"

namespace dudovevo {
namespace {

class AppStateTest : public AppTest {};

TEST_F(AppStateTest, LoadsEveryFileOfTheDataFolder) {
    write_data_file("connections.json",
                    R"([{"id":4,"exchange":"okx_swap","name":"okx","autoconnect":true,"save_keys":true,
                         "proxy":9,"proxy_on":true},
                        {"id":5,"exchange":"binance_usdm","name":"bn","save_keys":false}])");
    write_data_file("proxies.json", R"([{"id":9,"host":"127.0.0.1","port":1080,"kind":"socks5"}])");
    write_data_file("prefs.json", R"({"shabbat":true,"halloween":true})");
    write_data_file("theme.json", R"({"name":"mine","app":{"bg":"#01020304"}})");
    put_secret(connection_key_account(4, "api-key"), "k4");
    put_secret(connection_key_account(4, "api-secret"), "s4");
    put_secret(connection_key_account(5, "api-key"), "k5");  // does not save keys: not read
    put_secret(proxy_password_account(9), "pw9");
    // setenv may invalidate the pointer getenv returns, so the old value is copied first. The null
    // check keeps "unset" apart from "empty", and a std::string cannot be built from null.
    const char* former_tz = getenv("VN_TZ");
    const std::optional<std::string> saved_tz =
        former_tz ? std::optional<std::string>(former_tz) : std::nullopt;
    setenv("VN_TZ", "-4", 1);

    load_app_state(app_);
    // Restored before the first ASSERT, because a failed ASSERT leaves the test at once and the
    // changed offset would leak into later tests of the same process.
    if (saved_tz) {
        setenv("VN_TZ", saved_tz->c_str(), 1);
    } else {
        unsetenv("VN_TZ");
    }

    ASSERT_EQ(app_.connections.size(), 2u);
    EXPECT_TRUE(app_.connections[0].enabled);
    EXPECT_FALSE(app_.connections[1].enabled);
    EXPECT_EQ(app_.credentials.size(), 1u);
    EXPECT_EQ(app_.credentials.at(4), (Credentials{"k4", "s4", ""}));
    ASSERT_EQ(app_.proxies.size(), 1u);
    EXPECT_EQ(app_.proxies[0].password, "pw9");
    EXPECT_TRUE(app_.shabbat_mode);
    EXPECT_TRUE(app_.halloween_mode);
    EXPECT_FALSE(app_.one_way_mode);
    EXPECT_EQ(app_.theme.name, "mine");
    EXPECT_EQ(app_.theme.app.at("bg"), (Rgba{1, 2, 3, 4}));
    EXPECT_EQ(app_.utc_offset_hours, -4);
    // proxy_for gets a venue and no app_, so loading also has to make proxy 9 known outside app_,
    // with its keychain password filled in.
    ASSERT_TRUE(proxy_for("okx_swap"));
    EXPECT_EQ(proxy_for("okx_swap")->password, "pw9");
}

TEST_F(AppStateTest, SavedCredentialsAreReadOnlyForTradingVenuesThatSaveKeys) {
    std::vector<ConnectionProfile> list(3);
    list[0].id = 1;
    list[0].exchange = "vornex";  // trades through its web session, not keys
    list[1].id = 2;
    list[1].exchange = "bybit_linear";
    list[2].id = 3;
    list[2].exchange = "bybit_spot";  // nothing stored
    // Id 1 has a stored key too, so its absence from the result is due to the venue and not to an
    // empty keychain.
    for (std::uint32_t id : {1u, 2u}) put_secret(connection_key_account(id, "api-key"), "k");
    put_secret(connection_key_account(2, "api-pass"), "p");

    const auto creds = read_saved_credentials(list);
    ASSERT_EQ(creds.size(), 1u);
    // A missing api-secret becomes an empty string and does not drop the entry.
    EXPECT_EQ(creds.at(2), (Credentials{"k", "", "p"}));
}

TEST_F(AppStateTest, BrokenPrefsAndThemeGiveDefaultsAndStayUntilAChange) {
    const std::string broken_prefs = "{\"shabbat\": tru";
    const std::string broken_theme = "{\"app\": [";
    write_data_file("prefs.json", broken_prefs);
    write_data_file("theme.json", broken_theme);
    load_app_state(app_);
    EXPECT_FALSE(app_.shabbat_mode);
    EXPECT_EQ(app_.theme, default_theme());

    for (int frame = 0; frame < 3; ++frame) {
        save_theme_if_changed(app_);
        save_prefs_if_changed(app_);
    }
    EXPECT_EQ(file_text("prefs.json"), broken_prefs);
    EXPECT_EQ(file_text("theme.json"), broken_theme);

    // One changed flag rewrites the whole prefs file, while the broken theme file stays: each file
    // is judged by its own changes.
    app_.halloween_mode = true;
    save_prefs_if_changed(app_);
    EXPECT_EQ(file_text("prefs.json"), R"({"halloween":true,"one_way_mode":false,"shabbat":false})");
    EXPECT_EQ(file_text("theme.json"), broken_theme);

    app_.theme.app["grid"] = Rgba{1, 1, 1, 255};
    save_theme_if_changed(app_);
    EXPECT_EQ(load_theme(data_file("theme.json")), app_.theme);
}

TEST_F(AppStateTest, NoFilesGiveDefaultsAndNothingIsWrittenUntilAChange) {
    load_app_state(app_);
    EXPECT_EQ(app_.connections, default_connections());
    EXPECT_TRUE(app_.proxies.empty());
    EXPECT_EQ(prefs_of(app_), Prefs{});
    // Announcing a change when nothing differs must not create files either.
    settings_changed(app_);
    save_prefs_if_changed(app_);
    save_theme_if_changed(app_);
    for (const char* name : {"connections.json", "proxies.json", "prefs.json", "theme.json"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(file_text(name));
    }
    app_.one_way_mode = true;
    save_prefs_if_changed(app_);
    EXPECT_EQ(load_prefs(data_file("prefs.json")), (Prefs{.one_way_mode = true}));
}

TEST_F(AppStateTest, AFailedWriteIsLoggedOnce) {
    // A folder where the file should be makes every write fail.
    std::filesystem::create_directories(data_file("prefs.json"));
    // Nothing is loaded here, so the change is measured against the state app_ starts with.
    app_.shabbat_mode = true;
    save_prefs_if_changed(app_);
    // The flag is still unsaved on this second call; a message per call would fill the log at
    // frame rate.
    save_prefs_if_changed(app_);
    const auto lines = app_.log->lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("prefs.json не сохранён"), std::string::npos);
}

}  // namespace
}  // namespace dudovevo
