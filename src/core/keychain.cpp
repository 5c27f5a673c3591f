/*
 * Keeps secrets in the platform's store under a current service name and moves items over from a
 * former one as they are read. Each operation starts by taking a snapshot of the backend and both
 * names from one locked, process-wide settings object, then talks to the store without the lock.
 * Connection keys are ordinary items whose account names are built from the connection's number.
 */
#include "core/keychain.hpp"

#include <mutex>
#include <utility>

#include "core/platform/secret_backend.hpp"

namespace dudovevo {
namespace {

std::shared_ptr<SecretBackend> platform_backend() {
#ifdef __APPLE__
    return make_security_tool_backend();
#else
    return make_secret_service_backend();
#endif
}

// Reached from the main thread and from the account tasks; the lock is held only to copy.
struct Settings {
    std::mutex mutex;
    std::shared_ptr<SecretBackend> backend;
    std::string current = "Kestrix Dudovevo";
    std::string former = "Vornex Dudovevo";
};

Settings& settings() {
    static Settings s;
    return s;
}

struct Snapshot {
    std::shared_ptr<SecretBackend> backend;
    std::string current;
    std::string former;
};

// Creates the platform's backend on first use. The copied shared_ptr keeps a backend alive for a
// running call even if it is replaced meanwhile.
Snapshot snapshot() {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    if (!s.backend) s.backend = platform_backend();
    return {s.backend, s.current, s.former};
}

}  // namespace

std::optional<std::string> keychain_read(std::string_view account) {
    const auto k = snapshot();
    auto found = k.backend->read(k.current, account);
    // A store that failed to answer is not the same as a missing item: only the latter goes on to
    // the former service.
    if (!found) return std::nullopt;
    if (*found) return std::move(*found);

    auto old = k.backend->read(k.former, account);
    if (!old || !*old) return std::nullopt;
    // Stored before removed, so a failed copy leaves the old item for the next read to try again.
    // The caller gets the secret either way.
    if (k.backend->store(k.current, account, **old)) {
        (void)k.backend->remove(k.former, account);
    }
    return std::move(*old);
}

Result<void> keychain_store(std::string_view account, std::string_view secret) {
    const auto k = snapshot();
    // Rewriting an unchanged item would only cost a child process or a round trip to the store.
    auto held = k.backend->read(k.current, account);
    // A failed read does not stop the write; only a secret known to be equal does.
    if (held && *held && **held == secret) return {};
    return k.backend->store(k.current, account, secret);
}

void keychain_delete(std::string_view account) {
    const auto k = snapshot();
    (void)k.backend->remove(k.current, account);
}

std::string connection_key_account(std::uint32_t connection_id, std::string_view item) {
    // For connection 7 and "api-key" this gives "connection-7-api-key-v2". Changing the pattern
    // would make stored items unfindable.
    return "connection-" + std::to_string(connection_id) + "-" + std::string(item) + "-v2";
}

Result<void> save_connection_keys(std::uint32_t connection_id, std::string_view api_key,
                                  std::string_view api_secret, std::string_view pass_phrase) {
    if (auto r = keychain_store(connection_key_account(connection_id, "api-key"), api_key); !r) return r;
    if (auto r = keychain_store(connection_key_account(connection_id, "api-secret"), api_secret); !r)
        return r;
    const auto pass = connection_key_account(connection_id, "api-pass");
    if (pass_phrase.empty()) {
        keychain_delete(pass);
        return {};
    }
    return keychain_store(pass, pass_phrase);
}

namespace detail {

void set_keychain_services(std::string current, std::string former) {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    s.current = std::move(current);
    s.former = std::move(former);
}

void set_secret_backend(std::shared_ptr<SecretBackend> backend) {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    // With nullptr, the next snapshot creates the platform's backend again.
    s.backend = std::move(backend);
}

}  // namespace detail
}  // namespace dudovevo
