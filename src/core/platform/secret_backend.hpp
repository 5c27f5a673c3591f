#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace dudovevo {

// The system's store of generic passwords, one item per (service, account). Error texts never
// carry the secret.
class SecretBackend {
  public:
    virtual ~SecretBackend() = default;

    // Nothing when there is no such item; an error when the store cannot be asked.
    virtual Result<std::optional<std::string>> read(std::string_view service, std::string_view account) = 0;
    // Creates the item or replaces its secret.
    virtual Result<void> store(std::string_view service, std::string_view account,
                               std::string_view secret) = 0;
    // Success also when there was no such item.
    virtual Result<void> remove(std::string_view service, std::string_view account) = 0;
};

// The macOS Keychain through the `security` tool, `program` looked up on PATH.
std::shared_ptr<SecretBackend> make_security_tool_backend(std::string program = "security");

#ifndef __APPLE__
// The desktop Secret Service (gnome-keyring, KWallet) through libsecret, default collection.
std::shared_ptr<SecretBackend> make_secret_service_backend();
#endif

}  // namespace dudovevo
