#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dudovevo {

// The process-wide device id: 32 lower-case hex digits, worked out once on first use, the same on
// every run of this machine. Never fails.
std::string machine_id();

// The first 32 hex digits of the SHA-256 of the system's id text (surrounding blanks dropped).
std::string device_id_from_system_id(std::string_view system_id);

// The "IOPlatformUUID" value of `ioreg -rd1 -c IOPlatformExpertDevice` output; none when absent.
std::optional<std::string> parse_platform_uuid(std::string_view ioreg_output);

namespace detail {
// machine_id without the cache. `system_id` is the machine's own id text when one could be read.
// Otherwise a random id is kept in the file "device-id" of `data_folder`; when that cannot be kept
// either, the id is derived from the host name so that it still stays the same across runs.
std::string compute_machine_id(const std::optional<std::string>& system_id,
                               const std::optional<std::filesystem::path>& data_folder);
}  // namespace detail

}  // namespace dudovevo
