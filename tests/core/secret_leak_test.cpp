// Saving a connection with keys puts the keys in the secret store and nowhere else: not in
// connections.json, not in the log, not on standard error, also when the store refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/connections.hpp"
#include "core/file_io.hpp"
#include "core/keychain.hpp"
#include "core/log.hpp"
#include "support/secret_memory_backend.hpp"
#include "support/temp_home.hpp"

namespace dudovevo {
namespace {

constexpr std::string_view kKey = "AKIA-key-7f3a9c";
constexpr std::string_view kSecret = "s3cr3t/+=\"quoted\" секрет";
constexpr std::string_view kPass = "pass-phrase-4411";

class SecretLeakTest : public TempHomeTest {
  protected:
    // Everything a connection save leaves behind that a person or a log collector could read.
    std::string visible_output() {
        std::string all = read_file(temp_home().data_folder() / "connections.json").value_or("");
        all += read_file(temp_home().data_folder() / "dudovevo.log").value_or("");
        for (const std::string& line : log_->lines()) all += line;
        return all + stderr_;
    }

    // The steps the settings window takes when the user saves a connection with its keys.
    void save_connection_with_keys() {
        ConnectionProfile p;
        p.id = 7;
        p.exchange = "okx_swap";
        p.name = "OKX main";
        p.save_keys = true;
        ::testing::internal::CaptureStderr();
        auto saved = save_connection_keys(p.id, kKey, kSecret, kPass);
        append_log_line(log_, saved ? std::string("ключи сохранены")
                                    : "ключи не сохранены в Связке ключей: " + saved.error().text);
        ASSERT_TRUE(save_connections({p}));
        stderr_ = ::testing::internal::GetCapturedStderr();
        stored_ = saved.has_value();
    }

    void expect_no_secret() {
        const std::string out = visible_output();
        for (std::string_view secret : {kKey, kSecret, kPass}) {
            EXPECT_EQ(out.find(secret), std::string::npos) << "leaked: " << secret;
        }
    }

    std::shared_ptr<LogBuffer> log_ = std::make_shared<LogBuffer>();
    std::string stderr_;
    bool stored_ = false;
};

TEST_F(SecretLeakTest, RealStoreHoldsTheKeysAndNothingElseDoes) {
    if (std::getenv("DUDOVEVO_TEST_SECRET_SERVICE") == nullptr) {
        GTEST_SKIP() << "needs the throw-away Secret Service of scripts/with-secret-service";
    }
    save_connection_with_keys();
    ASSERT_TRUE(stored_);
    EXPECT_EQ(keychain_read(connection_key_account(7, "api-secret")), std::string(kSecret));
    expect_no_secret();
}

TEST_F(SecretLeakTest, RefusedStoreDoesNotLeakThroughTheErrorText) {
    auto backend = std::make_shared<SecretMemoryBackend>();
    backend->refuse_store_of(connection_key_account(7, "api-secret"));
    detail::set_secret_backend(backend);
    save_connection_with_keys();
    detail::set_secret_backend(nullptr);
    EXPECT_FALSE(stored_);
    expect_no_secret();
}

}  // namespace
}  // namespace dudovevo
