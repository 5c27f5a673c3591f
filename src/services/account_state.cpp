/*
 * Holds the account session in memory and reads profiles out of JSON replies. Each state method
 * takes the one non-recursive mutex for its whole body, so token, profile and status change as a
 * unit, and a method must not call another locking one. Answers to slow requests carry the token
 * they were sent with and are applied only if it is still current.
 */
#include "services/account_state.hpp"

#include <utility>

#include "core/json.hpp"

namespace dudovevo {

namespace {

std::string string_member(const boost::json::value& value, std::string_view key) {
    const boost::json::value* member = json_member(value, key);
    if (member == nullptr || !member->is_string()) return {};
    return std::string(member->get_string());
}

}  // namespace

AccountProfile parse_account_profile(const boost::json::value& value) {
    AccountProfile profile;
    profile.email = string_member(value, "email");
    profile.nick = string_member(value, "nick");
    const boost::json::value* banned = json_member(value, "chat_banned");
    profile.chat_banned = banned != nullptr && banned->is_bool() && banned->get_bool();
    return profile;
}

AccountSnapshot AccountState::copy() const {
    std::lock_guard lock(mutex_);
    return AccountSnapshot{token_, status_, profile_, busy_, sign_ins_};
}

std::string AccountState::token() const {
    std::lock_guard lock(mutex_);
    return token_;
}

void AccountState::set_busy(bool busy) {
    std::lock_guard lock(mutex_);
    busy_ = busy;
}

void AccountState::set_status(std::string status) {
    std::lock_guard lock(mutex_);
    status_ = std::move(status);
}

void AccountState::sign_in(std::string token, AccountProfile profile) {
    std::lock_guard lock(mutex_);
    token_ = std::move(token);
    // Built before the profile is moved away on the next line, which would leave the nick
    // unspecified.
    status_ = "вы вошли как " + profile.nick;
    profile_ = std::move(profile);
    ++sign_ins_;
}

bool AccountState::apply_profile(const std::string& sent_token, AccountProfile profile) {
    std::lock_guard lock(mutex_);
    // The empty check keeps a signed-out state from matching an empty sent token.
    if (token_.empty() || token_ != sent_token) return false;
    profile_ = std::move(profile);
    return true;
}

bool AccountState::end_expired_session(const std::string& sent_token) {
    std::lock_guard lock(mutex_);
    if (token_.empty() || token_ != sent_token) return false;
    token_.clear();
    profile_.reset();
    status_ = "сессия закончилась — войди снова";
    // True tells the caller, which holds the item mutex, that the stored item may be deleted too.
    return true;
}

void AccountState::sign_out() {
    std::lock_guard lock(mutex_);
    token_.clear();
    profile_.reset();
    status_ = "вы вышли из аккаунта";
}

}  // namespace dudovevo
