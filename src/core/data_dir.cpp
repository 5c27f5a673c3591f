/*
 * Works out the data folder from the environment, renames a former folder to the current name,
 * creates the folder and caches the answer for the process. `data_dir_location` only computes
 * paths; `compute_data_dir` does the disk work, and `data_dir` runs it once under the cache's
 * mutex.
 */
#include "core/data_dir.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "core/file_io.hpp"

namespace dudovevo {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "Kestrix Dudovevo";
constexpr const char* kFormerFolderName = "Vornex Dudovevo";

// `lstat` does not follow links, so even a dangling link at this path counts as existing.
bool exists_no_follow(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// Never replaces a folder that appeared meanwhile (another instance starting at the same moment).
void move_former_folder(const DataDirLocation& loc) {
    if (exists_no_follow(loc.current) || !fs::is_directory(loc.former)) return;
#ifdef __APPLE__
    ::renamex_np(loc.former.c_str(), loc.current.c_str(), RENAME_EXCL);
#else
    ::renameat2(AT_FDCWD, loc.former.c_str(), AT_FDCWD, loc.current.c_str(), RENAME_NOREPLACE);
#endif
}

std::optional<fs::path> compute_data_dir() {
    auto loc = data_dir_location(std::getenv("HOME"), std::getenv("XDG_DATA_HOME"));
    if (!loc) return std::nullopt;
    // The move must come before the folder is created: once the current name exists,
    // `move_former_folder` returns at once and the former data would stay behind.
    move_former_folder(*loc);
    // A folder we cannot create still names the place; every write will then report its own error.
    (void)ensure_private_folder(loc->current);
    return loc->current;
}

// `computed` is separate from `value` because an empty `value` is also a finished answer.
struct DataDirCache {
    std::mutex mutex;
    bool computed = false;
    std::optional<fs::path> value;
};

// A local static is built on first use, so code running during static initialization can call this
// too.
DataDirCache& cache() {
    static DataDirCache c;
    return c;
}

}  // namespace

std::optional<DataDirLocation> data_dir_location(const char* home, const char* xdg_data_home) {
    if (home == nullptr || *home == '\0') return std::nullopt;
#ifdef __APPLE__
    (void)xdg_data_home;
    fs::path base = fs::path(home) / "Library" / "Application Support";
#else
    // XDG asks to ignore a relative value.
    fs::path base = (xdg_data_home != nullptr && *xdg_data_home == '/') ? fs::path(xdg_data_home)
                                                                        : fs::path(home) / ".local" / "share";
#endif
    // Both names share one base, so the move is a rename within a single directory.
    return DataDirLocation{base / kFolderName, base / kFormerFolderName};
}

std::optional<fs::path> data_dir() {
    DataDirCache& c = cache();
    std::lock_guard lock(c.mutex);
    // The work runs under the lock, so threads that arrive together wait and get the same answer.
    // A missing home folder is cached as well.
    if (!c.computed) {
        c.value = compute_data_dir();
        c.computed = true;
    }
    return c.value;
}

std::optional<fs::path> session_file_path() {
    auto dir = data_dir();
    if (!dir) return std::nullopt;
    return *dir / "session";
}

namespace detail {
void reset_data_dir_cache() {
    DataDirCache& c = cache();
    std::lock_guard lock(c.mutex);
    c.computed = false;
    c.value.reset();
}
}  // namespace detail

}  // namespace dudovevo
