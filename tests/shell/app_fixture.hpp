#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_io.hpp"
#include "core/keychain.hpp"
#include "core/runtime.hpp"
#include "shell/dudovevo_app.hpp"
#include "support/secret_memory_backend.hpp"
#include "support/temp_home.hpp"
#include "transport/proxy_registry.hpp"

namespace dudovevo {

// An application state with no window: a throw-away home, a secret store in memory and a runtime of
// one worker. The process-wide proxy map is emptied afterwards.
class AppTest : public ::testing::Test {
  protected:
    AppTest() { detail::set_secret_backend(store_); }
    ~AppTest() override {
        detail::set_secret_backend(nullptr);
        install_proxy_registry({});
    }

    std::filesystem::path data_file(std::string_view name) const { return home_.data_folder() / name; }
    std::optional<std::string> file_text(std::string_view name) const { return read_file(data_file(name)); }
    void write_data_file(std::string_view name, std::string_view text) const {
        ASSERT_TRUE(write_file_atomic(data_file(name), text));
    }

    std::optional<std::string> secret(std::string_view account) const {
        return store_->get(home_.keychain_service(), account);
    }
    void put_secret(std::string_view account, std::string_view value) {
        store_->put(home_.keychain_service(), account, value);
    }

    TempHome home_;
    std::shared_ptr<SecretMemoryBackend> store_ = std::make_shared<SecretMemoryBackend>();
    Runtime runtime_{1};
    DudovevoApp app_{runtime_};
};

}  // namespace dudovevo
