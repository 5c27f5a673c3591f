#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace dudovevo {

// The whole file as bytes; none when it is missing or cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& file);

// Replaces `file` with `content` so that a crash leaves either the old or the new file, never a torn
// one: a fresh temporary beside it, created with `perms` (a secret never sits world-readable, not even
// briefly), synced, renamed over the target, then the folder synced. A missing folder is created
// owner-only.
Result<void> write_file_atomic(const std::filesystem::path& file, std::string_view content,
                               std::filesystem::perms perms = std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_write);

// Creates `folder` and any missing parents with mode 0700; success when it already is a folder.
Result<void> ensure_private_folder(const std::filesystem::path& folder);

}  // namespace dudovevo
