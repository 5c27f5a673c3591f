/*
 * Keeps secrets in a map keyed by service and account, with one mutex guarding the items, the
 * failure settings and the call record. Reads, stores and removals are recorded before any failure
 * is decided, so failed attempts show up too. The other methods let a test prepare and inspect the
 * state without leaving a trace in that record.
 */
#include "support/secret_memory_backend.hpp"

namespace dudovevo {

Result<std::optional<std::string>> SecretMemoryBackend::read(std::string_view service,
                                                             std::string_view account) {
    std::lock_guard lock(mutex_);
    calls_.push_back({"read", std::string(service), std::string(account)});
    if (unreachable_) return Error{"secret store not reachable"};
    auto it = items_.find({std::string(service), std::string(account)});
    // A missing item is a success with an empty optional, distinct from the error of an
    // unreachable store.
    if (it == items_.end()) return std::optional<std::string>{};
    return std::optional<std::string>{it->second};
}

Result<void> SecretMemoryBackend::store(std::string_view service, std::string_view account,
                                        std::string_view secret) {
    std::lock_guard lock(mutex_);
    calls_.push_back({"store", std::string(service), std::string(account)});
    if (unreachable_) return Error{"secret store not reachable"};
    // Refusal goes by account alone, whatever the service, and leaves an existing secret
    // unchanged.
    if (refused_.count(std::string(account)) != 0) return Error{"store refused " + std::string(account)};
    items_[{std::string(service), std::string(account)}] = std::string(secret);
    return {};
}

Result<void> SecretMemoryBackend::remove(std::string_view service, std::string_view account) {
    std::lock_guard lock(mutex_);
    calls_.push_back({"remove", std::string(service), std::string(account)});
    if (unreachable_) return Error{"secret store not reachable"};
    // Removing an item that does not exist also succeeds.
    items_.erase({std::string(service), std::string(account)});
    return {};
}

// Ignores refusals and unreachability, and replaces an existing secret.
void SecretMemoryBackend::put(std::string_view service, std::string_view account, std::string_view secret) {
    std::lock_guard lock(mutex_);
    items_[{std::string(service), std::string(account)}] = std::string(secret);
}

std::optional<std::string> SecretMemoryBackend::get(std::string_view service,
                                                    std::string_view account) const {
    std::lock_guard lock(mutex_);
    auto it = items_.find({std::string(service), std::string(account)});
    if (it == items_.end()) return std::nullopt;
    return it->second;
}

void SecretMemoryBackend::refuse_store_of(std::string account) {
    std::lock_guard lock(mutex_);
    refused_.insert(std::move(account));
}

// Stored items are kept, so they can be read again once this is set back to false.
void SecretMemoryBackend::set_unreachable(bool unreachable) {
    std::lock_guard lock(mutex_);
    unreachable_ = unreachable;
}

std::vector<SecretMemoryBackend::Call> SecretMemoryBackend::calls() const {
    std::lock_guard lock(mutex_);
    // Returns a copy taken under the lock, so later calls do not change it.
    return calls_;
}

void SecretMemoryBackend::clear_calls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

}  // namespace dudovevo
