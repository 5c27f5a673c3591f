/*
 * Starts the account section's actions as background tasks and clears the typed password when it
 * is no longer needed. The handles gather in app.account_tasks, and the results show up in the
 * shared account_state, which forget_spent_password polls.
 */
#include "shell/account_actions.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "core/task.hpp"
#include "core/text.hpp"
#include "core/wipe.hpp"
#include "services/account.hpp"
#include "shell/dudovevo_app.hpp"

namespace dudovevo {

namespace {

void keep_task(DudovevoApp& app, TaskHandle task) {
    // Finished handles are swept out on each start, so the list holds little more than the running
    // tasks.
    std::erase_if(app.account_tasks, [](const TaskHandle& t) { return t.finished(); });
    app.account_tasks.push_back(std::move(task));
}

}  // namespace

void start_account_action(DudovevoApp& app, AccountAction action) {
    const std::string email(trim_white_space(app.account_email));
    switch (action) {
        case AccountAction::Login:
            keep_task(app, spawn(app.runtime, "account-login",
                                 login_account(app.account_state, email, app.account_password)));
            return;
        case AccountAction::Register:
            keep_task(app, spawn(app.runtime, "account-register",
                                 register_account(app.account_state, email, app.account_password,
                                                  std::string(trim_white_space(app.account_nick)))));
            return;
        case AccountAction::Logout:
            // Wiped before the task starts, so the typed password goes whether or not the logout
            // succeeds.
            wipe_text(app.account_password);
            keep_task(app, spawn(app.runtime, "account-logout", logout_account(app.account_state)));
            return;
    }
}

void start_account_profile_fetch(DudovevoApp& app) {
    keep_task(app, spawn(app.runtime, "account-profile", fetch_account_profile(app.account_state)));
}

void forget_spent_password(DudovevoApp& app) {
    const std::uint64_t sign_ins = app.account_state->copy().sign_ins;
    if (sign_ins == app.account_sign_ins_seen) return;
    // Remembering the count makes the wipe happen once per sign-in: a step from 2 to 3 clears the
    // field, and in later frames the equal counts leave newly typed text alone.
    app.account_sign_ins_seen = sign_ins;
    wipe_text(app.account_password);
}

}  // namespace dudovevo
