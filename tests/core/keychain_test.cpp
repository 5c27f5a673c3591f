#include "core/keychain.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/platform/secret_backend.hpp"
#include "support/secret_memory_backend.hpp"
#include "support/temp_home.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;

// Two lower-case digits per byte, so 0xd0 becomes "d0". The loop variable is unsigned because a
// negative char, shifted right, would index before the digit table.
std::string hex_of(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0xf];
    }
    return out;
}

// A file that cannot be opened gives an empty string, not an error, so a check that something is
// absent from the result also needs proof that the file was there.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- The rules above the store, against a store in memory ----

class KeychainRules : public ::testing::Test {
  protected:
    void SetUp() override { detail::set_secret_backend(store_); }
    void TearDown() override { detail::set_secret_backend(nullptr); }

    const std::string& current() const { return home_.keychain_service(); }
    const std::string& former() const { return home_.former_keychain_service(); }
    // Drops the reads, which the keychain functions make on their own to compare or look up, and
    // keeps the rest in call order. Items planted with put() do not appear in the log.
    std::vector<SecretMemoryBackend::Call> writes() const {
        std::vector<SecretMemoryBackend::Call> out;
        for (const auto& c : store_->calls()) {
            if (c.op != "read") out.push_back(c);
        }
        return out;
    }

    TempHome home_;
    // Shared with the installed backend, so the test can plant items, inject failures and read the
    // log of the very store that the keychain functions use.
    std::shared_ptr<SecretMemoryBackend> store_ = std::make_shared<SecretMemoryBackend>();
};

TEST_F(KeychainRules, StoringTheHeldValueWritesNothing) {
    store_->put(current(), "proxy-1-pass", "same");
    ASSERT_TRUE(keychain_store("proxy-1-pass", "same"));
    EXPECT_TRUE(writes().empty());

    ASSERT_TRUE(keychain_store("proxy-1-pass", "changed"));
    // The log covers the whole test, so a single entry also confirms that the earlier store of the
    // same value wrote nothing.
    EXPECT_EQ(writes(), (std::vector<SecretMemoryBackend::Call>{{"store", current(), "proxy-1-pass"}}));
    EXPECT_EQ(store_->get(current(), "proxy-1-pass"), "changed");
}

TEST_F(KeychainRules, ReadMovesAnItemOfTheFormerService) {
    store_->put(former(), "account-session", "token");
    EXPECT_EQ(keychain_read("account-session"), "token");
    // The copy into the current service comes before the removal from the former one. In the
    // opposite order a failed store would lose the only copy of the secret.
    EXPECT_EQ(store_->calls(), (std::vector<SecretMemoryBackend::Call>{
                                   {"read", current(), "account-session"},
                                   {"read", former(), "account-session"},
                                   {"store", current(), "account-session"},
                                   {"remove", former(), "account-session"},
                               }));
    EXPECT_EQ(store_->get(current(), "account-session"), "token");
    EXPECT_EQ(store_->get(former(), "account-session"), std::nullopt);

    // The current item wins over a former one from then on.
    store_->put(former(), "account-session", "stale");
    EXPECT_EQ(keychain_read("account-session"), "token");
}

TEST_F(KeychainRules, FailedCopyKeepsTheFormerItem) {
    store_->put(former(), "account-session", "token");
    store_->refuse_store_of("account-session");
    // The caller still gets the secret although the move failed. The former item stays, and with
    // nothing in the current service the next read finds it there again.
    EXPECT_EQ(keychain_read("account-session"), "token");
    EXPECT_EQ(store_->get(former(), "account-session"), "token");
    EXPECT_EQ(store_->get(current(), "account-session"), std::nullopt);
}

