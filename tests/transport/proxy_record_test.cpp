/*
 * Checks how proxy records travel between proxies.json and the secret store: the file holds all
 * fields but the password, which is kept under an account named after the record's id. Tests on
 * ProxyListTest swap in a SecretMemoryBackend and a TempHome, call save_proxies and load_proxies,
 * then look at both the file and the store. The last test goes through the desktop Secret Service
 * instead and is skipped unless one was started for it.
 */
#include "transport/proxy_record.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/data_dir.hpp"
#include "core/file_io.hpp"
#include "core/json.hpp"
#include "core/keychain.hpp"
#include "core/platform/secret_backend.hpp"
#include "support/secret_memory_backend.hpp"
#include "support/temp_home.hpp"

namespace dudovevo {

// Has to be in the namespace of ProxyRecord, outside the unnamed one, for GoogleTest to find it by
// argument-dependent lookup. It prints the password too, so that a mismatch there can be seen.
void PrintTo(const ProxyRecord& r, std::ostream* os) {
    *os << "{id=" << r.id << " name=" << r.name
        << " kind=" << (r.kind == ProxyKind::Socks5 ? "socks5" : "http") << " host=" << r.host
        << " port=" << r.port << " user=" << r.user << " password=" << r.password << "}";
}

namespace {

namespace fs = std::filesystem;
using Call = SecretMemoryBackend::Call;

// Takes the name after the port, unlike ProxyRecord itself, so that short cases can leave out
// name, user and password together. The braces below fill the fields by position and depend on
// their order in the struct.
ProxyRecord record(std::uint32_t id, ProxyKind kind, std::string host, std::uint16_t port,
                   std::string name = "", std::string user = "", std::string password = "") {
    return ProxyRecord{
        id, std::move(name), kind, std::move(host), port, std::move(user), std::move(password)};
}

// The file format and the password rules, against a secret store in memory that records its calls.
class ProxyListTest : public ::testing::Test {
  protected:
    // home_ and store_ are already built when this runs, so the test body starts with both the
    // folders and the store replaced.
    void SetUp() override { detail::set_secret_backend(store_); }
    void TearDown() override { detail::set_secret_backend(nullptr); }

    fs::path file() const { return home_.data_folder() / "proxies.json"; }
    // Goes straight to the backend and not through save_proxies. EmptyPasswordDeletesItsItem
    // relies on this leaving no entry in writes().
    void put_password(std::uint32_t id, std::string_view secret) {
        store_->put(home_.keychain_service(), proxy_password_account(id), secret);
    }
    std::optional<std::string> password_of(std::uint32_t id) const {
        return store_->get(home_.keychain_service(), proxy_password_account(id));
    }
    // Leaves reads out, so a test can compare the exact list of changes without fixing how often
    // the store is read.
    std::vector<Call> writes() const {
        std::vector<Call> out;
        for (const auto& c : store_->calls()) {
            if (c.op != "read") out.push_back(c);
        }
        return out;
    }

