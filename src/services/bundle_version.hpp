#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace dudovevo {

// The version a bundle carries: CFBundleShortVersionString of its Contents/Info.plist (XML or
// binary); none when the file is missing, unreadable or has no such text.
std::optional<std::string> bundle_short_version(const std::filesystem::path& bundle);

}  // namespace dudovevo
