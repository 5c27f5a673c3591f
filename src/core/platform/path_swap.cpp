/*
 * Wraps each platform's flagged rename call and turns its result into a std::error_code through
 * last_error. The kernel does the swap or the existence check within that one call, so no other
 * process can slip in between check and rename.
 */
#include "core/platform/path_swap.hpp"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>  // renameat2 (glibc), renamex_np (macOS)

namespace dudovevo {

namespace {

// errno means something only after a failed call, so `rc` decides first; zero gives the empty,
// falsy code.
std::error_code last_error(int rc) {
    if (rc == 0) return {};
    return {errno, std::generic_category()};
}

}  // namespace

#ifdef __APPLE__

std::error_code exchange_paths(const std::filesystem::path& a, const std::filesystem::path& b) {
    return last_error(::renamex_np(a.c_str(), b.c_str(), RENAME_SWAP));
}

std::error_code rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    return last_error(::renamex_np(from.c_str(), to.c_str(), RENAME_EXCL));
}

#else

std::error_code exchange_paths(const std::filesystem::path& a, const std::filesystem::path& b) {
    return last_error(::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE));
}

std::error_code rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    return last_error(::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE));
}

#endif

}  // namespace dudovevo