    TempHome home_;
    std::shared_ptr<SecretMemoryBackend> store_ = std::make_shared<SecretMemoryBackend>();
};

// Only id 7 has a stored password, so a record with another id must come back with an empty one.
// Host, id and port are required and must have the right type; kind, name and user fall back to a
// default.
TEST_F(ProxyListTest, ParseRecord) {
    put_password(7, "from-store");
    struct Case {
        const char* element;
        std::optional<ProxyRecord> expected;
    };
    // Worked numbers: 70000 - 65536 = 4464 for the port, 4294967297 - 4294967296 = 1 for the id,
    // and the largest 64-bit value keeps 32 set bits, 4294967295. A negative number is refused,
    // not wrapped, and 1.0 is refused although it is whole.
    const Case cases[] = {
        {R"({"host":"1.2.3.4","id":7,"kind":"socks5","name":"Дом","port":1080,"user":"bob"})",
         record(7, ProxyKind::Socks5, "1.2.3.4", 1080, "Дом", "bob", "from-store")},
        // The password always comes from the store, whatever the element says.
        {R"({"host":"h","id":7,"port":1,"password":"from-file","extra":[1]})",
         record(7, ProxyKind::Http, "h", 1, "", "", "from-store")},
        {R"({"host":"h","id":8,"port":1,"password":"from-file"})", record(8, ProxyKind::Http, "h", 1)},
        // Only the exact text "socks5" is SOCKS5.
        {R"({"host":"h","id":1,"kind":"SOCKS5","port":1})", record(1, ProxyKind::Http, "h", 1)},
        {R"({"host":"h","id":1,"kind":"socks5h","port":1})", record(1, ProxyKind::Http, "h", 1)},
        {R"({"host":"h","id":1,"kind":1,"port":1})", record(1, ProxyKind::Http, "h", 1)},
        // Low 16 bits of the port, low 32 bits of the id.
        {R"({"host":"h","id":1,"port":70000})", record(1, ProxyKind::Http, "h", 4464)},
        {R"({"host":"h","id":4294967297,"port":1})", record(1, ProxyKind::Http, "h", 1)},
        {R"({"host":"h","id":18446744073709551615,"port":0})", record(4294967295, ProxyKind::Http, "h", 0)},
        // Ill-typed name and user read as empty.
        {R"({"host":"","id":2,"name":5,"port":1,"user":null})", record(2, ProxyKind::Http, "", 1)},
        {R"({"host":"h","id":-1,"port":1})", std::nullopt},
        {R"({"host":"h","id":1.5,"port":1})", std::nullopt},
        {R"({"host":"h","id":1.0,"port":1})", std::nullopt},
        {R"({"host":"h","id":"1","port":1})", std::nullopt},
        {R"({"host":"h","port":1})", std::nullopt},
        {R"({"id":1,"port":1})", std::nullopt},
        {R"({"host":null,"id":1,"port":1})", std::nullopt},
        {R"({"host":"h","id":1,"port":"1080"})", std::nullopt},
        {R"({"host":"h","id":1,"port":-1})", std::nullopt},
        {R"({"host":"h","id":1})", std::nullopt},
        {R"([1])", std::nullopt},
        {R"("h:1")", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        auto v = parse_json(c.element);
        // Every element is valid JSON, so a nullopt below is the decision of parse_proxy_record
        // and not a syntax error.
        ASSERT_TRUE(v) << v.error().text;
        EXPECT_EQ(parse_proxy_record(*v), c.expected);
    }
}

TEST_F(ProxyListTest, FileRoundTripIsByteExactAndHoldsNoPassword) {
    // Covers the edges: quotes and Cyrillic in a name, the largest 32-bit id, port 0, and empty
    // name, user and password.
    const std::vector<ProxyRecord> list = {
        record(1, ProxyKind::Socks5, "1.2.3.4", 1080, "Дом \"1\"", "bob", "s3cret"),
        record(4294967295, ProxyKind::Http, "proxy.example", 0),
    };
    save_proxies(list);

    auto text = read_file(file());
    ASSERT_TRUE(text);
    // Keys are in alphabetical order, the indent is two spaces, Cyrillic is written as it is, and
    // no newline follows the last bracket.
    EXPECT_EQ(*text,
              "[\n"
              "  {\n"
              "    \"host\": \"1.2.3.4\",\n"
              "    \"id\": 1,\n"
              "    \"kind\": \"socks5\",\n"
              "    \"name\": \"Дом \\\"1\\\"\",\n"
              "    \"port\": 1080,\n"
              "    \"user\": \"bob\"\n"
              "  },\n"
              "  {\n"
              "    \"host\": \"proxy.example\",\n"
              "    \"id\": 4294967295,\n"
              "    \"kind\": \"http\",\n"
              "    \"name\": \"\",\n"
              "    \"port\": 0,\n"
              "    \"user\": \"\"\n"
              "  }\n"
              "]");
    EXPECT_EQ(text->find("s3cret"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    // The mask keeps the permission bits alone: the owner may read and write, nobody else may do
    // anything.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(password_of(1), "s3cret");
    // The comparison includes passwords, so "s3cret" must have come back from the store.
    EXPECT_EQ(load_proxies(), list);
}

// Loading turns the unknown kind into Http, so a plain load and save changes what the file says.
TEST_F(ProxyListTest, KindsThatAreNotSocks5AreWrittenBackAsHttp) {
    ASSERT_TRUE(write_file_atomic(file(), R"([{"host":"h","id":3,"kind":"SOCKS5","port":1}])"));
    save_proxies(load_proxies());
    auto text = read_file(file());
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"kind\": \"http\""), std::string::npos) << *text;
}

TEST_F(ProxyListTest, EmptyListWritesBracketsAndTouchesNoSecret) {
    save_proxies({});
    EXPECT_EQ(read_file(file()), "[]");
    // calls() includes reads, which makes this stricter than writes(). It also means that a save
    // works from the records it is given: passwords of proxies no longer in the list are not
    // removed here.
    EXPECT_TRUE(store_->calls().empty());
    EXPECT_TRUE(load_proxies().empty());
}

TEST_F(ProxyListTest, EmptyPasswordDeletesItsItem) {
    put_password(5, "old");
    save_proxies(
        {record(5, ProxyKind::Http, "h", 1, "", "u", ""), record(6, ProxyKind::Http, "h", 2, "", "", "p")});
    const std::string& service = home_.keychain_service();
    // One change for each record, in list order: the empty password of 5 becomes a remove, the "p"
    // of 6 a store.
    EXPECT_EQ(writes(),
              (std::vector<Call>{{"remove", service, "proxy-5-pass"}, {"store", service, "proxy-6-pass"}}));
    EXPECT_EQ(password_of(5), std::nullopt);
    EXPECT_EQ(password_of(6), "p");

    auto loaded = load_proxies();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].password, "");
    EXPECT_EQ(loaded[1].password, "p");
}

TEST_F(ProxyListTest, WithoutDataFolderPasswordsAreStillUpdated) {
    put_password(5, "old");
    ::unsetenv("HOME");
    // The data folder is cached, so clearing HOME has no effect until the cache is reset.
    detail::reset_data_dir_cache();  // TempHome puts HOME back and resets again
    ASSERT_EQ(proxies_file_path(), std::nullopt);

    // With no path for the file, the save must still reach the store: 5 loses its old password and
    // 6 gains one.
    save_proxies({record(5, ProxyKind::Http, "h", 1), record(6, ProxyKind::Http, "h", 2, "", "", "p")});
    EXPECT_EQ(password_of(5), std::nullopt);
    EXPECT_EQ(password_of(6), "p");
    EXPECT_TRUE(load_proxies().empty());
    EXPECT_FALSE(fs::exists(file()));
}

// A refused password is lost without stopping the save: record 2 is still stored, both records
// reach the file, and record 1 loads with an empty password.
TEST_F(ProxyListTest, FailedStoreIsDroppedAndTheFileStillWritten) {
    store_->refuse_store_of(proxy_password_account(1));
    save_proxies(
        {record(1, ProxyKind::Http, "h", 1, "", "u", "p"), record(2, ProxyKind::Http, "h", 2, "", "", "q")});
    EXPECT_EQ(password_of(1), std::nullopt);
    EXPECT_EQ(password_of(2), "q");
    auto loaded = load_proxies();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].password, "");
}

