#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace dudovevo {

// Where the data folder lives and where an older build kept it.
struct DataDirLocation {
    std::filesystem::path current;
    std::filesystem::path former;
};

// The location for the given environment values (null when unset); none without a home folder.
// macOS: under "Library/Application Support" of the home folder; elsewhere under XDG_DATA_HOME
// (default "$HOME/.local/share"). Touches nothing.
std::optional<DataDirLocation> data_dir_location(const char* home, const char* xdg_data_home);

// The process-wide data folder, worked out once on first use: a former folder is moved to the new
// name when the new one does not exist yet, and the folder is created owner-only. None without a
// home folder.
std::optional<std::filesystem::path> data_dir();

// The Vornex web-session cookie file; none without a data folder.
std::optional<std::filesystem::path> session_file_path();

namespace detail {
// Forgets the folder worked out so far, so that the next data_dir() reads the environment again.
// Only for the test fixture that swaps HOME.
void reset_data_dir_cache();
}  // namespace detail

}  // namespace dudovevo
