/*
 * Checks the path of a proxy from the edit form to the running application. A draft, typed or
 * pasted, is turned into a record; adding, editing or deleting that record then has to keep the
 * application's list, the JSON file, the secret store and the installed routes in step. The last
 * tests start real checks against ports on this machine, where a check runs as a task beside the
 * test and reports through a shared results table. The task has to be joined before its result is
 * read.
 */
#include "shell/proxy_edits.hpp"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <string>

#include "core/json.hpp"
#include "shell/app_fixture.hpp"
#include "support/loopback_proxy_record.hpp"
#include "transport/proxy_registry.hpp"

namespace dudovevo {
namespace {

// An unusual text, so that searching a whole file for it cannot match something else by chance.
constexpr const char* kPassword = "pw-5d1c9";

ProxyDraft socks_draft(std::string host, std::string port) {
    ProxyDraft d;
    d.name = "de";
    d.kind = ProxyKind::Socks5;
    d.host = std::move(host);
    d.port = std::move(port);
    d.user = "bob";
    d.password = kPassword;
    return d;
}

TEST(ProxyFromDraft, NeedsAHostAndAPortFrom1To65535) {
    struct Case {
        const char* host;
        const char* port;
        const char* error;  // nullptr: accepted
    };
    // Both ends of the port range are accepted and their neighbours 0 and 65536 refused. The
    // eleven-digit port does not fit in 32 bits, so a conversion that wrapped around could turn it
    // into a valid number. A host of spaces counts as empty because trimming comes before the
    // check.
    const Case cases[] = {
        {"10.0.0.1", "1080", nullptr},
        {"  proxy.example ", " 65535 ", nullptr},
        {"h", "1", nullptr},
        {"", "1080", "укажи адрес прокси"},
        {"   ", "1080", "укажи адрес прокси"},
        {"h", "", "порт — число от 1 до 65535"},
        {"h", "0", "порт — число от 1 до 65535"},
        {"h", "65536", "порт — число от 1 до 65535"},
        {"h", "-1", "порт — число от 1 до 65535"},
        {"h", "80a", "порт — число от 1 до 65535"},
        {"h", "99999999999", "порт — число от 1 до 65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " / " + c.port);
        auto r = proxy_from_draft(socks_draft(c.host, c.port), 4);
        if (c.error == nullptr) {
            ASSERT_TRUE(r) << r.error().text;
            // The id is the caller's argument, since the draft has none, and it must reach the
            // record unchanged.
            EXPECT_EQ(r->id, 4u);
            EXPECT_EQ(r->password, kPassword);
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().text, c.error);
        }
    }
    auto trimmed = proxy_from_draft(socks_draft("  proxy.example ", " 65535 "), 1);
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->host, "proxy.example");
    EXPECT_EQ(trimmed->port, 65535);
}

TEST(PasteProxyText, FillsTheAddressFieldsFromOneLine) {
    struct Case {
        const char* text;
        bool pasted;
        ProxyKind kind;
        const char* host;
        const char* port;
        const char* user;
        const char* password;
    };
    // The second text shows that surrounding white space and a slash after the port are dropped.
    // The third has no scheme and is split at its colons into host, port, user and password. The
    // last two are refused and must leave the old host and port alone.
    const Case cases[] = {
        {"socks5://u:p@1.2.3.4:1080", true, ProxyKind::Socks5, "1.2.3.4", "1080", "u", "p"},
        {" http://h.example:3128/\n", true, ProxyKind::Http, "h.example", "3128", "", ""},
        {"5.6.7.8:8000:user:secret", true, ProxyKind::Http, "5.6.7.8", "8000", "user", "secret"},
        {"no proxy here", false, ProxyKind::Http, "old", "1", "", ""},
        {"", false, ProxyKind::Http, "old", "1", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ProxyDraft d;
        d.kind = ProxyKind::Http;  // kept when the text names no scheme
        d.host = "old";
        d.port = "1";
        d.paste_text = c.text;
        EXPECT_EQ(paste_proxy_text(d), c.pasted);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.host, c.host);
        EXPECT_EQ(d.port, c.port);
        EXPECT_EQ(d.user, c.user);
        EXPECT_EQ(d.password, c.password);
        // The pasted text is cleared only once it has been used; a refused one stays in the draft.
        EXPECT_EQ(d.paste_text, c.pasted ? "" : c.text);
    }
}

TEST(ProxyLabel, ShowsNameAndAddressButNeverThePassword) {
    // The values are positional, so this line depends on the order of the record's members. The
    // empty name is what makes the first label the bare address, without brackets.
    ProxyRecord r{3, "", ProxyKind::Http, "h", 8080, "u", kPassword};
    EXPECT_EQ(proxy_label(r), "h:8080");
    r.name = "office";
    EXPECT_EQ(proxy_label(r), "office (h:8080)");
}

TEST(ProxyCheckView, ShowsTheButtonAndTheLastLine) {
    struct Case {
        const char* when;
        std::optional<ProxyCheckEntry> entry;
        ProxyCheckView view;
    };
    const Case cases[] = {
        {"never checked", std::nullopt, {"Проверить", false, "", false}},
        {"checking", ProxyCheckEntry{true, ""}, {"проверяю…", true, "", false}},
        {"works",
         ProxyCheckEntry{false, "работает · внешний IP 1.2.3.4 · 80 мс"},
         {"Проверить", false, "работает · внешний IP 1.2.3.4 · 80 мс", true}},
        {"fails",
         ProxyCheckEntry{false, "не работает: connection refused"},
         {"Проверить", false, "не работает: connection refused", false}},
    };
    // The failure line "не работает" contains the word "работает", so a plain search for that word
    // would mark a failed check as working. The last row catches this.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        EXPECT_EQ(proxy_check_view(c.entry), c.view);
    }
}

