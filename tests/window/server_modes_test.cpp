// The --account and --chat modes of the real binary against the fake maker's server (TLS, trusted
// through SSL_CERT_FILE), each run inside a D-Bus session of its own with a throw-away gnome-keyring
// (scripts/with-secret-service), so the session item never meets another test's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/json/parse.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_maker_server.hpp"
#include "support/test_ca.hpp"
#include "window/child_process.hpp"
#include "window/window_session.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Answers both the login and the registration route; its token is what the keyring item must hold
// afterwards.
const std::string kLoginReply =
    R"({"token":"fake-session-token","account":{"email":"trader@example.com","nick":"trader","chat_banned":false}})";
// The account as the binary prints it, without a line end, so a test can append the message part
// it expects after " | msg ".
const std::string kProfileLine =
    R"(profile Some(Profile { email: "trader@example.com", nick: "trader", chat_banned: false }))";

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Wraps text in single quotes for sh, so spaces and metacharacters reach the binary unchanged. A
// quote inside closes the string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
// Empty text becomes '' and still counts as an argument.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// One session: optionally a stored token, then the binary once per invocation (outputs in
// out<N>, its pid in pid<N>), then the item as the keyring holds it at the end.
class ServerModes : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = make_window_test_folder();
        fs::create_directories(folder_ / "home");
    }
    void TearDown() override { finish_window_test_folder(folder_, HasFailure()); }

    // Writes run.sh and starts it in a keyring session of its own, then returns at once, so a test
    // can look at the binary while it runs. The caller passes the child to finish() before reading
    // out() or item().
    std::unique_ptr<ChildProcess> start(const std::vector<std::vector<std::string>>& invocations,
                                        const std::optional<std::string>& stored_token = std::nullopt) {
        // HOME and XDG_DATA_HOME point into the test folder, so that the binary's data files land
        // there; the chat test looks for chat.json under this path.
        std::string script = "set -u\nexport HOME=" + quoted((folder_ / "home").string()) +
                             " XDG_DATA_HOME=" + quoted((folder_ / "home/.local/share").string()) + "\n";
        // printf %s adds no newline, so the item holds exactly the token. If storing fails, the
        // script exits with 90 before it touches the done file, and finish() returns false.
        if (stored_token) {
            script += "printf %s " + quoted(*stored_token) +
                      " | secret-tool store --label=account-session service 'Kestrix Dudovevo' account "
                      "account-session || exit 90\n";
        }
        for (std::size_t i = 0; i < invocations.size(); ++i) {
            const std::string n = std::to_string(i);
            script += quoted(DUDOVEVO_BINARY);
            for (const std::string& a : invocations[i]) script += " " + quoted(a);
            // Each invocation goes to the background so that $! gives its pid while it is alive;
            // the wait that follows keeps them strictly one after another. That order matters, as
            // a later invocation may use the token an earlier one stored. There is no set -e, so a
            // failing binary does not stop the rest.
            script += " >" + quoted((folder_ / ("out" + n)).string()) + " 2>" +
                      quoted((folder_ / ("err" + n)).string()) + " &\n";
            script += "echo $! >" + quoted((folder_ / ("pid" + n)).string()) + "\nwait $!\n";
        }
        // The lookup has to run inside the session, because the keyring is gone once it ends. A
        // missing item leaves an empty file. The done file comes last, so its presence means that
        // the earlier steps have ended.
        script += "secret-tool lookup service 'Kestrix Dudovevo' account account-session >" +
                  quoted((folder_ / "item").string()) + " 2>/dev/null\ntouch " +
                  quoted((folder_ / "done").string()) + "\n";
        // The temporary stream closes at the end of this statement, so the whole script is written
        // before the child starts.
        std::ofstream(folder_ / "run.sh") << script;

        ChildProcess::Options options;
        options.argv = {std::string(DUDOVEVO_SCRIPTS_DIR) + "/with-secret-service", "/bin/sh",
                        (folder_ / "run.sh").string()};
        options.env = {{"SSL_CERT_FILE", TestCa::shared().ca_file().string()},
                       {"DUDOVEVO_SERVER_URL", server_.base()}};
        options.output = folder_ / "wrapper.log";
        return std::make_unique<ChildProcess>(options);
    }

    // Runs the invocations to the end; false when the session did not finish in time.
    bool run(const std::vector<std::vector<std::string>>& invocations,
             const std::optional<std::string>& stored_token = std::nullopt) {
        auto child = start(invocations, stored_token);
        return finish(*child);
    }
    // Polls for at most 60 seconds and judges by the done file, not by the exit status of the
    // wrapper or the binary.
    bool finish(ChildProcess& child) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (child.running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        return fs::exists(folder_ / "done");
    }

    std::string out(std::size_t n) const { return read_text(folder_ / ("out" + std::to_string(n))); }
    std::string item() const { return read_text(folder_ / "item"); }

    fs::path folder_;
    FakeMakerServer server_;
};

