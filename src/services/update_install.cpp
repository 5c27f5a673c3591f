/*
 * Installs an offered release over the running application bundle. The task claims the install in
 * the shared state; install_update downloads the package, proves it, unpacks it in a work folder
 * beside the bundle and moves the new bundle into place; the task then publishes either the error
 * text or the path to restart from. The order matters: nothing goes to disk before the digest and
 * signature hold, and the running bundle is moved only after the unpacked version has been
 * checked. Relaunching is a separate step that waits for this process to exit.
 */
#include "services/update_install.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "core/platform/path_swap.hpp"
#include "core/platform/process.hpp"
#include "core/text.hpp"
#include "core/write_all.hpp"
#include "crypto/digest.hpp"
#include "crypto/ed25519.hpp"
#include "crypto/hex.hpp"
#include "services/app_version.hpp"
#include "services/bundle_version.hpp"
#include "services/update_download.hpp"
#include "services/update_unpack.hpp"

namespace dudovevo {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNotInBundle = "обновление ставится только в приложение Kestrix Dudovevo.app";
constexpr std::string_view kNotHttps = "адрес обновления не https";
constexpr std::string_view kNotNewer = "обновление не новее установленной версии — файл не установлен";
constexpr std::string_view kChecking = "проверяю подпись…";
constexpr std::string_view kBadChecksum = "файл обновления повреждён (контрольная сумма не совпала)";
constexpr std::string_view kNoKey = "нет ключа выпуска";
constexpr std::string_view kNoSignature = "нет подписи выпуска";
constexpr std::string_view kNoParent = "нет папки приложения";
constexpr std::string_view kNoApp = "в обновлении нет приложения";
constexpr std::string_view kNoProgram = "в обновлении нет программы";
constexpr std::string_view kNoName = "нет имени приложения";
constexpr std::string_view kVersionMismatch = "версия в пакете не совпала — файл не установлен";

bool iequals_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The work folder goes whatever happens after it was made: a failed install leaves nothing beside
// the bundle, a finished one leaves the old bundle's tree in it to be removed.
class WorkFolder {
  public:
    explicit WorkFolder(fs::path path) : path_(std::move(path)) {}
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    ~WorkFolder() {
        // The error_code overload, as a destructor must not throw.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

Result<void> write_package(const fs::path& file, std::string_view bytes) {
    // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link, so the bytes
    // do not go through it into another file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Error{system_error_text({errno, std::generic_category()})};
    if (!write_all(fd, bytes)) {
        // Saved before close(), which may overwrite errno.
        const std::error_code ec(errno, std::generic_category());
        ::close(fd);
        return Error{system_error_text(ec)};
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0) return Error{system_error_text({errno, std::generic_category()})};
    return {};
}

Result<std::vector<fs::path>> list_folder(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return Error{system_error_text(ec)};
    std::vector<fs::path> out;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;  // an unreadable entry ends the walk, as the listing gives no more
        out.push_back(it->path());
    }
    return out;
}

// The proofs, before anything touches the disk: the digest and the signature over its bytes.
std::optional<std::string> check_proofs(const std::string& package, const UpdateInfo& release,
                                        const std::string& public_key_hex) {
    const Bytes digest = sha256(package);
    if (!iequals_ascii(to_hex_lower(digest), release.sha256)) return std::string(kBadChecksum);
    const std::optional<Bytes> key = decode_hex(public_key_hex);
    // The key is 64 hex digits for 32 bytes, the signature 128 for 64; other sizes are refused
    // before ed25519_verify sees them.
    if (!key || key->size() != 32 || !ed25519_public_key_usable(*key)) return std::string(kNoKey);
    const std::optional<Bytes> signature = decode_hex(release.sig);
    if (!signature || signature->size() != 64) return std::string(kNoSignature);
    if (!ed25519_verify(*key, digest, *signature)) return update_signature_error();
    return std::nullopt;
}

// Puts the new bundle at `destination` without ever leaving the name empty or half-filled: one swap
// over our own bundle, a no-replace move onto a free name; a foreign folder is never touched.
std::optional<std::string> place_bundle(const fs::path& fresh, const fs::path& destination,
                                        const fs::path& running, const fs::path& work,
                                        const BundleMoves& moves) {
    // The exchange leaves the old bundle at fresh, inside the work folder, and WorkFolder deletes
    // it from there.
    if (destination == running) return replace_app_error(moves.exchange(fresh, destination));
    std::error_code ec = moves.move_no_replace(fresh, destination);
    // Something already has that name. It is swapped out only if it holds one of our executables;
    // otherwise the error of the first move is returned and it stays as it was.
    if (ec == std::errc::file_exists || ec == std::errc::directory_not_empty) {
        if (!bundle_has_executable(UPDATE_EXECUTABLE_NAMES, destination)) return replace_app_error(ec);
        ec = moves.exchange(fresh, destination);
    }
    if (auto failed = replace_app_error(ec)) return failed;
    // The running bundle is done with; it goes with the work folder.
    std::error_code ignored = moves.move_no_replace(running, work / "previous.app");
    (void)ignored;
    return std::nullopt;
}

}  // namespace

// Two digits make a byte: "4f" gives 4 * 16 + 15 = 79. An odd length or one bad digit refuses the
// whole text; the number of bytes is left to the caller to check.
std::optional<Bytes> decode_hex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    Bytes out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = hex_value(text[i]);
        const int lo = hex_value(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return out;
}

std::optional<fs::path> find_app_in_dir(const std::vector<fs::path>& listing) {
    for (const fs::path& entry : listing) {
        if (entry.extension() == ".app") return entry;
    }
    return std::nullopt;
}

bool bundle_has_executable(std::span<const std::string_view> names, const fs::path& bundle) {
    for (std::string_view name : names) {
        // status() also reports a missing path through ec, so no error means the entry exists; its
        // execute permission is not looked at.
        std::error_code ec;
        (void)fs::status(bundle / "Contents" / "MacOS" / name, ec);
        if (!ec) return true;
    }
    return false;
}

std::string system_error_text(const std::error_code& ec) {
    return ec.message() + " (os error " + std::to_string(ec.value()) + ")";
}

std::optional<std::string> replace_app_error(const std::error_code& result) {
    if (!result) return std::nullopt;
    return "не удалось заменить приложение: " + system_error_text(result);
}

std::string update_signature_error() { return "подпись обновления не совпала — файл не установлен"; }

BundleMoves system_bundle_moves() {
    return BundleMoves{
        [](const fs::path& a, const fs::path& b) { return exchange_paths(a, b); },
        [](const fs::path& a, const fs::path& b) { return rename_no_replace(a, b); },
    };
}

// Every check that fails returns text for the status line. The path returned is where the new
// bundle stands, which need not be the running bundle's path, as the package brings its own file
// name.
boost::asio::awaitable<Result<fs::path>> install_update(UpdateInfo release,
                                                        std::shared_ptr<UpdateState> state,
                                                        InstallSetup setup) {
    if (!setup.bundle) co_return Error{std::string(kNotInBundle)};
    const fs::path bundle = *setup.bundle;
    if (!release.url.starts_with("https://")) co_return Error{std::string(kNotHttps)};
    // The signature does not name a version: an older signed package offered again must not win.
    if (!version_text_newer(release.latest, APP_VERSION)) co_return Error{std::string(kNotNewer)};

    const std::vector<std::string> candidates = update_download_candidates(release.url, setup.bases);
    Result<std::string> package = co_await download_update_package(candidates, state);
    if (!package) co_return package.error();

    state->with_lock([](UpdateFields& f) { f.status = std::string(kChecking); });
    if (auto refused = check_proofs(*package, release, setup.public_key_hex)) co_return Error{*refused};

    // A bare name has no parent, and the parent of the root is the root itself: neither leaves a
    // place for the work folder.
    if (!bundle.has_parent_path() || bundle.parent_path() == bundle) co_return Error{std::string(kNoParent)};
    const fs::path parent = bundle.parent_path();
    std::error_code ec;
    // Leftovers of an interrupted run go first, as the later search would take a stale .app as
    // readily as the new one.
    fs::remove_all(parent / kUpdateWorkFolder, ec);
    fs::create_directories(parent / kUpdateWorkFolder, ec);
    if (ec) co_return Error{system_error_text(ec)};
    // From here on each return, failed or not, runs the destructor. The object is made only once
    // the folder exists and must outlive place_bundle, which moves the old bundle into it.
    const WorkFolder work(parent / kUpdateWorkFolder);

    const fs::path zip = work.path() / "update.zip";
    if (auto written = write_package(zip, *package); !written) co_return written.error();
    package = std::string();  // the bytes are on disk now
    if (auto unpacked = unpack_update_zip(zip, work.path()); !unpacked) co_return unpacked.error();

    auto listing = list_folder(work.path());
    if (!listing) co_return listing.error();
    // The listing also holds update.zip, which its extension rules out.
    const std::optional<fs::path> fresh = find_app_in_dir(*listing);
    if (!fresh) co_return Error{std::string(kNoApp)};
    if (!bundle_has_executable(UPDATE_EXECUTABLE_NAMES, *fresh)) co_return Error{std::string(kNoProgram)};
    const std::optional<std::string> carried = bundle_short_version(*fresh);
    // The release number comes from the server's reply, not from the signed bytes, so the unpacked
    // bundle has to confirm it. An offer of 2.1 whose package carries 1.9 is refused here even
    // with a valid signature.
    if (!carried || !same_version(*carried, release.latest) || !version_text_newer(*carried, APP_VERSION)) {
        co_return Error{std::string(kVersionMismatch)};
    }
    if (!fresh->has_filename()) co_return Error{std::string(kNoName)};
    const fs::path destination = parent / fresh->filename();

    if (auto failed = place_bundle(*fresh, destination, bundle, work.path(), setup.moves)) {
        co_return Error{*failed};
    }
#ifdef __APPLE__
    (void)run_process({"xattr", "-dr", "com.apple.quarantine", destination.string()});
#endif
    co_return destination;
}

boost::asio::awaitable<void> install_update_task(std::shared_ptr<UpdateState> state, InstallSetup setup) {
    // Testing and setting installing under one lock lets a single call through. The release is
    // copied out, so a version check that replaces info meanwhile does not change what is being
    // installed.
    std::optional<UpdateInfo> release = state->with_lock([](UpdateFields& f) -> std::optional<UpdateInfo> {
        if (!f.info || f.installing) return std::nullopt;
        f.installing = true;
        f.progress = 0.0f;
        f.status = "загружаю " + f.info->latest + "…";
        return f.info;
    });
    if (!release) co_return;
    const std::string latest = release->latest;
    Result<fs::path> installed = co_await install_update(std::move(*release), state, std::move(setup));
    state->with_lock([&](UpdateFields& f) {
        // Dropped on failure as well, so the install can be tried again.
        f.installing = false;
        if (!installed) {
            f.status = installed.error().text;
            f.failed = true;
            return;
        }
        f.status = "версия " + latest + " установлена — перезапуск";
        f.restart_path = *installed;
    });
}

// On macOS "open" takes the bundle itself; elsewhere the program inside is started directly, so
// the first of the listed names that exists is chosen.
std::optional<fs::path> relaunch_target(const fs::path& bundle) {
#ifdef __APPLE__
    return bundle;
#else
    for (std::string_view name : UPDATE_EXECUTABLE_NAMES) {
        const fs::path executable = bundle / "Contents" / "MacOS" / name;
        std::error_code ec;
        if (fs::exists(executable, ec)) return executable;
    }
    return std::nullopt;
#endif
}

Result<int> start_relaunch(int pid, const fs::path& target) {
    // "$1" and "$2" only: the path never becomes part of the script text.
#ifdef __APPLE__
    static constexpr std::string_view kScript =
        R"(while kill -0 "$1" 2>/dev/null; do sleep 0.2; done; open "$2")";
#else
    static constexpr std::string_view kScript =
        R"(while kill -0 "$1" 2>/dev/null; do sleep 0.2; done; exec "$2")";
#endif
    // After the script, sh takes the next argument as $0, which makes the pid $1 and the target
    // $2. kill -0 sends no signal and only tests the pid, so the shell looks every 0.2 seconds and
    // starts the target once the old process is gone.
    return start_process(
        {"/bin/sh", "-c", std::string(kScript), "kestrix-relaunch", std::to_string(pid), target.string()});
}

// The waiting shell starts nothing until this process ends, so the caller has to exit afterwards.
// Without a target no shell is started.
void relaunch_app(const fs::path& bundle) {
    const std::optional<fs::path> target = relaunch_target(bundle);
    if (!target) return;
    (void)start_relaunch(static_cast<int>(::getpid()), *target);
}

}  // namespace dudovevo
