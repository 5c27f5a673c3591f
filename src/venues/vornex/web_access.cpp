/*
 * Keeps the process-wide web session behind a shared mutex: readers can fetch it side by side,
 * while an install waits for exclusive access.
 */
#include "venues/vornex/web_access.hpp"

#include <mutex>
#include <shared_mutex>
#include <utility>

namespace dudovevo {

namespace {

std::shared_mutex g_installed_mutex;
std::shared_ptr<VornexWebAccess> g_installed;

}  // namespace

const std::string_view kVornexUserAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/156.0.0.0 Safari/537.36";

std::shared_ptr<VornexWebAccess> installed_vornex_web_access() {
    std::shared_lock lock(g_installed_mutex);
    // The copy is made under the lock and keeps the session alive for its caller even if another
    // one is installed meanwhile.
    return g_installed;
}

void install_vornex_web_access(std::shared_ptr<VornexWebAccess> access) {
    std::unique_lock lock(g_installed_mutex);
    g_installed = std::move(access);
}

}  // namespace dudovevo
