#pragma once

#include <array>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/result.hpp"
#include "crypto/bytes.hpp"
#include "services/update_state.hpp"

namespace dudovevo {

// The public half of the release key (Ed25519, RFC 8032). The maker alone holds the private half and
// signs each release's package digest with it.
inline constexpr std::string_view RELEASE_PUBLIC_KEY =
    "2e657944538f018095ae18bc4b2344085f9d04bb43112fc387f5e78c0924e131";

// The executables a bundle may hold in Contents/MacOS, in the order they are looked for.
inline constexpr std::array<std::string_view, 2> UPDATE_EXECUTABLE_NAMES = {"kestrix-terminal",
                                                                            "vornex-terminal"};

// Bounds the package held in memory while it downloads.
inline constexpr std::size_t kMaxUpdatePackageBytes = 1024ull * 1024 * 1024;
inline constexpr std::chrono::seconds kUpdateDownloadTimeout{600};
inline constexpr std::string_view kUpdateWorkFolder = ".kestrix-update";

// The bytes of an even-length hex text (either case); none for an odd length or any other character.
std::optional<Bytes> decode_hex(std::string_view text);

// The first entry of the listing whose path has the extension "app"; none without one.
std::optional<std::filesystem::path> find_app_in_dir(const std::vector<std::filesystem::path>& listing);

// Whether one of the names exists as bundle/Contents/MacOS/{name}.
bool bundle_has_executable(std::span<const std::string_view> names, const std::filesystem::path& bundle);

// None for a rename that worked, else "не удалось заменить приложение: {}" with the system's text.
std::optional<std::string> replace_app_error(const std::error_code& result);

std::string update_signature_error();

// The system's description of a failed file operation, with its error number.
std::string system_error_text(const std::error_code& ec);

// The file calls that put a new bundle in place, replaceable so a test can make one fail.
struct BundleMoves {
    std::function<std::error_code(const std::filesystem::path&, const std::filesystem::path&)> exchange;
    std::function<std::error_code(const std::filesystem::path&, const std::filesystem::path&)>
        move_no_replace;
};
BundleMoves system_bundle_moves();

// What an install works with besides the release: the key it trusts, the running bundle, the
// maker's-server bases for mirrors and the file calls.
struct InstallSetup {
    std::string public_key_hex;
    std::optional<std::filesystem::path> bundle;
    std::vector<std::string> bases;
    BundleMoves moves;
};

// The built-in key, app_bundle_path, own_server_bases and the system's renames.
InstallSetup default_install_setup();

// Downloads, proves, unpacks and swaps in the release; the new bundle's path or the user's error
// text. Writes only `progress` and `status` of the state on the way. On any failure the running bundle
// is untouched and the work folder is gone.
boost::asio::awaitable<Result<std::filesystem::path>> install_update(UpdateInfo release,
                                                                     std::shared_ptr<UpdateState> state,
                                                                     InstallSetup setup);

// The install task: takes `info` and sets `installing` under one lock (a second start while one runs
// changes nothing), runs install_update, then leaves the outcome in the state.
boost::asio::awaitable<void> install_update_task(std::shared_ptr<UpdateState> state, InstallSetup setup);
boost::asio::awaitable<void> install_update_task(std::shared_ptr<UpdateState> state);

// Starts /bin/sh, which waits until process `pid` is gone and then starts `target` (macOS: `open` on
// the bundle; Linux: the bundle's executable). Both reach the script as positional parameters only.
// The child's process id, not waited for.
Result<int> start_relaunch(int pid, const std::filesystem::path& target);

// What the relaunch starts for a bundle: the bundle itself on macOS, its executable elsewhere.
std::optional<std::filesystem::path> relaunch_target(const std::filesystem::path& bundle);

// Relaunches the freshly installed bundle once this process has ended; returns at once, failures
// ignored.
void relaunch_app(const std::filesystem::path& bundle);

}  // namespace dudovevo
