/*
 * Points HOME, XDG_DATA_HOME and the keychain service names at throw-away values while a TempHome
 * lives, then puts them back. The constructor saves the environment before changing it, and each
 * change is followed by a reset of the data folder cache, so the next lookup works from the new
 * values. This state is process-wide, and the destructor sets the keychain names to the fixed
 * defaults, so two objects must not overlap.
 */
#include "support/temp_home.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "core/data_dir.hpp"
#include "core/keychain.hpp"

namespace dudovevo {

namespace fs = std::filesystem;

namespace {

constexpr const char* kKeychainService = "Kestrix Dudovevo";
constexpr const char* kFormerKeychainService = "Vornex Dudovevo";

std::optional<std::string> get_env(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr) return std::nullopt;
    return std::string(v);
}

void restore_env(const char* name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

// mkdtemp replaces the X's in place, so afterwards `pattern` itself holds the path of the new
// folder.
fs::path make_temp_folder() {
    std::string pattern = (fs::temp_directory_path() / "dudovevo-home-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    }
    return fs::path(pattern);
}

}  // namespace

TempHome::TempHome()
    : home_(make_temp_folder()),
      saved_home_(get_env("HOME")),
      saved_xdg_data_home_(get_env("XDG_DATA_HOME")) {
    // The pid separates test processes and the counter separates objects within one, for example "
    // test 4242 0", then " test 4242 1".
    static std::atomic<unsigned> counter{0};
    const std::string tag = " test " + std::to_string(::getpid()) + " " + std::to_string(counter++);
    keychain_service_ = kKeychainService + tag;
    former_keychain_service_ = kFormerKeychainService + tag;

    ::setenv("HOME", home_.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home_ / ".local" / "share").c_str(), 1);
    detail::reset_data_dir_cache();
    detail::set_keychain_services(keychain_service_, former_keychain_service_);
}

TempHome::~TempHome() {
    detail::set_keychain_services(kKeychainService, kFormerKeychainService);
    restore_env("HOME", saved_home_);
    restore_env("XDG_DATA_HOME", saved_xdg_data_home_);
    detail::reset_data_dir_cache();
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(home_, ec);
}

fs::path TempHome::data_folder() const {
    return data_dir_location(home_.c_str(), (home_ / ".local" / "share").c_str())->current;
}

fs::path TempHome::former_data_folder() const {
    return data_dir_location(home_.c_str(), (home_ / ".local" / "share").c_str())->former;
}

}  // namespace dudovevo