TEST_F(KeychainRules, UnreachableStoreReadsNothingAndReportsStoring) {
    store_->put(former(), "proxy-2-pass", "pw");
    store_->set_unreachable(true);
    // A read answers nullopt both for a missing item and for an unreachable store, so callers
    // cannot tell the two apart. Storing does report the difference, as an error.
    EXPECT_EQ(keychain_read("proxy-2-pass"), std::nullopt);
    // No guess at the former service when the current one could not be asked.
    EXPECT_EQ(store_->calls().size(), 1u);

    auto r = keychain_store("proxy-2-pass", "pw");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "secret store not reachable");
    keychain_delete("proxy-2-pass");  // reports nothing
}

TEST_F(KeychainRules, SaveConnectionKeys) {
    using Calls = std::vector<SecretMemoryBackend::Call>;
    struct Case {
        const char* name;
        std::string pass;
        std::string refused;  // account whose store fails
        bool ok;
        // A refused store is logged as well, so in a failing case the last entry is the call that
        // failed. No removals follow it: items written before the failure stay.
        Calls writes;
        std::optional<std::string> pass_after;  // an old "api-pass" item is there before
    };
    const std::string key = connection_key_account(7, "api-key");
    const std::string secret = connection_key_account(7, "api-secret");
    const std::string pass = connection_key_account(7, "api-pass");
    // The pass phrase comes last, so a failure at the key or the secret leaves the old one
    // untouched. That holds even in the last row, where the empty phrase would otherwise have
    // removed the item.
    const Case cases[] = {
        {"all three, in order",
         "phrase",
         "",
         true,
         {{"store", current(), key}, {"store", current(), secret}, {"store", current(), pass}},
         "phrase"},
        {"empty pass phrase deletes its item",
         "",
         "",
         true,
         {{"store", current(), key}, {"store", current(), secret}, {"remove", current(), pass}},
         std::nullopt},
        {"stops at a failed secret",
         "phrase",
         secret,
         false,
         {{"store", current(), key}, {"store", current(), secret}},
         "old pass"},
        {"stops at a failed key", "", key, false, {{"store", current(), key}}, "old pass"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store gives each case an empty log and no items from the case before. It has to
        // be installed again, because replacing the member alone would leave the keychain
        // functions on the previous store.
        store_ = std::make_shared<SecretMemoryBackend>();
        detail::set_secret_backend(store_);
        store_->put(current(), pass, "old pass");
        if (!c.refused.empty()) store_->refuse_store_of(c.refused);

        auto r = save_connection_keys(7, "the key", "the secret", c.pass);
        EXPECT_EQ(static_cast<bool>(r), c.ok);
        if (!c.ok) {
            EXPECT_EQ(r.error().text, "store refused " + c.refused);
        }
        EXPECT_EQ(writes(), c.writes);
        EXPECT_EQ(store_->get(current(), pass), c.pass_after);
    }
    // Spelled out in full because saved items are found by these names: with any change to the
    // format, secrets already stored would no longer be found.
    EXPECT_EQ(key, "connection-7-api-key-v2");
    EXPECT_EQ(secret, "connection-7-api-secret-v2");
    EXPECT_EQ(pass, "connection-7-api-pass-v2");
}

// ---- The real stores: the desktop Secret Service and the macOS tool's stand-in ----

enum class Store { SecretService, SecurityTool };

const char* to_text(Store s) { return s == Store::SecretService ? "SecretService" : "SecurityTool"; }
// GoogleTest finds this by argument-dependent lookup and prints the store's name in messages
// instead of a bare value.
void PrintTo(Store s, std::ostream* os) { *os << to_text(s); }
// Becomes the suffix of each test name, as in StoreReadDelete/SecretService. GoogleTest allows
// only letters, digits and underscores there.
std::string store_name(const ::testing::TestParamInfo<Store>& info) { return to_text(info.param); }

// scripts/with-secret-service starts a throw-away keyring and says so in this variable. Without it
// the tests stay off the Secret Service: on a desktop that would be the user's own keyring.
constexpr const char* kWrapperMark = "DUDOVEVO_TEST_SECRET_SERVICE";

// Runs each of its tests once per store. GoogleTest calls TearDown even when SetUp skipped or
// failed, so TearDown has to cope with members that were never filled in.
class KeychainStore : public ::testing::TestWithParam<Store> {
  protected:
    void SetUp() override {
        if (GetParam() == Store::SecretService) {
#ifdef __APPLE__
            GTEST_SKIP() << "no Secret Service on macOS";
#else
            if (std::getenv(kWrapperMark) == nullptr) {
                GTEST_SKIP() << "Secret Service tests run only inside scripts/with-secret-service "
                                "(make test does that)";
            }
            backend_ = make_secret_service_backend();
            // A missing item still counts as success here, with an empty optional inside; only a
            // store that does not answer fails. Stopping now gives one clear message instead of a
            // string of puzzling failures in the test body.
            auto probe = backend_->read(home_.keychain_service(), "probe");
            ASSERT_TRUE(probe) << "the Secret Service of scripts/with-secret-service is not reachable: "
                               << probe.error().text;
#endif
        } else {
            install_fake_security();
            backend_ = make_security_tool_backend();
        }
        detail::set_secret_backend(backend_);
    }

    void TearDown() override {
        detail::set_secret_backend(nullptr);
        // Empty unless install_fake_security ran, so runs against the Secret Service leave PATH
        // alone.
        if (saved_path_) ::setenv("PATH", saved_path_->c_str(), 1);
        if (!fake_dir_.empty()) {
            EXPECT_FALSE(fs::exists(fake_dir_ / "unexpected")) << read_file(fake_dir_ / "unexpected");
        }
    }

    // The stand-in goes first on PATH under the real tool's name.
    void install_fake_security() {
        fake_dir_ = home_.home() / "fake-security";
        fs::create_directories(fake_dir_ / "bin");
        const fs::path script = fs::path(DUDOVEVO_TEST_DATA_DIR) / "fake-security";
        const fs::path tool = fake_dir_ / "bin" / "security";
        fs::copy_file(script, tool);
        // The copy has to be executable to be found and run through PATH; this gives the owner all
        // rights and everyone else none.
        fs::permissions(tool, fs::perms::owner_all);
        ::setenv("FAKE_SECURITY_DIR", fake_dir_.c_str(), 1);
        const char* path = std::getenv("PATH");
        saved_path_ = path != nullptr ? path : "";
        ::setenv("PATH", ((fake_dir_ / "bin").string() + ":" + *saved_path_).c_str(), 1);
    }

    const std::string& current() const { return home_.keychain_service(); }
    const std::string& former() const { return home_.former_keychain_service(); }

    TempHome home_;
    std::shared_ptr<SecretBackend> backend_;
    fs::path fake_dir_;
    std::optional<std::string> saved_path_;
};

TEST_P(KeychainStore, StoreReadDelete) {
    EXPECT_EQ(keychain_read("proxy-3-pass"), std::nullopt);
    ASSERT_TRUE(keychain_store("proxy-3-pass", "first"));
    EXPECT_EQ(keychain_read("proxy-3-pass"), "first");
    ASSERT_TRUE(keychain_store("proxy-3-pass", "second"));
    EXPECT_EQ(keychain_read("proxy-3-pass"), "second");
    ASSERT_TRUE(keychain_store("proxy-3-pass", "second"));
    EXPECT_EQ(keychain_read("proxy-3-pass"), "second");

    // Other accounts and services are other items.
    EXPECT_EQ(keychain_read("proxy-30-pass"), std::nullopt);
    auto elsewhere = backend_->read(former(), "proxy-3-pass");
    // The result has two layers: the outer one says whether the store answered, the inner optional
    // whether the item exists.
    ASSERT_TRUE(elsewhere) << elsewhere.error().text;
    EXPECT_EQ(*elsewhere, std::nullopt);

    keychain_delete("proxy-3-pass");
    EXPECT_EQ(keychain_read("proxy-3-pass"), std::nullopt);
    keychain_delete("proxy-3-pass");
    // keychain_delete returns nothing to check, so the backend is asked directly: removing an item
    // that is already gone counts as success.
    EXPECT_TRUE(backend_->remove(current(), "proxy-3-pass"));
}

TEST_P(KeychainStore, SecretsComeBackByteForByte) {
    struct Case {
        const char* name;
        std::string secret;
    };
    // The NUL row needs its length, 6 + 1 + 5 = 12, or the secret would end at "before". The hex
    // row must come back as the same 32 characters, not decoded into 16 bytes. The empty row must
    // read back as an empty string, which is not the same as no item.
    const Case cases[] = {
        {"plain", "Xk9fA2-_.~"},
        {"cyrillic", "пароль Ёжик №1"},
        {"quotes", R"(it's "quoted" '' "")"},
        {"backslashes", R"(C:\new\\table\" \x41 \012)"},
        {"line breaks and tabs", "one\ntwo\r\n\tthree\n"},
        {"nul byte", std::string("before\0after", 12)},
        {"outer spaces", "  padded  "},
        {"hex text", "0a1b2c3d4e5f60718293a4b5c6d7e8f9"},
        {"looks like tool output", "0x4142  \"AB\"\npassword: \"x\""},
        {"shell and format characters", "$(id) `id` ; | & %s %n *"},
        {"empty", ""},
        {"long", std::string(1500, 'k') + "end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one account, so each one replaces the secret before it. Neighbouring
        // secrets differ, so the rule that skips storing an equal value does not come into play.
        auto stored = keychain_store("account-session", c.secret);
        ASSERT_TRUE(stored) << stored.error().text;
        EXPECT_EQ(keychain_read("account-session"), c.secret);
    }
}

TEST_P(KeychainStore, ReadMovesAnItemOfTheFormerService) {
    // Planted through the backend because keychain_store writes only to the current service. The
    // quotes and the line break show that the move keeps the bytes intact.
    ASSERT_TRUE(backend_->store(former(), "connection-4-api-secret-v2", "old \"secret\"\n"));
    EXPECT_EQ(keychain_read("connection-4-api-secret-v2"), "old \"secret\"\n");

    auto left = backend_->read(former(), "connection-4-api-secret-v2");
    ASSERT_TRUE(left) << left.error().text;
    EXPECT_EQ(*left, std::nullopt);
    auto moved = backend_->read(current(), "connection-4-api-secret-v2");
    ASSERT_TRUE(moved) << moved.error().text;
    EXPECT_EQ(*moved, "old \"secret\"\n");
}

TEST_P(KeychainStore, SaveConnectionKeys) {
    ASSERT_TRUE(save_connection_keys(12, "key-1", "secret-1", "pass-1"));
    EXPECT_EQ(keychain_read("connection-12-api-key-v2"), "key-1");
    EXPECT_EQ(keychain_read("connection-12-api-secret-v2"), "secret-1");
    EXPECT_EQ(keychain_read("connection-12-api-pass-v2"), "pass-1");

    // Saves over an existing set: the key changes, the secret stays the same, and the empty pass
    // phrase removes the item saved above.
    ASSERT_TRUE(save_connection_keys(12, "key-2", "secret-1", ""));
    EXPECT_EQ(keychain_read("connection-12-api-key-v2"), "key-2");
    EXPECT_EQ(keychain_read("connection-12-api-secret-v2"), "secret-1");
    EXPECT_EQ(keychain_read("connection-12-api-pass-v2"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Stores, KeychainStore, ::testing::Values(Store::SecretService, Store::SecurityTool),
                         store_name);

// ---- What only the stand-in can show: the tool's command lines ----

class SecurityToolCalls : public KeychainStore {
  protected:
    std::string argv_log() const { return read_file(fake_dir_ / "argv.log"); }
};

// Other processes on the machine can see a command line, so a secret must not appear there,
// neither as it is nor in hex.
TEST_P(SecurityToolCalls, SecretsNeverReachTheCommandLine) {
    const std::vector<std::string> secrets = {"Cyr-пароль-1", "plain-secret-2", "deadbeefcafe0042"};
    for (const auto& s : secrets) ASSERT_TRUE(keychain_store("connection-1-api-key-v2", s));
    ASSERT_TRUE(save_connection_keys(2, "api-key-3", "api-secret-4", "api-pass-5"));
    ASSERT_TRUE(backend_->store(former(), "proxy-9-pass", "former-secret-6"));
    // This read moves the item to the current service, so the secret is also written once on a
    // path that no direct call to keychain_store covers.
    EXPECT_EQ(keychain_read("proxy-9-pass"), "former-secret-6");
    keychain_delete("connection-1-api-key-v2");

    const std::string log = argv_log();
    // Without this check a missing or empty log would pass all the searches below, as none of them
    // would find anything.
    ASSERT_NE(log.find("find-generic-password"), std::string::npos);
    for (const char* s : {"Cyr-пароль-1", "plain-secret-2", "deadbeefcafe0042", "api-key-3", "api-secret-4",
                          "api-pass-5", "former-secret-6"}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(log.find(s), std::string::npos);
        EXPECT_EQ(log.find(hex_of(s)), std::string::npos);
    }
}

TEST_P(SecurityToolCalls, StoringTheHeldValueRunsNoStore) {
    ASSERT_TRUE(keychain_store("account-session", "tok"));
    ASSERT_TRUE(keychain_store("account-session", "tok"));
    const std::string log = argv_log();
    std::size_t stores = 0;
    // Counts the runs with -i, the tool's interactive mode, in which commands arrive on standard
    // input instead of as arguments. Lookups are logged differently and are not counted, so two
    // calls with the same value must leave one such entry.
    for (auto at = log.find("call [-i]"); at != std::string::npos; at = log.find("call [-i]", at + 1))
        ++stores;
    EXPECT_EQ(stores, 1u);
}

TEST_P(SecurityToolCalls, RefusedStoreGivesTheToolsComplaintWithoutTheSecret) {
    ::setenv("FAKE_SECURITY_FAIL_ACCOUNT", "connection-5-api-secret-v2", 1);
    auto r = save_connection_keys(5, "key-5", "very-secret-5", "pass-5");
    ::unsetenv("FAKE_SECURITY_FAIL_ACCOUNT");
    // Checked only after the variable is unset, because a failing ASSERT returns at once and would
    // leave it set for later tests.
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().text.find("User interaction is not allowed"), std::string::npos) << r.error().text;
    EXPECT_EQ(r.error().text.find("very-secret-5"), std::string::npos) << r.error().text;
    EXPECT_EQ(r.error().text.find(hex_of("very-secret-5")), std::string::npos) << r.error().text;
    // The key was saved before the refusal and stays; the pass phrase comes after the refused
    // secret and was never written.
    EXPECT_EQ(keychain_read("connection-5-api-key-v2"), "key-5");
    EXPECT_EQ(keychain_read("connection-5-api-pass-v2"), std::nullopt);
}

TEST_P(SecurityToolCalls, MissingToolMeansNoKeychain) {
    // Replaces the backend from SetUp with one whose tool path does not exist. Reading then looks
    // like an empty keychain, while storing returns an error that must not quote the secret.
    auto tool = make_security_tool_backend(home_.home().string() + "/no-such-dir/security");
    detail::set_secret_backend(tool);
    EXPECT_EQ(keychain_read("account-session"), std::nullopt);
    auto r = keychain_store("account-session", "secret-of-missing");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().text.find("cannot run"), std::string::npos) << r.error().text;
    EXPECT_EQ(r.error().text.find("secret-of-missing"), std::string::npos) << r.error().text;
}

INSTANTIATE_TEST_SUITE_P(Stores, SecurityToolCalls, ::testing::Values(Store::SecurityTool), store_name);

}  // namespace
}  // namespace dudovevo
