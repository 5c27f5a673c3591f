#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/result.hpp"

namespace dudovevo {

// The most an update may unpack to, all entries together; a package past it is refused.
inline constexpr std::uint64_t kMaxUnpackedUpdateBytes = 2ull * 1024 * 1024 * 1024;

// Whether a zip entry name stays inside the folder it is unpacked into: not empty, not absolute, no
// ".." piece, no backslash.
bool safe_entry_name(std::string_view name);

// Unpacks the zip at `zip` into the existing folder `into`, as `ditto -x -k` would: folders and files,
// the permission bits of each entry kept (never setuid, setgid or sticky). The package is refused
// with "не удалось распаковать обновление" when an entry's name is unsafe, an entry is a symbolic link
// or any other special file, two entries clash, or the archive cannot be read; what was written by then
// stays for the caller to remove.
Result<void> unpack_update_zip(const std::filesystem::path& zip, const std::filesystem::path& into);

}  // namespace dudovevo
