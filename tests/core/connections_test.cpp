/*
 * Checks how a list of connection profiles is written as JSON, read back, and replaced by a
 * default list when its file is missing, malformed or unreadable. Most tests pass a path inside a
 * temporary home, and a few use the overloads that find the data folder themselves. A file that is
 * present but unusable is moved aside under a .bad name, so that a later save cannot overwrite it.
 * The last test kills real child processes in the middle of saving to show that a save replaces
 * the file in one step.
 */
#include "core/connections.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <limits>
#include <thread>

#include "core/data_dir.hpp"
#include "core/file_io.hpp"
#include "support/temp_home.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;

// The settings differ from those a fresh profile writes, so one that is lost on the way to disk or
// back shows up. enabled equals autoconnect because it is not stored and is set from autoconnect
// on loading; otherwise a round trip could not compare equal. The quotes and the non-ASCII letters
// in the name exercise escaping.
ConnectionProfile full_profile() {
    ConnectionProfile p;
    p.id = 7;
    p.exchange = "okx_swap";
    p.name = "Основной \"OKX\"";
    p.color = {1, 128, 255};
    p.proxy = 3;
    p.view_only = true;
    p.enabled = true;
    p.save_keys = false;
    p.autoconnect = true;
    p.proxy_on = true;
    return p;
}

class ConnectionsTest : public TempHomeTest {
  protected:
    fs::path file() const { return temp_home().home() / "connections.json"; }
    fs::path bad_file() const { return temp_home().home() / "connections.json.bad"; }
};

TEST_F(ConnectionsTest, OnDiskFormIsSortedCompactAndWithoutEnabled) {
    ASSERT_TRUE(save_connections(file(), {full_profile()}));
    EXPECT_EQ(read_file(file()),
              R"([{"autoconnect":true,"color":[1,128,255],"exchange":"okx_swap","id":7,)"
              R"("name":"Основной \"OKX\"","proxy":3,"proxy_on":true,"save_keys":false,"view_only":true}])");

    // An absent proxy is written as an explicit null, so the member is present in both forms.
    ConnectionProfile no_proxy;
    no_proxy.id = 2;
    EXPECT_EQ(connections_json({no_proxy}),
              R"([{"autoconnect":false,"color":[90,160,255],"exchange":"vornex","id":2,"name":"",)"
              R"("proxy":null,"proxy_on":false,"save_keys":true,"view_only":false}])");

    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    // The mask drops the file type bits; what remains must let the owner read and write and give
    // nobody else access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ConnectionsTest, RoundTripKeepsEveryStoredField) {
    ConnectionProfile extremes;
    extremes.id = std::numeric_limits<std::uint32_t>::max();
    extremes.exchange = "hl_spot";
    extremes.color = {0, 0, 0};
    // 4294967295 is the largest value that fits; the parsing test below shows that 4294967296 is
    // turned away.
    extremes.proxy = std::numeric_limits<std::uint32_t>::max();
    ConnectionProfile white = full_profile();
    white.color = {255, 255, 255};
    white.proxy.reset();
    // Both flags are cleared together, since a profile in which they differ would not come back
    // equal to itself.
    white.autoconnect = false;
    white.enabled = false;

    struct Case {
        const char* label;
        std::vector<ConnectionProfile> list;
    };
    const Case cases[] = {
        {"empty list", {}},
        {"every field set", {full_profile()}},
        {"extremes and order kept", {extremes, white, full_profile()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one file, so each save must also replace the list left by the one
        // before.
        ASSERT_TRUE(save_connections(file(), c.list));
        EXPECT_EQ(load_connections(file()), c.list);
    }
}

TEST_F(ConnectionsTest, EnabledStartsAsAutoconnect) {
    // The two flags disagree on purpose: a connection switched on by hand must come back switched
    // off.
    ConnectionProfile on_now = full_profile();
    on_now.autoconnect = false;
    on_now.enabled = true;
    ASSERT_TRUE(save_connections(file(), {on_now}));
    auto loaded = load_connections(file());
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_FALSE(loaded[0].enabled);
}

TEST(ParseConnections, MissingOrIllTypedMembersReadAsDefaults) {
    const ConnectionProfile defaults;
    struct Case {
        const char* text;
        std::vector<ConnectionProfile> expected;
    };
    // Builds an expected profile from the defaults plus a few changes, so each case states just
    // what its text was able to set.
    auto with = [&](auto change) {
        ConnectionProfile p = defaults;
        change(p);
        return p;
    };
    // A bad member falls back to its default without harming its neighbours, and a list entry that
    // is not an object is dropped, so the last case yields one profile with id 9. Numbers outside
    // the range count as bad too: 256 is one more than a colour component can hold, and a colour
    // with a wrong component is refused as a whole. Unknown members are ignored.
    const Case cases[] = {
        {"[]", {}},
        {"[{}]", {defaults}},
        {R"([{"id":4,"autoconnect":true}])", {with([](auto& p) {
             p.id = 4;
             p.autoconnect = p.enabled = true;
         })}},
        {R"([{"id":-1,"proxy":4294967296,"color":[1,2],"name":5,"view_only":"yes"}])", {defaults}},
        {R"([{"id":1.5,"color":[1,2,256],"exchange":null,"proxy":"3"}])", {defaults}},
        {R"([{"proxy":null,"color":[3,2,1],"extra":{"a":1}}])", {with([](auto& p) {
             p.color = {3, 2, 1};
         })}},
        {R"([1,"x",null,{"id":9},[]])", {with([](auto& p) { p.id = 9; })}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto list = parse_connections(c.text);
        ASSERT_TRUE(list) << list.error().text;
        EXPECT_EQ(*list, c.expected);
    }
}

TEST_F(ConnectionsTest, NoFileGivesTheDefaultList) {
    auto list = load_connections(file());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, 1u);
    EXPECT_EQ(list[0].exchange, "vornex");
    EXPECT_TRUE(list[0].enabled);
    // A missing file is the normal first start, so nothing is put aside.
    EXPECT_FALSE(fs::exists(bad_file()));
}

TEST_F(ConnectionsTest, AMalformedFileGivesTheDefaultListAndIsKeptAsBad) {
    // The texts cover an empty file, no JSON at all, an object instead of an array, an array cut
    // short, and a JSON text that merely contains brackets.
    const char* cases[] = {"", "not json", "{\"id\":1}", "[{\"id\":1},", "\"[]\""};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(write_file_atomic(file(), text));
        EXPECT_EQ(load_connections(file()), default_connections());
        // The newest bad copy is kept; the next save cannot destroy it.
        EXPECT_EQ(read_file(bad_file()), text);
        ASSERT_TRUE(save_connections(file(), default_connections()));
        EXPECT_EQ(read_file(bad_file()), text);
    }
}