TEST_F(ProxyListTest, UnreadableStoreLoadsRecordsWithoutPassword) {
    // Stored first, so the empty password at the end comes from the unreachable store and not from
    // a missing item.
    put_password(1, "p");
    ASSERT_TRUE(write_file_atomic(file(), R"([{"host":"h","id":1,"port":1}])"));
    store_->set_unreachable(true);
    EXPECT_EQ(load_proxies(), (std::vector<ProxyRecord>{record(1, ProxyKind::Http, "h", 1)}));
}

TEST_F(ProxyListTest, BadFilesLoadAsEmptyAndBadElementsAreSkipped) {
    EXPECT_TRUE(load_proxies().empty());  // no file

    struct Case {
        const char* content;
        std::vector<std::uint32_t> ids;
    };
    // A broken file or a top level that is not an array gives no records at all, even if the part
    // before the break was good. Inside a valid array just the bad elements drop out: of the five
    // in the last case, the text port, the missing host and the bare 7 go, leaving 1 and 4 in file
    // order.
    const Case cases[] = {
        {"", {}},
        {"not json", {}},
        {"[{\"host\":\"h\",\"id\":1,\"port\":1}", {}},
        {R"({"host":"h","id":1,"port":1})", {}},
        {"[]", {}},
        {R"([{"host":"h","id":1,"port":1},{"host":"h","id":2,"port":"1080"},{"id":3,"port":1},7,)"
         R"({"host":"h","id":4,"port":1}])",
         {1, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // Replaces the file of the case before.
        ASSERT_TRUE(write_file_atomic(file(), c.content));
        std::vector<std::uint32_t> ids;
        for (const auto& r : load_proxies()) ids.push_back(r.id);
        EXPECT_EQ(ids, c.ids);
    }
}

// The desktop Secret Service started by scripts/with-secret-service; without it these tests stay off
// the user's own keyring.
class ProxyListSecretServiceTest : public TempHomeTest {
  protected:
    // A skip in SetUp keeps the test body from running.
    void SetUp() override {
#ifdef __APPLE__
        GTEST_SKIP() << "no Secret Service on macOS";
#else
        // Being set is enough, even to an empty value.
        if (std::getenv("DUDOVEVO_TEST_SECRET_SERVICE") == nullptr) {
            GTEST_SKIP() << "Secret Service tests run only inside scripts/with-secret-service";
        }
#endif
    }
};

TEST_F(ProxyListSecretServiceTest, PasswordsLiveInTheStoreNotInTheFile) {
    // The space and the "@" show that a password passes through the service unchanged.
    const std::vector<ProxyRecord> list = {
        record(11, ProxyKind::Socks5, "10.0.0.1", 1080, "a", "alice", "pa ss@word"),
        record(12, ProxyKind::Http, "10.0.0.2", 3128, "b", "bob", ""),
    };
    save_proxies(list);
    EXPECT_EQ(keychain_read("proxy-11-pass"), "pa ss@word");
    EXPECT_EQ(keychain_read("proxy-12-pass"), std::nullopt);
    auto text = read_file(temp_home().data_folder() / "proxies.json");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("pa ss@word"), std::string::npos);
    // Not even an empty password key may be written.
    EXPECT_EQ(text->find("password"), std::string::npos);
    EXPECT_EQ(load_proxies(), list);

    // Clearing the password removes the item.
    auto changed = list;
    changed[0].password.clear();
    save_proxies(changed);
    EXPECT_EQ(keychain_read("proxy-11-pass"), std::nullopt);
    // The record itself stays in the list; it has merely lost its password.
    EXPECT_EQ(load_proxies(), changed);
}

}  // namespace
}  // namespace dudovevo
