#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace dudovevo {

// The Kestrix account as the maker's server describes it.
struct AccountProfile {
    std::string email;
    std::string nick;  // the name shown in the community chat
    bool chat_banned = false;

    bool operator==(const AccountProfile&) const = default;
};

// "email" and "nick" when they are strings, "chat_banned" when it is a boolean; anything else (a
// value that is no object included) leaves the field empty or false.
AccountProfile parse_account_profile(const boost::json::value& value);

// What the window draws of the account in one frame.
struct AccountSnapshot {
    std::string token;
    std::string status;
    std::optional<AccountProfile> profile;
    bool busy = false;
    // Counts the successful logins and registrations, so the window knows when a typed password
    // has been used up.
    std::uint64_t sign_ins = 0;
};

// The account session of the running terminal, shared by the window, the account tasks and the
// community chat. Every call is one short critical section; none runs a request or touches the
// secret store.
class AccountState {
  public:
    AccountState() = default;
    explicit AccountState(std::string token) : token_(std::move(token)) {}

    AccountSnapshot copy() const;
    // The session token; empty when there is no session.
    std::string token() const;

    void set_busy(bool busy);
    void set_status(std::string status);

    // A login or registration succeeded: the new session, its profile and "вы вошли как {nick}".
    void sign_in(std::string token, AccountProfile profile);

    // The profile answer of a request sent with `sent_token`; dropped (false) when the session has
    // changed meanwhile, so a slow start-up request never touches a fresh login.
    bool apply_profile(const std::string& sent_token, AccountProfile profile);
    // The server said the session of `sent_token` has ended; dropped (false) as above.
    bool end_expired_session(const std::string& sent_token);

    // Logout: no session, "вы вышли из аккаунта".
    void sign_out();

    // Held around each change of the stored session item together with the state, so the item and
    // the state never end up telling different sessions. Never held by the window.
    std::mutex& session_item_mutex() { return item_mutex_; }

  private:
    mutable std::mutex mutex_;
    std::mutex item_mutex_;
    std::string token_;
    std::string status_;
    std::optional<AccountProfile> profile_;
    bool busy_ = false;
    std::uint64_t sign_ins_ = 0;
};

}  // namespace dudovevo
