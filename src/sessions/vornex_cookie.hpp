#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace dudovevo {

// The cookie fields of the user's Vornex browser login; the empty text when unknown.
struct VornexSession {
    // Each with an initialiser, so that a designated initialiser may leave it out.
    std::string c_token{};
    std::string d{};
    std::string user_id{};
    std::string account_id{};
    // The whole cleaned cookie text, kept only when it is a plain cookie list.
    std::optional<std::string> full_cookie{};

    bool operator==(const VornexSession&) const = default;
};

// Trimmed of white space, then of surrounding double quotes, then of surrounding apostrophes.
std::string clean_session_env_value(std::string_view text);

// What a pasted text (document.cookie, a "Cookie:" line or a whole curl command) boils down to: the
// cookie list alone.
std::string clean_cookie_text(std::string_view text);

// `current` with the fields the cleaned text names; none when it names no c_token.
std::optional<VornexSession> session_from_cookie_text(std::string_view cleaned, VornexSession current);

// The first non-empty "c_token=" value of a ";"-separated cookie text.
std::optional<std::string> find_c_token(std::string_view cookie_text);
// Every non-empty "c_token=" value, trimmed, in the order of the text.
std::vector<std::string> find_c_tokens(std::string_view cookie_text);

// Lengths only: the values are secrets and never printed.
std::string vornex_session_summary(const VornexSession& session);

// The session file's content, trimmed; none when it is missing, unreadable or empty.
std::optional<std::string> read_session_file();

// Replaces the session file owner-only (0600), through a temporary file and a rename.
Result<void> write_session_file(std::string_view cleaned);

}  // namespace dudovevo
