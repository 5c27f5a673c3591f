/*
 * Asks the operating system for the path of the running executable and climbs from it to the
 * enclosing bundle folder. app_bundle_path chains the two steps, and a failure in either comes out
 * as an empty optional, not an exception from canonical.
 */
#include "core/platform/app_bundle.hpp"

#include <system_error>

#ifdef __APPLE__
#include <mach-o/dyld.h>

#include <cstdint>
#include <vector>
#endif

namespace dudovevo {

namespace fs = std::filesystem;

std::optional<fs::path> running_executable_path() {
    std::error_code ec;
#ifdef __APPLE__
    std::uint32_t size = 0;
    // Given no buffer, this call only writes the needed size into `size`, so the second call has
    // room for the whole path.
    _NSGetExecutablePath(nullptr, &size);
    std::vector<char> buffer(size + 1, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) != 0) return std::nullopt;
    fs::path resolved = fs::canonical(fs::path(buffer.data()), ec);
#else
    fs::path resolved = fs::canonical("/proc/self/exe", ec);
#endif
    if (ec) return std::nullopt;
    return resolved;
}

std::optional<fs::path> bundle_of_executable(const fs::path& executable) {
    std::error_code ec;
    fs::path bundle = fs::canonical(executable, ec);
    if (ec) return std::nullopt;
    // /A/X.app/Contents/MacOS/x steps to MacOS, Contents, then X.app; reaching the root sooner
    // gives none.
    for (int level = 0; level < 3; ++level) {
        if (!bundle.has_parent_path() || bundle == bundle.root_path()) return std::nullopt;
        bundle = bundle.parent_path();
    }
    // extension() leaves a leading dot to the stem, so ".app" alone does not count.
    if (bundle.extension() != ".app") return std::nullopt;
    return bundle;
}

std::optional<fs::path> app_bundle_path() {
    const auto executable = running_executable_path();
    if (!executable) return std::nullopt;
    return bundle_of_executable(*executable);
}

}  // namespace dudovevo
