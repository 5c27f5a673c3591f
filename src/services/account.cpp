/*
 * Logs the user in and out, refreshes the profile and keeps the session token in the keychain
 * across restarts. Login and registration share one coroutine that posts a body and hands a
 * successful reply to apply_login_reply, which updates the keychain item and the AccountState
 * together. Profile refresh and logout copy the token first, await the server and then change the
 * state. The item and the session change under session_item_mutex, locked after the await so that
 * it is not held while a coroutine is suspended.
 */
#include "services/account.hpp"

#include <boost/json/object.hpp>
#include <mutex>
#include <optional>
#include <utility>

#include "core/json.hpp"
#include "core/keychain.hpp"
#include "core/wipe.hpp"
#include "services/own_server.hpp"

namespace dudovevo {

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

// Login and registration: the same road, different path and body.
asio::awaitable<void> sign_in(std::shared_ptr<AccountState> state, std::string path, json::value body) {
    state->set_busy(true);
    // The client wipes the body's texts and the sent bytes once the exchange is over.
    ServerReply reply =
        co_await read_account_reply(OwnServerMethod::Post, path, std::move(body), std::nullopt);
    state->set_busy(false);
    if (reply.value) {
        // A 2xx reply can still fail here when it has no usable token; the status line then tells
        // so.
        apply_login_reply(*state, *reply.value);
    } else {
        state->set_status(reply.value.error().text);
    }
}

}  // namespace

SessionTokenSource account_token_source(std::shared_ptr<AccountState> state) {
    return [state = std::move(state)] { return state->token(); };
}

std::shared_ptr<AccountState> load_account_session() {
    // When the read gives no value the state starts with an empty token, which counts as signed
    // out.
    return std::make_shared<AccountState>(keychain_read(kAccountSessionItem).value_or(""));
}

void apply_login_reply(AccountState& state, const json::value& reply) {
    const json::value* token = json_member(reply, "token");
    // Checked before anything else is touched, so a bad reply replaces nothing but the status.
    if (token == nullptr || !token->is_string() || token->get_string().empty()) {
        state.set_status("ошибка");
        return;
    }
    const json::value* account = json_member(reply, "account");
    AccountProfile profile = parse_account_profile(account != nullptr ? *account : json::value());
    std::string new_token(token->get_string());
    // Spans the store and sign_in, so a logout or an expiry cannot slip in between them. The
    // state's own mutex is taken inside this one; keep that order.
    std::lock_guard item(state.session_item_mutex());
    // A failed store only means the session is not kept for the next start.
    (void)keychain_store(kAccountSessionItem, new_token);
    state.sign_in(std::move(new_token), std::move(profile));
}

asio::awaitable<void> login_account(std::shared_ptr<AccountState> state, std::string email,
                                    std::string password) {
    json::value body = json::object{{"client", "dudovevo"}, {"email", email}, {"password", password}};
    // The body has its own copy by now, and that one is wiped when the request ends.
    wipe_text(password);
    co_await sign_in(std::move(state), "/api/account/login", std::move(body));
}

asio::awaitable<void> register_account(std::shared_ptr<AccountState> state, std::string email,
                                       std::string password, std::string nick) {
    json::value body =
        json::object{{"client", "dudovevo"}, {"email", email}, {"nick", nick}, {"password", password}};
    wipe_text(password);
    co_await sign_in(std::move(state), "/api/account/register", std::move(body));
}

asio::awaitable<void> fetch_account_profile(std::shared_ptr<AccountState> state) {
    const std::string token = state->token();
    if (token.empty()) co_return;
    ServerReply reply =
        co_await read_account_reply(OwnServerMethod::Get, "/api/account/me", std::nullopt, token);
    if (reply.value) {
        state->apply_profile(token, parse_account_profile(*reply.value));
        co_return;
    }
    if (reply.status != 401) co_return;  // no answer or another error: the token is tried next start
    std::lock_guard item(state->session_item_mutex());
    // The item is deleted only if the state still held the rejected token; after a newer login it
    // belongs to that session.
    if (state->end_expired_session(token)) keychain_delete(kAccountSessionItem);
}

asio::awaitable<void> logout_account(std::shared_ptr<AccountState> state) {
    const std::string token = state->token();
    if (!token.empty()) {
        // The reply is ignored, so the local session ends even when the server cannot be reached.
        ServerReply reply =
            co_await read_account_reply(OwnServerMethod::Post, "/api/account/logout", std::nullopt, token);
        (void)reply;
    }
    std::lock_guard item(state->session_item_mutex());
    keychain_delete(kAccountSessionItem);
    state->sign_out();
}

}  // namespace dudovevo
