/*
 * Stores, looks up and clears keyring items by running secret-tool once per operation, and
 * provides a file lock that makes tests sharing one home folder take turns. An item is found by
 * its service and account together, so a secret is read or cleared under the same account name it
 * was stored with.
 */
#include "window/window_keyring.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "core/platform/process.hpp"

namespace dudovevo {
namespace {

constexpr const char* kService = "Kestrix Dudovevo";

}  // namespace

// Connection "2" with item "api-key" gives "connection-2-api-key-v2".
std::string connection_secret_account(const std::string& connection_id, const std::string& item) {
    return "connection-" + connection_id + "-" + item + "-v2";
}

bool store_test_secret(const std::string& account, const std::string& value) {
    // secret-tool takes the secret from standard input, so the value stays out of the argument
    // list.
    auto stored = run_process(
        {"secret-tool", "store", "--label=" + account, "service", kService, "account", account}, value);
    return stored && stored->exit_code == 0;
}

std::optional<std::string> stored_test_secret(const std::string& account) {
    auto found = run_process({"secret-tool", "lookup", "service", kService, "account", account});
    if (!found || found->exit_code != 0) return std::nullopt;
    return found->out;
}

void clear_test_secret(const std::string& account) {
    (void)run_process({"secret-tool", "clear", "service", kService, "account", account});
}

AccountSessionLock::AccountSessionLock() {
    const char* home = std::getenv("HOME");
    if (std::getenv("DUDOVEVO_TEST_SECRET_SERVICE") == nullptr || home == nullptr) return;
    const std::string file = (std::filesystem::path(home) / "account-session.lock").string();
    // Close-on-exec keeps programs started later from inheriting the descriptor and holding the
    // lock past the destructor.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    // A signal can interrupt the blocking wait, which is then started again.
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

AccountSessionLock::~AccountSessionLock() {
    if (fd_ >= 0) ::close(fd_);  // lets the lock go
}

void clear_connection_secrets(const std::string& connection_id) {
    for (const char* item : {"api-key", "api-secret", "api-pass"})
        clear_test_secret(connection_secret_account(connection_id, item));
}

}  // namespace dudovevo
