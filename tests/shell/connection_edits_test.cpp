/*
 * Checks the edits a user can make to the list of connections and where each edit leaves its
 * traces. A draft becomes a connection through add_connection, and later changes go through
 * update_connection, set_connection_keys and delete_connection. After each step the tests compare
 * up to four places that must agree: the list and the keys held in app_, the items in the key
 * store, connections.json, and the proxies installed for venues. Keys may reach memory and the key
 * store, but not a file of the data folder or the log.
 */
#include "shell/connection_edits.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/connections.hpp"
#include "core/keychain.hpp"
#include "shell/app_fixture.hpp"
#include "transport/proxy_registry.hpp"
#include "venues/exchange_groups.hpp"

namespace dudovevo {
namespace {

// Distinctive strings, so that a plain text search in expect_no_secret_anywhere finds any leak of
// them.
constexpr const char* kKey = "KEY-3f9a";
constexpr const char* kSecret = "SECRET-77c1";
constexpr const char* kPass = "PASS-0b2e";

class ConnectionEditsTest : public AppTest {
  protected:
    // The default list holds one connection, so the first one added gets id 2 and sits at index 1
    // of the saved list.
    void SetUp() override { app_.connections = default_connections(); }

    ConnectionDraft draft(std::string venue, Credentials keys = {}) {
        ConnectionDraft d;
        d.exchange = std::move(venue);
        d.keys = std::move(keys);
        return d;
    }

    std::uint32_t add(ConnectionDraft d) {
        auto id = add_connection(app_, d);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. A failed add is reported and gives 0.
        EXPECT_TRUE(id) << (id ? "" : id.error().text);
        return id ? *id : 0;
    }

    // Reads the key store itself and not app_.credentials, so a test can tell a stored key from
    // one only held in memory. Empty when there is no such item.
    std::optional<std::string> key_item(std::uint32_t id, std::string_view item) const {
        return secret(connection_key_account(id, item));
    }

    std::vector<ConnectionProfile> saved_list() const {
        auto text = file_text("connections.json");
        if (!text) return {};
        // A missing or unreadable list gives an empty vector, so callers check the size or use
        // at(), which throws instead of reading past the end.
        return parse_connections(*text).value_or(std::vector<ConnectionProfile>{});
    }

    // Nothing secret in any file of the data folder or in the log window.
    void expect_no_secret_anywhere() const {
        std::vector<std::string> texts = app_.log->lines();
        // Looks at the folder's own entries without going into subfolders; an entry that can't be
        // read is passed over.
        for (const auto& entry : std::filesystem::directory_iterator(home_.data_folder())) {
            if (auto t = read_file(entry.path())) texts.push_back(*t);
        }
        for (const std::string& text : texts) {
            for (const char* s : {kKey, kSecret, kPass}) EXPECT_EQ(text.find(s), std::string::npos) << text;
        }
    }
};

TEST_F(ConnectionEditsTest, PickingAMarketTakesItsVenueIdOnlyWhenAvailable) {
    struct Case {
        int group;
        int market;
        bool picked;
        const char* venue;
    };
    const Case cases[] = {
        {0, 1, true, "binance_usdm"},
        {1, 0, true, "bybit_linear"},
        {0, 3, false, ""},  // listed, not available yet
        {0, 5, false, ""},
        {-1, 0, false, ""},
        {31, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + "/" + std::to_string(c.market));
        ConnectionDraft d;
        EXPECT_EQ(pick_exchange_market(d, c.group, c.market), c.picked);
        EXPECT_EQ(d.exchange, c.venue);
        // A refused pick leaves the draft at its defaults. The cases -1 and 31 show it for the
        // index: neither may end up in group_index.
        EXPECT_EQ(d.group_index, c.picked ? c.group : 0);
    }
}

TEST(MatchingExchangeGroups, FiltersByTheLowerCasedName) {
    struct Case {
        const char* query;
        std::vector<std::string_view> names;
    };
    const Case cases[] = {
        {"BIT", {"Bybit", "Bitget", "UpBit", "Bitunix", "Ourbit", "Whitebit", "Bitfinex", "Bithumb"}},
        {"okx", {"OKX"}},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        std::vector<std::string_view> names;
        // The function gives indices into exchange_groups(), so the expected names stand in that
        // table's order. The match may lie anywhere in a name: "BIT" finds both Bybit and Bitget.
        for (int i : matching_exchange_groups(c.query)) names.push_back(exchange_groups()[i].name);
        EXPECT_EQ(names, c.names);
    }
    // An empty query filters nothing out.
    EXPECT_EQ(matching_exchange_groups("").size(), exchange_groups().size());
}

TEST_F(ConnectionEditsTest, AddingWithKeysPutsTheKeysInTheStoreOnly) {
    ConnectionDraft d = draft("okx_swap", Credentials{kKey, kSecret, kPass});
    d.name = "main okx";
    d.color = {1, 2, 3};
    d.autoconnect = true;
    const std::uint32_t id = add(d);
    EXPECT_EQ(id, 2u);

    const ConnectionProfile* c = find_connection(app_, id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->exchange, "okx_swap");
    EXPECT_EQ(c->name, "main okx");
    // A new connection starts switched off, even with autoconnect set as here.
    EXPECT_FALSE(c->enabled);
    EXPECT_EQ(app_.credentials.at(id), (Credentials{kKey, kSecret, kPass}));
    EXPECT_EQ(key_item(id, "api-key"), kKey);
    EXPECT_EQ(key_item(id, "api-secret"), kSecret);
    EXPECT_EQ(key_item(id, "api-pass"), kPass);

    const auto saved = saved_list();
    // The default connection plus the new one.
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].name, "main okx");
    EXPECT_TRUE(saved[1].autoconnect);
    expect_no_secret_anywhere();
}

