#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "services/account_state.hpp"
#include "services/community_chat.hpp"

namespace dudovevo {

// The secret-store item that keeps the session token across restarts; nothing else of the account
// is stored.
inline constexpr std::string_view kAccountSessionItem = "account-session";

// The community chat's view of the session: the token as the state holds it at each call.
SessionTokenSource account_token_source(std::shared_ptr<AccountState> state);

// A state with the stored session token (empty when none is stored) and nothing else.
std::shared_ptr<AccountState> load_account_session();

// A 2xx login or registration reply: its "token" goes to the store and the state with the profile
// of its "account". A reply without a non-empty "token" text is the failure "ошибка" instead, so
// the held session, its item and its profile stay.
void apply_login_reply(AccountState& state, const boost::json::value& reply);

// The four account requests. Their results go into the state only; the password is wiped from
// every copy they make once it has been sent, and never reaches a log or an error text.
boost::asio::awaitable<void> login_account(std::shared_ptr<AccountState> state, std::string email,
                                           std::string password);
boost::asio::awaitable<void> register_account(std::shared_ptr<AccountState> state, std::string email,
                                              std::string password, std::string nick);
// Without a token nothing is sent. An answer is applied only while the state still holds the token
// it was sent with.
boost::asio::awaitable<void> fetch_account_profile(std::shared_ptr<AccountState> state);
// Without a token nothing is sent; the item is deleted and the session ended either way.
boost::asio::awaitable<void> logout_account(std::shared_ptr<AccountState> state);

}  // namespace dudovevo
