/*
 * Connects the account section to the application state: it draws from a snapshot, hands over the
 * form fields by reference and starts the chosen action, with the update settings below.
 */
#include <optional>

#include "shell/account_actions.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/ui/account_section.hpp"
#include "shell/ui/settings_tabs.hpp"
#include "shell/ui/settings_widgets.hpp"
#include "shell/ui/update_window.hpp"

namespace dudovevo {

void account_tab(DudovevoApp& app, const FramePalette& palette) {
    // One copy per frame; the section draws from it with no lock held.
    const AccountSnapshot snapshot = app.account_state->copy();
    // Filled inside the callback and acted on after the section is drawn; it stays empty without a
    // click.
    std::optional<AccountAction> action;
    collapsible_section("Аккаунт Kestrix", "account", palette, [&] {
        action = account_section(
            snapshot,
            AccountForm{app.account_email, app.account_password, app.account_nick, app.account_register_mode},
            palette);
    });
    if (action) start_account_action(app, *action);
    update_settings_section(app, palette);
}

}  // namespace dudovevo
