/*
 * Runs the account actions from the command line and prints the outcome as text. The number of
 * arguments picks the action, and its result is read back from the shared AccountState: a
 * non-empty token leads to one poll of the community chat, and the profile line is printed in
 * either case.
 */
#include "diagnostics/account_mode.hpp"

#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

#include "core/task.hpp"
#include "core/wipe.hpp"
#include "diagnostics/console_out.hpp"
#include "diagnostics/debug_forms.hpp"
#include "services/account.hpp"
#include "services/community_chat.hpp"

namespace dudovevo {

namespace {

namespace asio = boost::asio;

bool login_or_register(std::size_t arguments) { return arguments == 2 || arguments == 3; }

}  // namespace

std::string account_profile_debug(const std::optional<AccountProfile>& profile) {
    if (!profile) return "None";
    return "Some(Profile { email: " + debug_text(profile->email) + ", nick: " + debug_text(profile->nick) +
           ", chat_banned: " + (profile->chat_banned ? "true" : "false") + " })";
}

void hide_account_password(int argc, char** argv) {
    // The count leaves out the program name and the option, so two or three arguments mean argc is
    // 4 or 5 and the password sits in argv[3]. The bytes are overwritten in place, so whoever
    // needs the password must have copied it before this call.
    if (argc < 2 || std::string_view(argv[1]) != "--account") return;
    if (!login_or_register(static_cast<std::size_t>(argc - 2))) return;
    wipe_bytes(argv[3], std::strlen(argv[3]));
}

asio::awaitable<void> run_account_mode(std::shared_ptr<AccountState> state, std::vector<std::string> args) {
    if (args.size() == 2) {
        co_await login_account(state, args[0], args[1]);
    } else if (args.size() == 3) {
        co_await register_account(state, args[0], args[1], args[2]);
    } else {
        co_await fetch_account_profile(state);
    }
    // Wiped after the awaits above, since those calls are given this very string.
    if (args.size() > 1) wipe_text(args[1]);

    if (const std::string token = state->token(); !token.empty()) {
        auto community = new_community_state();
        co_await poll_community(community, token);
        std::vector<CommunityMessage> messages;
        {
            // The list is copied under the lock and printed after its release, so slow output does
            // not hold up other users of the state.
            std::lock_guard lock(community->mutex);
            messages = community->messages;
        }
        for (const CommunityMessage& m : messages) print_line("chat: " + m.nick + ": " + m.text);
    }
    const AccountSnapshot account = state->copy();
    print_line("profile " + account_profile_debug(account.profile) + " | msg " + account.status);
}

int account_mode(Runtime& rt, std::span<const std::string> args) {
    // Drops the option itself, so args must hold at least one element.
    std::vector<std::string> rest(args.begin() + 1, args.end());
    run_until_complete(rt, "account", run_account_mode(load_account_session(), std::move(rest)));
    return 0;
}

}  // namespace dudovevo
