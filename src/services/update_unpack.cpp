/*
 * Unpacks an update archive into a folder in two passes. The first checks the name and Unix mode
 * of each entry and refuses the package with nothing written; the second creates the folders and
 * files from the list the first one built. One byte budget runs through all the file writes.
 * Folder permissions wait until the files are in place, and a refusal in the second pass leaves
 * what was already unpacked.
 */
#include "services/update_unpack.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/write_all.hpp"

namespace dudovevo {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUnpackFailed = "не удалось распаковать обновление";

// A read-only archive has nothing to save, so it is discarded rather than closed with zip_close,
// on early returns too.
struct ZipClose {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The Unix mode an entry carries, or none when the archive was not made on Unix.
std::optional<std::uint32_t> unix_mode(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0) return std::nullopt;
    if (opsys != ZIP_OPSYS_UNIX) return std::nullopt;
    // The Unix mode sits in the upper 16 bits: attributes 0x81A40000 give 0x81A4, octal 0100644, a
    // regular file with permissions 0644.
    const std::uint32_t mode = attributes >> 16;
    // Zero bits carry neither kind nor permissions, so the caller's defaults apply instead of a
    // file nobody may read.
    if (mode == 0) return std::nullopt;
    return mode;
}

// Writes one entry's bytes into a file made fresh (never through an existing name), then gives it its
// permission bits.
bool write_entry(zip_t* archive, zip_uint64_t index, const fs::path& target, mode_t perms,
                 std::uint64_t& budget) {
    std::unique_ptr<zip_file_t, ZipFileClose> in(zip_fopen_index(archive, index, 0));
    if (!in) return false;
    // O_EXCL makes a second entry with the same file name fail here. The file starts as 0600, so
    // no other user can open it while it is half written.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = true;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        const auto size = static_cast<std::uint64_t>(n);
        // Counts the bytes really unpacked, not a size the archive declares, and checks before
        // writing. The budget is the caller's variable, so what one entry uses is gone for the
        // next.
        if (size > budget) {
            ok = false;
            break;
        }
        budget -= size;
        if (!write_all(fd, {buffer.data(), static_cast<std::size_t>(size)})) {
            ok = false;
            break;
        }
    }
    // fchmod sets the exact bits, which the mode given to open would not, as the umask is taken
    // off that one.
    if (ok && ::fchmod(fd, perms) != 0) ok = false;
    // Runs after a failure too, so the descriptor is not leaked; an error reported only at close
    // also fails the entry.
    if (::close(fd) != 0) ok = false;
    return ok;
}

}  // namespace

bool safe_entry_name(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string_view::npos) return false;
    // Compares whole pieces between slashes: "a/../b" is refused at its second piece, while "a..b"
    // passes. A trailing slash leaves an empty rest, which ends the loop.
    while (!name.empty()) {
        const std::size_t slash = name.find('/');
        if (name.substr(0, slash) == "..") return false;
        if (slash == std::string_view::npos) break;
        name.remove_prefix(slash + 1);
    }
    return true;
}

Result<void> unpack_update_zip(const fs::path& zip, const fs::path& into) {
    const Error refused{std::string(kUnpackFailed)};
    int open_error = 0;
    std::unique_ptr<zip_t, ZipClose> archive(zip_open(zip.c_str(), ZIP_RDONLY, &open_error));
    if (!archive) return refused;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) return refused;

    // Every name and kind first, so a bad entry anywhere refuses the package before a byte is written.
    struct Entry {
        zip_uint64_t index;
        std::string name;
        bool folder;
        mode_t perms;
    };
    std::vector<Entry> entries;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        const char* raw = zip_get_name(archive.get(), i, ZIP_FL_ENC_RAW);
        if (raw == nullptr) return refused;
        std::string name(raw);
        if (!safe_entry_name(name)) return refused;
        const std::optional<std::uint32_t> mode = unix_mode(archive.get(), i);
        // back() needs a non-empty name, which safe_entry_name has just ensured.
        bool folder = name.back() == '/';
        if (mode) {
            const std::uint32_t kind = *mode & S_IFMT;
            if (kind == S_IFDIR) {
                // The mode can make an entry a folder even when its name lacks the trailing slash.
                folder = true;
            } else if (kind != S_IFREG && kind != 0) {
                return refused;  // links, devices, pipes and sockets
            }
        }
        const mode_t fallback = folder ? 0755 : 0644;
        // The mask drops setuid, setgid and sticky: 04755 becomes 0755.
        const mode_t perms = mode ? static_cast<mode_t>(*mode & 0777) : fallback;
        entries.push_back({i, std::move(name), folder, perms});
    }

    std::uint64_t budget = kMaxUnpackedUpdateBytes;
    std::vector<std::pair<fs::path, mode_t>> folders;
    for (const Entry& e : entries) {
        const fs::path target = into / fs::path(e.name).relative_path();
        std::error_code ec;
        if (e.folder) {
            fs::create_directories(target, ec);
            if (ec || !fs::is_directory(fs::symlink_status(target))) return refused;
            folders.emplace_back(target, e.perms);
            continue;
        }
        // An archive need not list a folder before its files, or at all; such parents get the
        // default mode.
        fs::create_directories(target.parent_path(), ec);
        if (ec) return refused;
        if (!write_entry(archive.get(), e.index, target, e.perms, budget)) return refused;
    }
    // Folder modes last, deepest first, each keeping the owner's way in so the tree can be moved and
    // removed.
    std::sort(folders.begin(), folders.end(),
              [](const auto& a, const auto& b) { return a.first.native().size() > b.first.native().size(); });
    // A folder stored as 0555 ends up 0755. A child's path is longer than its parent's, so sorting
    // by length puts it first.
    for (const auto& [folder, perms] : folders) ::chmod(folder.c_str(), perms | S_IRWXU);
    return {};
}

}  // namespace dudovevo
