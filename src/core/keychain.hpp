#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace dudovevo {

class SecretBackend;

// Generic-password items of the service "Kestrix Dudovevo" in the system's secret store. Every
// call runs synchronously on the calling thread; none puts a secret into a log, an error text or a
// command line.

// The secret of `account`, or nothing when there is none or the store cannot be asked. An item
// found only under the former service "Vornex Dudovevo" is copied over and, once that worked,
// deleted there.
std::optional<std::string> keychain_read(std::string_view account);

// Makes the item of `account` hold `secret`; nothing is written when it already does.
Result<void> keychain_store(std::string_view account, std::string_view secret);

// Deletes the item of `account`; a missing item or a failure goes unreported.
void keychain_delete(std::string_view account);

// The account name of one of a connection's items: `item` is "api-key", "api-secret" or "api-pass".
std::string connection_key_account(std::uint32_t connection_id, std::string_view item);

// Stores the connection's key, secret and pass phrase in that order, stopping at the first
// failure; an empty pass phrase deletes its item instead.
Result<void> save_connection_keys(std::uint32_t connection_id, std::string_view api_key,
                                  std::string_view api_secret, std::string_view pass_phrase);

namespace detail {
// Tests run against their own service names, so parallel test processes and a developer's real
// items never meet.
void set_keychain_services(std::string current, std::string former);
// Replaces the platform's store; nullptr brings the platform's one back.
void set_secret_backend(std::shared_ptr<SecretBackend> backend);
}  // namespace detail

}  // namespace dudovevo
