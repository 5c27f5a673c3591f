#pragma once

#include <filesystem>
#include <system_error>

namespace dudovevo {

// Swaps two existing entries of one file system in a single call, so each name always names one
// whole tree: renameat2(RENAME_EXCHANGE) on Linux, renamex_np(RENAME_SWAP) on macOS.
std::error_code exchange_paths(const std::filesystem::path& a, const std::filesystem::path& b);

// Renames `from` to `to` only when nothing is at `to` (EEXIST otherwise), in one call.
std::error_code rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace dudovevo
