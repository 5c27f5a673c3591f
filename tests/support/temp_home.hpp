#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace dudovevo {

// A throw-away home folder for one test: HOME and XDG_DATA_HOME point into a fresh temporary folder,
// the data folder is worked out again from them, and the secret store uses services of its own, so
// nothing of the real user's data or secrets is read or touched. Everything is put back on
// destruction and the folder removed.
class TempHome {
  public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    // The fake home folder.
    const std::filesystem::path& home() const { return home_; }
    // Where data_dir() points while this object lives (not created until first used).
    std::filesystem::path data_folder() const;
    // Where an older build kept its data folder.
    std::filesystem::path former_data_folder() const;

    const std::string& keychain_service() const { return keychain_service_; }
    const std::string& former_keychain_service() const { return former_keychain_service_; }

  private:
    std::filesystem::path home_;
    std::optional<std::string> saved_home_;
    std::optional<std::string> saved_xdg_data_home_;
    std::string keychain_service_;
    std::string former_keychain_service_;
};

// A test fixture holding a TempHome for each test.
class TempHomeTest : public ::testing::Test {
  protected:
    const TempHome& temp_home() const { return temp_home_; }

  private:
    TempHome temp_home_;
};

}  // namespace dudovevo