TEST_F(ConnectionsTest, AnUnreadableFileGivesTheDefaultListAndIsKeptAsBad) {
    // A folder in the file's place cannot be read as a file, whoever runs the test.
    fs::create_directory(file());
    // The inner file marks the folder, so that it can be recognised after the move.
    ASSERT_TRUE(write_file_atomic(file() / "inside", "x"));
    EXPECT_EQ(load_connections(file()), default_connections());
    EXPECT_EQ(read_file(bad_file() / "inside"), "x");
    ASSERT_TRUE(save_connections(file(), {full_profile()}));
    EXPECT_EQ(load_connections(file()), std::vector<ConnectionProfile>{full_profile()});

    // Permissions stop everyone but root.
    if (::geteuid() != 0) {
        // The .bad folder from the first half would satisfy the existence check below by itself.
        fs::remove_all(bad_file());
        ::chmod(file().c_str(), 0);
        EXPECT_EQ(load_connections(file()), default_connections());
        EXPECT_TRUE(fs::exists(bad_file()));
    }
}

TEST_F(ConnectionsTest, DataFolderVariantsUseConnectionsJsonThere) {
    const fs::path expected = temp_home().data_folder() / "connections.json";
    EXPECT_EQ(connections_file_path(), expected);
    EXPECT_EQ(load_connections(), default_connections());
    ASSERT_TRUE(save_connections({full_profile()}));
    EXPECT_TRUE(fs::exists(expected));
    EXPECT_EQ(load_connections(), std::vector<ConnectionProfile>{full_profile()});
}

TEST_F(ConnectionsTest, WithoutADataFolderNothingIsReadOrWritten) {
    ::unsetenv("HOME");
    // The folder is remembered after its first lookup, so removing HOME has no effect until the
    // cache is dropped.
    detail::reset_data_dir_cache();
    EXPECT_EQ(connections_file_path(), std::nullopt);
    EXPECT_EQ(load_connections(), default_connections());
    EXPECT_FALSE(save_connections({full_profile()}));
}

// A saver killed at any moment leaves the old or the new file, never a torn one.
TEST_F(ConnectionsTest, KilledMidSaveLeavesOldOrNewContent) {
    std::vector<ConnectionProfile> old_list;
    std::vector<ConnectionProfile> new_list;
    for (std::uint32_t i = 0; i < 2000; ++i) {
        ConnectionProfile p = full_profile();
        p.id = i;
        p.name = "old connection " + std::to_string(i);
        old_list.push_back(p);
        // The two texts differ in both wording and length, so a mixture or a partly overwritten
        // file equals neither. The 2000 profiles make a save long enough for a kill to land inside
        // it.
        p.name = "the new, longer name of connection " + std::to_string(i);
        new_list.push_back(p);
    }
    const std::string old_text = connections_json(old_list);
    const std::string new_text = connections_json(new_list);
    // One save's duration spreads the kills over several whole saves, whatever the machine's speed.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(save_connections(file(), old_list));
    const auto one_save = std::chrono::steady_clock::now() - started;

    constexpr int kRounds = 30;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must not leave this branch, or it would carry on running the tests as a second
        // copy of the process; only the kill ends its loop.
        if (child == 0) {
            // Alternates so that a kill lands in the middle of some save.
            for (int i = 0;; ++i) (void)save_connections(file(), i % 2 == 0 ? new_list : old_list);
        }
        // The wait grows with the round: none in round 0, one save's duration in round 15 (2 * 15
        // / 30) and about 1.93 in round 29.
        std::this_thread::sleep_for(one_save * 2 * round / kRounds);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        // Waiting for the child also ensures that no writer is left when the file is read below.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        auto text = read_file(file());
        ASSERT_TRUE(text);
        ASSERT_TRUE(*text == old_text || *text == new_text) << "size " << text->size();
    }
    EXPECT_FALSE(fs::exists(bad_file()));
}

}  // namespace
}  // namespace dudovevo
