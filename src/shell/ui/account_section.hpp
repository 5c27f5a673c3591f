#pragma once

#include <optional>
#include <string>

#include "services/account_state.hpp"
#include "shell/frame_palette.hpp"

namespace dudovevo {

// What the user asked for in the account section in one frame.
enum class AccountAction { Login, Register, Logout };

// The form fields the section edits in place; they live in the application state between frames.
struct AccountForm {
    std::string& email;
    std::string& password;
    std::string& nick;
    bool& register_mode;
};

// The body of the "Аккаунт Kestrix" section: the logged-in view when the snapshot has a profile,
// else the login and registration form. Draws only from the snapshot and reports the clicked
// button; the settings window starts the matching task.
std::optional<AccountAction> account_section(const AccountSnapshot& snapshot, AccountForm form,
                                             const FramePalette& palette);

}  // namespace dudovevo
