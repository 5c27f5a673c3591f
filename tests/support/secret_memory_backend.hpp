#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/secret_backend.hpp"

namespace dudovevo {

// A secret store in memory that records every call, for tests of the code above the store. It can
// refuse to store chosen accounts or stand for a store that cannot be reached at all.
class SecretMemoryBackend final : public SecretBackend {
  public:
    struct Call {
        std::string op;  // "read", "store" or "remove"
        std::string service;
        std::string account;
        bool operator==(const Call&) const = default;
    };

    Result<std::optional<std::string>> read(std::string_view service, std::string_view account) override;
    Result<void> store(std::string_view service, std::string_view account, std::string_view secret) override;
    Result<void> remove(std::string_view service, std::string_view account) override;

    void put(std::string_view service, std::string_view account, std::string_view secret);
    std::optional<std::string> get(std::string_view service, std::string_view account) const;
    void refuse_store_of(std::string account);
    void set_unreachable(bool unreachable);
    std::vector<Call> calls() const;
    void clear_calls();

  private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::string> items_;
    std::set<std::string> refused_;
    bool unreachable_ = false;
    std::vector<Call> calls_;
};

}  // namespace dudovevo
