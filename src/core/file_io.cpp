/*
 * Reads whole files into memory and replaces files through a temporary and a rename. A write first
 * makes the folder exist and creates the temporary beside the target; mode, content, sync, close
 * and rename then follow in that order, so the target's name does not point at half-written bytes.
 * Once the temporary exists, a failure up to and including the rename removes it and returns an
 * error naming the path and the system's message. Calls share nothing but the counter used in
 * temporary names.
 */
#include "core/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <utility>

#include "core/write_all.hpp"

namespace dudovevo {

namespace fs = std::filesystem;

namespace {

Error os_error(std::string_view what, const fs::path& p, int err) {
    return Error{std::string(what) + " " + p.string() + ": " + std::generic_category().message(err)};
}

// Closes on scope exit unless released; keeps the error paths below short.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Leaves -1 behind, so the destructor skips a descriptor the caller has taken over.
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

// Plain fsync on macOS only reaches the drive's cache.
int sync_to_disk(int fd) {
#ifdef __APPLE__
    if (::fcntl(fd, F_FULLFSYNC) == 0) return 0;
#endif
    // Also the fallback on macOS for a file system that refuses F_FULLFSYNC.
    return ::fsync(fd);
}

// The process id separates running processes and the counter separates calls inside one, so
// threads writing the same target get different temporaries.
std::string temp_name(const fs::path& file) {
    static std::atomic<unsigned> counter{0};
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp.%ld.%u.%llx", static_cast<long>(::getpid()), counter++,
                  static_cast<unsigned long long>(ticks));
    // Hidden, so a leftover from a crash does not clutter the folder.
    return "." + file.filename().string() + suffix;
}

}  // namespace

std::optional<std::string> read_file(const fs::path& file) {
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    std::string out;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // A failure midway drops what was read so far; an empty file, by contrast, gives an
            // empty string.
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

Result<void> ensure_private_folder(const fs::path& folder) {
    if (folder.empty()) return Error{"no folder given"};
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    fs::path prefix;
    // Grows the path one part at a time: for "a/b" it tries "a", then "a/b". A part that exists is
    // accepted if it is a folder, which also covers one another process has just made; a file in
    // the way is reported as ENOTDIR.
    for (const fs::path& part : folder) {
        prefix /= part;
        if (::mkdir(prefix.c_str(), 0700) == 0) continue;
        int err = errno;
        if (err == EEXIST && ::stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        return os_error("cannot create folder", prefix, err == EEXIST ? ENOTDIR : err);
    }
    return {};
}

Result<void> write_file_atomic(const fs::path& file, std::string_view content, fs::perms perms) {
    fs::path folder = file.parent_path();
    // A bare name such as "a.txt" has no parent part and belongs to the working directory.
    if (folder.empty()) folder = ".";
    if (auto made = ensure_private_folder(folder); !made) return made.error();

    const auto mode = static_cast<mode_t>(perms & fs::perms::mask);
    fs::path temp;
    int raw_fd = -1;
    // O_EXCL refuses a name already taken, even by a leftover; each retry draws a new name, and
    // any other error ends the loop at once.
    for (int attempt = 0; attempt < 100 && raw_fd < 0; ++attempt) {
        temp = folder / temp_name(file);
        raw_fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (raw_fd < 0 && errno != EEXIST) return os_error("cannot create", temp, errno);
    }
    if (raw_fd < 0) return os_error("cannot create", temp, EEXIST);
    Fd fd(raw_fd);

    auto fail = [&](std::string_view what) {
        // Saved first, because unlink may overwrite errno.
        int err = errno;
        ::unlink(temp.c_str());
        return os_error(what, temp, err);
    };
    // The umask may have taken away bits the caller asked for; it never adds any.
    if (::fchmod(fd.get(), mode) != 0) return fail("cannot set mode of");
    if (!write_all(fd.get(), content)) return fail("cannot write");
    if (sync_to_disk(fd.get()) != 0) return fail("cannot sync");
    // Released before closing, so the destructor cannot close the same number again after it may
    // have been reused.
    if (::close(fd.release()) != 0) return fail("cannot close");
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return os_error("cannot replace", file, err);
    }
    // The rename itself lives in the folder; without this a power cut may undo it.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Best effort: the new content is already in place, so a failure here is not reported.
    if (dir.get() >= 0) ::fsync(dir.get());
    return {};
}

}  // namespace dudovevo