TEST_F(ConnectionEditsTest, AddingFillsTheNameAndKeepsViewOnlyVenuesViewOnly) {
    const std::uint32_t id = add(draft("lighter_perp"));
    const ConnectionProfile* c = find_connection(app_, id);
    ASSERT_NE(c, nullptr);
    // The draft had no name, so the connection takes that of its venue and market.
    EXPECT_EQ(c->name, "Lighter: Futures");
    EXPECT_TRUE(c->view_only);

    ConnectionProfile changed = *c;
    changed.view_only = false;
    // The update is accepted, but the flag goes back on, because this venue can only be viewed.
    ASSERT_TRUE(update_connection(app_, changed));
    EXPECT_TRUE(find_connection(app_, id)->view_only);
}

TEST_F(ConnectionEditsTest, AddingWithoutSaveKeysKeepsKeysInMemoryOnly) {
    ConnectionDraft d = draft("binance_usdm", Credentials{kKey, kSecret, ""});
    d.save_keys = false;
    const std::uint32_t id = add(d);
    EXPECT_EQ(app_.credentials.at(id).api_key, kKey);
    EXPECT_FALSE(key_item(id, "api-key"));
    EXPECT_FALSE(key_item(id, "api-secret"));
}

TEST_F(ConnectionEditsTest, AnUnknownVenueIsRefused) {
    // No venue, a known id in the wrong case and an unknown id: the comparison is exact, so
    // "Binance_usdm" isn't taken for "binance_usdm".
    for (const char* venue : {"", "Binance_usdm", "nasdaq"}) {
        SCOPED_TRACE(venue);
        EXPECT_FALSE(add_connection(app_, draft(venue)));
    }
    EXPECT_EQ(app_.connections.size(), 1u);
    // The refusal comes before anything is saved, so the file doesn't even exist.
    EXPECT_FALSE(file_text("connections.json"));
}

TEST_F(ConnectionEditsTest, AFailedKeyStoreIsLoggedAndTheConnectionKept) {
    // The id has to be known beforehand, since the store must refuse during the add; 2 is the next
    // free one. Only the secret's item is refused.
    store_->refuse_store_of(connection_key_account(2, "api-secret"));
    const std::uint32_t id = add(draft("bybit_linear", Credentials{kKey, kSecret, ""}));
    ASSERT_EQ(id, 2u);
    EXPECT_NE(find_connection(app_, id), nullptr);
    const auto lines = app_.log->lines();
    ASSERT_FALSE(lines.empty());
    // The logged text says that the keys were not saved. add has already checked that the call
    // itself succeeded.
    EXPECT_NE(lines.back().find("ключи не сохранены"), std::string::npos);
    expect_no_secret_anywhere();
}

TEST_F(ConnectionEditsTest, EditsAreSavedAndTheSwitchAloneWritesNothing) {
    const std::uint32_t id = add(draft("binance_usdm"));
    // A copy: app_ keeps the old profile until update_connection is given the changed one.
    ConnectionProfile c = *find_connection(app_, id);
    c.name = "renamed";
    c.color = {9, 9, 9};
    c.autoconnect = true;
    ASSERT_TRUE(update_connection(app_, c));
    EXPECT_EQ(saved_list().at(1).name, "renamed");
    EXPECT_EQ(saved_list().at(1).color, (std::array<std::uint8_t, 3>{9, 9, 9}));

    // Being switched on is not part of the file, so the file is not written again.
    std::filesystem::remove(data_file("connections.json"));
    c.enabled = true;
    ASSERT_TRUE(update_connection(app_, c));
    EXPECT_TRUE(find_connection(app_, id)->enabled);
    // The file was removed just before, so any write would have brought it back.
    EXPECT_FALSE(file_text("connections.json"));
}

TEST_F(ConnectionEditsTest, TheVenueOfAnExistingConnectionStays) {
    const std::uint32_t id = add(draft("binance_usdm"));
    ConnectionProfile c = *find_connection(app_, id);
    c.exchange = "bybit_linear";
    // The call succeeds, but the other venue is ignored: an id stays with the venue it was created
    // for.
    ASSERT_TRUE(update_connection(app_, c));
    EXPECT_EQ(find_connection(app_, id)->exchange, "binance_usdm");
}