class ProxyEditsTest : public AppTest {};

TEST_F(ProxyEditsTest, AddedProxyGoesToTheFileWithoutItsPassword) {
    auto id = add_proxy(app_, socks_draft("10.1.1.1", "1080"));
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, 1u);
    ASSERT_EQ(app_.proxies.size(), 1u);
    // The password is kept under an account derived from the proxy's id, which is how later edits
    // and the deletion find it again.
    EXPECT_EQ(secret(proxy_password_account(1)), kPassword);

    auto text = file_text("proxies.json");
    ASSERT_TRUE(text);
    // The whole text is searched, not one member, so the password cannot slip into the file under
    // another name.
    EXPECT_EQ(text->find(kPassword), std::string::npos);
    auto parsed = parse_json(*text);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->as_array().size(), 1u);
    EXPECT_EQ(json_text(json_member(parsed->as_array()[0], "host")), "10.1.1.1");
    EXPECT_EQ(json_text(json_member(parsed->as_array()[0], "user")), "bob");

    auto second = add_proxy(app_, socks_draft("10.1.1.2", "1081"));
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, 2u);
}

TEST_F(ProxyEditsTest, ARefusedDraftChangesNothing) {
    EXPECT_FALSE(add_proxy(app_, socks_draft("", "1080")));
    EXPECT_TRUE(app_.proxies.empty());
    // The draft is refused before anything is saved, so there is no file text at all, not even an
    // empty list.
    EXPECT_FALSE(file_text("proxies.json"));
}

TEST_F(ProxyEditsTest, EditingReplacesTheRecordAndItsPassword) {
    ASSERT_TRUE(add_proxy(app_, socks_draft("10.1.1.1", "1080")));
    ProxyDraft d = proxy_draft(app_.proxies[0]);
    // The draft made from a record carries its password as well. Without it, opening and saving
    // the form unchanged would erase the stored password.
    EXPECT_EQ(d, socks_draft("10.1.1.1", "1080"));
    d.host = "10.9.9.9";
    d.password = "";
    ASSERT_TRUE(edit_proxy(app_, 1, d));
    EXPECT_EQ(app_.proxies[0].host, "10.9.9.9");
    // An empty password in the draft removes the stored secret instead of keeping the old one.
    EXPECT_FALSE(secret(proxy_password_account(1)));
    EXPECT_NE(file_text("proxies.json")->find("10.9.9.9"), std::string::npos);

    d.port = "x";
    EXPECT_FALSE(edit_proxy(app_, 1, d));
    EXPECT_EQ(app_.proxies[0].port, 1080);
    // This draft is valid in itself; it is refused because no proxy has id 7.
    EXPECT_FALSE(edit_proxy(app_, 7, socks_draft("h", "1")));
}