// The three invocations share one keyring, so the token stored by the login authorises the two
// refreshes. Four arguments are handled as a plain refresh, with their values left unused by the
// checks here.
TEST_F(ServerModes, AccountModeLogsInWithTwoArgumentsAndRefreshesWithOneOrFour) {
    server_.route("/api/account/login", [](const RecordedRequest&) { return json_reply(200, kLoginReply); });
    server_.route("/api/account/me", [](const RecordedRequest&) {
        return json_reply(200, R"({"email":"trader@example.com","nick":"trader","chat_banned":false})");
    });
    server_.add_community_message("general", "bob", "привет");
    ASSERT_TRUE(run({{"--account", "trader@example.com", "pw 1"},
                     {"--account", "trader@example.com"},
                     {"--account", "a", "b", "c", "d"}}));

    const std::string chat = "chat: bob: привет\n";
    EXPECT_EQ(out(0), chat + kProfileLine + " | msg вы вошли как trader\n");
    EXPECT_EQ(out(1), chat + kProfileLine + " | msg \n");
    EXPECT_EQ(out(2), chat + kProfileLine + " | msg \n");
    EXPECT_EQ(item(), "fake-session-token");

    const auto logins = server_.requests_to("/api/account/login");
    ASSERT_EQ(logins.size(), 1u);
    // Comparing the whole string also pins the key order, and shows that the password with a space
    // arrived as one argument.
    EXPECT_EQ(logins[0].body, R"({"client":"dudovevo","email":"trader@example.com","password":"pw 1"})");
    const auto profiles = server_.requests_to("/api/account/me");
    // One request for each refresh; the login takes its profile from its own reply.
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[0].header("Authorization"), "Bearer fake-session-token");
    EXPECT_TRUE(server_.requests_to("/api/account/register").empty());
}

TEST_F(ServerModes, AccountModeRegistersWithThreeArguments) {
    server_.route("/api/account/register",
                  [](const RecordedRequest&) { return json_reply(200, kLoginReply); });
    ASSERT_TRUE(run({{"--account", "trader@example.com", "pw", "trader"}}));
    // No community message is queued in this test, so no chat line comes ahead of the profile.
    EXPECT_EQ(out(0), kProfileLine + " | msg вы вошли как trader\n");
    const auto registrations = server_.requests_to("/api/account/register");
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0].body,
              R"({"client":"dudovevo","email":"trader@example.com","nick":"trader","password":"pw"})");
    EXPECT_EQ(item(), "fake-session-token");
}

TEST_F(ServerModes, AccountModeWithoutTokenPrintsOnlyNone) {
    ASSERT_TRUE(run({{"--account"}}));
    EXPECT_EQ(out(0), "profile None | msg \n");
    // With no stored token there is nothing to refresh, so the binary must not contact the server
    // at all.
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_EQ(item(), "");
}

// The token is in the keyring before the binary starts, so an empty item at the end means the 401
// made the binary delete it. The community poll must not follow a refused profile.
TEST_F(ServerModes, AccountModeRefreshRefusedAsUnauthorisedDeletesTheItem) {
    server_.route("/api/account/me", [](const RecordedRequest&) { return json_reply(401, "{}"); });
    ASSERT_TRUE(run({{"--account"}}, "stale-token"));
    EXPECT_EQ(out(0), "profile None | msg сессия закончилась — войди снова\n");
    EXPECT_EQ(item(), "");
    EXPECT_TRUE(server_.requests_to("/api/community/poll").empty());
}

TEST_F(ServerModes, AccountModeHidesThePasswordFromTheProcessList) {
    // The late reply holds the process in its login call, which leaves time to read its entry
    // under /proc once the request has arrived.
    server_.route("/api/account/login",
                  [](const RecordedRequest&) { return json_reply(200, kLoginReply, 1500ms); });
    auto child = start({{"--account", "trader@example.com", "hunter2-secret"}});
    ASSERT_TRUE(server_.http().wait_for_requests(1, 30s));
    const std::string pid = read_text(folder_ / "pid0");
    ASSERT_FALSE(pid.empty());
    // echo ended the pid with a newline, which would spoil the /proc path.
    std::string line = pid;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    const std::string cmdline = read_text("/proc/" + line + "/cmdline");
    // Finding the address first proves that the right command line was read; an empty read would
    // pass the password check below by itself.
    EXPECT_NE(cmdline.find("trader@example.com"), std::string::npos);
    EXPECT_EQ(cmdline.find("hunter2"), std::string::npos);
    ASSERT_TRUE(finish(*child));
    EXPECT_EQ(out(0), kProfileLine + " | msg вы вошли как trader\n");
    EXPECT_EQ(read_text(folder_ / "err0").find("hunter2"), std::string::npos);
}

TEST_F(ServerModes, ChatModeSendsOneMessageAndPrintsTheConversation) {
    server_.add_support_reply("чем помочь?");
    ASSERT_TRUE(run({{"--chat", "hi"}, {"--chat", "   "}, {"--chat"}}));
    // The names are padded to one column: "support: " and "me:" with six spaces both take nine
    // characters.
    const std::string conversation = "support: чем помочь?\nme:      hi\n";
    EXPECT_EQ(out(0), conversation);
    EXPECT_EQ(out(1), conversation);
    EXPECT_EQ(out(2), conversation);

    const auto sends = server_.requests_to("/api/chat/send");
    ASSERT_EQ(sends.size(), 1u);  // blanks send nothing
    const boost::json::object body = boost::json::parse(sends[0].body).as_object();
    EXPECT_EQ(body.at("text").as_string(), "hi");
    // The parsed object iterates in the order the members were sent, so this checks the order as
    // well as the set of keys.
    std::vector<std::string> keys;
    for (const auto& member : body) keys.emplace_back(member.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"after", "device", "secret", "text"}));

    struct stat info {};
    ASSERT_EQ(::stat((folder_ / "home/.local/share/Kestrix Dudovevo/chat.json").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ServerModes, ChatModePrintsTheErrorLine) {
    server_.route("/api/chat/send", [](const RecordedRequest&) {
        return json_reply(503, R"({"error":"поддержка отдыхает"})");
    });
    ASSERT_TRUE(run({{"--chat", "hi"}}));
    EXPECT_EQ(out(0), "error: поддержка отдыхает\n");
}

}  // namespace
}  // namespace dudovevo