TEST_F(ConnectionEditsTest, UpdatingAnUnknownIdFails) {
    ConnectionProfile c;
    c.id = 99;
    EXPECT_FALSE(update_connection(app_, c));
    EXPECT_FALSE(set_connection_keys(app_, 99, Credentials{kKey, kSecret, ""}));
    // Keys for an unknown id must not be kept, or they would belong to no connection.
    EXPECT_TRUE(app_.credentials.empty());
}

TEST_F(ConnectionEditsTest, SaveKeysOffDeletesTheItemsAndOnStoresTheHeldKeys) {
    const std::uint32_t id = add(draft("binance_usdm", Credentials{kKey, kSecret, ""}));
    ASSERT_EQ(key_item(id, "api-key"), kKey);

    ConnectionProfile c = *find_connection(app_, id);
    c.save_keys = false;
    ASSERT_TRUE(update_connection(app_, c));
    EXPECT_FALSE(key_item(id, "api-key"));
    EXPECT_FALSE(key_item(id, "api-secret"));
    // Only the stored items go. The keys stay in memory, which is what lets the next update store
    // them again without asking for them.
    EXPECT_EQ(app_.credentials.at(id).api_key, kKey);
    EXPECT_FALSE(saved_list().at(1).save_keys);

    c.save_keys = true;
    ASSERT_TRUE(update_connection(app_, c));
    EXPECT_EQ(key_item(id, "api-key"), kKey);
    EXPECT_EQ(key_item(id, "api-secret"), kSecret);
    expect_no_secret_anywhere();
}

TEST_F(ConnectionEditsTest, NewKeysReplaceTheStoredOnesAndEmptyKeysDeleteThem) {
    const std::uint32_t id = add(draft("okx_swap", Credentials{"old", "old", "old"}));
    // The old pass phrase must go as well, or the new key would be paired with a stale one.
    ASSERT_TRUE(set_connection_keys(app_, id, Credentials{kKey, kSecret, ""}));
    EXPECT_EQ(key_item(id, "api-key"), kKey);
    EXPECT_EQ(key_item(id, "api-secret"), kSecret);
    EXPECT_FALSE(key_item(id, "api-pass"));  // an empty pass phrase has no item
    EXPECT_EQ(app_.credentials.at(id), (Credentials{kKey, kSecret, ""}));

    ASSERT_TRUE(set_connection_keys(app_, id, Credentials{}));
    EXPECT_FALSE(key_item(id, "api-key"));
    EXPECT_FALSE(key_item(id, "api-secret"));
    // Empty keys remove the whole entry, so contains() tells whether keys are held.
    EXPECT_FALSE(app_.credentials.contains(id));
}

TEST_F(ConnectionEditsTest, DeletingRemovesTheConnectionItsKeysAndItsItems) {
    const std::uint32_t id = add(draft("okx_swap", Credentials{kKey, kSecret, kPass}));
    delete_connection(app_, id);
    EXPECT_EQ(find_connection(app_, id), nullptr);
    EXPECT_FALSE(app_.credentials.contains(id));
    for (const char* item : {"api-key", "api-secret", "api-pass"}) {
        SCOPED_TRACE(item);
        EXPECT_FALSE(key_item(id, item));
    }
    // Only the default connection is left in the file.
    EXPECT_EQ(saved_list().size(), 1u);
}

TEST_F(ConnectionEditsTest, TheProxyChoiceIsInstalledForTheVenue) {
    app_.proxies = {ProxyRecord{5, "p", ProxyKind::Socks5, "127.0.0.1", 1080, "", ""}};
    app_.saved_proxies = app_.proxies;
    ConnectionDraft d = draft("bybit_linear");
    d.proxy = 5;
    const std::uint32_t id = add(d);
    // Choosing a proxy and switching it on are separate: both proxy and proxy_on must be set
    // before the venue uses it.
    EXPECT_FALSE(proxy_for("bybit_linear"));  // chosen but not switched on

    ConnectionProfile c = *find_connection(app_, id);
    c.proxy_on = true;
    ASSERT_TRUE(update_connection(app_, c));
    ASSERT_TRUE(proxy_for("bybit_linear"));
    EXPECT_EQ(proxy_for("bybit_linear")->id, 5u);
    // proxy_for takes no app, so it reads state outside app_, while proxy_map is the app's own
    // record. Both must change together, here and after the deletion.
    EXPECT_EQ(app_.proxy_map.size(), 1u);

    // This was the only connection of the venue with a proxy, so the venue's proxy goes with it.
    delete_connection(app_, id);
    EXPECT_FALSE(proxy_for("bybit_linear"));
    EXPECT_TRUE(app_.proxy_map.empty());
}

}  // namespace
}  // namespace dudovevo
