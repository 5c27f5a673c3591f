#pragma once

#include "shell/ui/account_section.hpp"

namespace dudovevo {

struct DudovevoApp;

// Starts the task of what the account section reported: Login with the e-mail trimmed and the
// password as typed, Register with the nick trimmed too, Logout (which also wipes the typed
// password). Nothing is checked first; the server enforces its own limits.
void start_account_action(DudovevoApp& app, AccountAction action);

// The window start's one profile request; it ends with the window at the latest.
void start_account_profile_fetch(DudovevoApp& app);

// Wipes the typed password once a login or registration has succeeded with it; once per frame.
void forget_spent_password(DudovevoApp& app);

}  // namespace dudovevo
