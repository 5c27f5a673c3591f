#pragma once

#include <optional>
#include <string>

namespace dudovevo {

// The terminal reads keys under its real service name, so these go to the throw-away Secret Service of
// scripts/with-secret-service; the window tests share it, each with connection ids of its own.

// The keyring account of one item ("api-key", "api-secret", "api-pass") of a connection.
std::string connection_secret_account(const std::string& connection_id, const std::string& item);

bool store_test_secret(const std::string& account, const std::string& value);
std::optional<std::string> stored_test_secret(const std::string& account);
void clear_test_secret(const std::string& account);
// Clears every item of the connection.
void clear_connection_secrets(const std::string& connection_id);

// Held by every window test whose terminal reads or writes the account's session item: the terminal
// knows only its real service name, so tests run side by side under one Secret Service would see each
// other's sessions. A lock file in the throw-away home of scripts/with-secret-service; without it
// there is no keyring to share and nothing is locked.
class AccountSessionLock {
  public:
    AccountSessionLock();
    ~AccountSessionLock();
    AccountSessionLock(const AccountSessionLock&) = delete;
    AccountSessionLock& operator=(const AccountSessionLock&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace dudovevo
