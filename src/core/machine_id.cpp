/*
 * Produces a 32-digit lowercase hex id for this machine, computed once per process. The sources
 * are tried in order of preference: the system's own id, then a random id kept in the data folder,
 * then the host name. System id and host name are hashed, so neither appears in the result, while
 * the random id is used as it stands. Each step that cannot deliver returns nothing, which passes
 * control to the next; the host name step always gives an id.
 */
#include "core/machine_id.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <climits>

#include "core/data_dir.hpp"
#include "core/file_io.hpp"
#ifdef __APPLE__
#include "core/platform/process.hpp"
#endif

namespace dudovevo {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kIdDigits = 32;

std::string_view trim(std::string_view s) {
    const char* blanks = " \t\r\n";
    auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    // For "  ab\n", first is 2 and the last non-blank is 3, so the length is 3 - 2 + 1 = 2.
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::string hex(const unsigned char* bytes, std::size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        // High half first, so 0x3f becomes "3f".
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0x0f]);
    }
    return out;
}

std::string sha256_prefix(std::string_view text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), md, &len, EVP_sha256(), nullptr) != 1) len = 0;
    std::string digits = hex(md, len);
    // SHA-256 does not fail on a working OpenSSL; the padding only keeps the promised shape.
    digits.resize(kIdDigits, '0');
    return digits;
}

bool is_device_id(std::string_view s) {
    if (s.size() != kIdDigits) return false;
    for (char ch : s) {
        // Capitals are refused, since `hex` never writes them.
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
    }
    return true;
}

std::optional<std::string> read_system_id() {
#ifdef __APPLE__
    auto out = run_process({"/usr/sbin/ioreg", "-rd1", "-c", "IOPlatformExpertDevice"});
    if (!out || out->exit_code != 0) return std::nullopt;
    return parse_platform_uuid(out->out);
#else
    auto text = read_file("/etc/machine-id");
    if (!text) return std::nullopt;
    std::string_view id = trim(*text);
    // systemd writes this placeholder until the first boot has finished.
    if (id.empty() || id == "uninitialized") return std::nullopt;
    return std::string(id);
#endif
}

std::optional<std::string> kept_random_id(const fs::path& folder) {
    const fs::path file = folder / "device-id";
    auto read_kept = [&]() -> std::optional<std::string> {
        auto text = read_file(file);
        // A damaged or shortened file counts as absent, so a new id replaces it.
        if (!text || !is_device_id(trim(*text))) return std::nullopt;
        return std::string(trim(*text));
    };
    if (auto kept = read_kept()) return kept;
    // Two digits per byte: 16 random bytes give the 32 digits that `is_device_id` asks for.
    unsigned char bytes[kIdDigits / 2];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return std::nullopt;
    if (!write_file_atomic(file, hex(bytes, sizeof bytes))) return std::nullopt;
    // Read back: when two instances start together, both settle on the copy that stayed on disk.
    return read_kept();
}

std::string host_derived_id() {
    // Zero-filled, and gethostname is told one byte less, so the name stays terminated even if it
    // is cut.
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    return sha256_prefix(std::string("device-id:") + host);
}

}  // namespace

// Trimmed before hashing, so a trailing line break does not change the id.
std::string device_id_from_system_id(std::string_view system_id) { return sha256_prefix(trim(system_id)); }

// Takes the quoted value after the key: from a line holding "IOPlatformUUID" = "AB-12" it returns
// AB-12 without the quotes. A missing key, equals sign or quote, or an empty value, gives nothing.
std::optional<std::string> parse_platform_uuid(std::string_view ioreg_output) {
    constexpr std::string_view kKey = "\"IOPlatformUUID\"";
    auto at = ioreg_output.find(kKey);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = ioreg_output.substr(at + kKey.size());
    // Confined to the key's own line, so a missing value is not filled from the next property.
    rest = rest.substr(0, rest.find('\n'));
    auto eq = rest.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    auto open = rest.find('"', eq);
    if (open == std::string_view::npos) return std::nullopt;
    auto close = rest.find('"', open + 1);
    if (close == std::string_view::npos || close == open + 1) return std::nullopt;
    return std::string(rest.substr(open + 1, close - open - 1));
}

namespace detail {
std::string compute_machine_id(const std::optional<std::string>& system_id,
                               const std::optional<fs::path>& data_folder) {
    // A blank id counts as none; hashing it would give the same result on every such machine.
    if (system_id && !trim(*system_id).empty()) return device_id_from_system_id(*system_id);
    if (data_folder) {
        if (auto kept = kept_random_id(*data_folder)) return *kept;
    }
    return host_derived_id();
}
}  // namespace detail

std::string machine_id() {
    // The static is initialised once even when threads race here, so the id stays the same for the
    // life of the process.
    static const std::string id = detail::compute_machine_id(read_system_id(), data_dir());
    return id;
}

}  // namespace dudovevo
