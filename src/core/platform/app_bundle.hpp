#pragma once

#include <filesystem>
#include <optional>

namespace dudovevo {

// The running program's executable, symbolic links followed; none when the system will not say.
std::optional<std::filesystem::path> running_executable_path();

// The bundle that holds `executable` at Bundle.app/Contents/MacOS/<name>: the folder three levels up
// from the resolved path, which must have the extension "app" (a Linux install has the same shape).
std::optional<std::filesystem::path> bundle_of_executable(const std::filesystem::path& executable);

// The running application bundle, or none (a program run from the build tree).
std::optional<std::filesystem::path> app_bundle_path();

}  // namespace dudovevo