TEST_F(ProxyEditsTest, EditingAnInstalledProxyInstallsTheNewRecord) {
    ASSERT_TRUE(add_proxy(app_, socks_draft("10.1.1.1", "1080")));
    ConnectionProfile c;
    c.id = 1;
    c.exchange = "binance_usdm";
    c.proxy = 1;
    c.proxy_on = true;
    app_.connections = {c};
    // This call installs the route for the venue. The edit below is not followed by another such
    // call, so edit_proxy itself has to replace the installed record.
    settings_changed(app_);
    ASSERT_TRUE(proxy_for("binance_usdm"));

    ProxyDraft d = proxy_draft(app_.proxies[0]);
    d.port = "2080";
    ASSERT_TRUE(edit_proxy(app_, 1, d));
    ASSERT_TRUE(proxy_for("binance_usdm"));
    EXPECT_EQ(proxy_for("binance_usdm")->port, 2080);
}

TEST_F(ProxyEditsTest, DeletingRemovesThePasswordAndTheConnectionsChoice) {
    ASSERT_TRUE(add_proxy(app_, socks_draft("10.1.1.1", "1080")));
    ConnectionProfile c;
    c.id = 1;
    c.exchange = "binance_usdm";
    c.proxy = 1;
    c.proxy_on = true;
    app_.connections = {c};
    settings_changed(app_);
    ASSERT_TRUE(proxy_for("binance_usdm"));

    delete_proxy(app_, 1);
    EXPECT_TRUE(app_.proxies.empty());
    EXPECT_FALSE(secret(proxy_password_account(1)));
    EXPECT_EQ(file_text("proxies.json"), "[]");
    // The connection must lose both its choice and its switch, or it would go on pointing at an id
    // that no longer exists.
    EXPECT_FALSE(app_.connections[0].proxy);
    EXPECT_FALSE(app_.connections[0].proxy_on);
    EXPECT_FALSE(proxy_for("binance_usdm"));
    EXPECT_EQ(file_text("connections.json")->find("\"proxy_on\":true"), std::string::npos);
}

TEST_F(ProxyEditsTest, TheCheckShowsCheckingThenItsLine) {
    ProxyDraft d;
    d.kind = ProxyKind::Socks5;
    d.host = "127.0.0.1";
    d.port = std::to_string(closed_port());
    ASSERT_TRUE(add_proxy(app_, d));

    start_proxy_check(app_, 1);
    EXPECT_EQ(app_.proxy_check_results->find(1), (ProxyCheckEntry{true, ""}));
    start_proxy_check(app_, 1);  // the button is disabled meanwhile: no second task
    // No proxy has id 42, so the call must not leave an entry in the results.
    start_proxy_check(app_, 42);
    EXPECT_FALSE(app_.proxy_check_results->find(42));

    // Nothing listens on the proxy's port, so the check fails at once.
    ASSERT_TRUE(app_.proxy_check_tasks.contains(1));
    // Waits for the task to end. Without the join the entry could still say that the check is
    // running.
    app_.proxy_check_tasks.at(1).join();
    auto entry = app_.proxy_check_results->find(1);
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->checking);
    // Only the start is compared, because the rest is the reason for the failure and can differ
    // between systems.
    EXPECT_TRUE(entry->text.starts_with("не работает: ")) << entry->text;
    EXPECT_FALSE(proxy_check_view(entry).works);
}

TEST_F(ProxyEditsTest, DeletingAProxyBeingCheckedLeavesNoRunningCheckBehind) {
    // A listening socket that never accepts: the kernel completes the connection, nothing answers,
    // so the check keeps waiting.
    boost::asio::io_context io;
    // Port 0 lets the system pick a free port, which is read back below. The acceptor has to stay
    // open until the proxy is deleted, or the check could fail by itself and the deletion would
    // have nothing to stop.
    boost::asio::ip::tcp::acceptor silent(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    ProxyDraft d;
    d.kind = ProxyKind::Socks5;
    d.host = "127.0.0.1";
    d.port = std::to_string(silent.local_endpoint().port());
    ASSERT_TRUE(add_proxy(app_, d));
    start_proxy_check(app_, 1);
    delete_proxy(app_, 1);
    EXPECT_FALSE(app_.proxy_check_tasks.contains(1));
    // With no entry left the view is that of a proxy never checked, not one stuck on "проверяю…".
    EXPECT_EQ(proxy_check_view(app_.proxy_check_results->find(1)).button, "Проверить");
}

}  // namespace
}  // namespace dudovevo
