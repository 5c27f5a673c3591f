/*
 * Turns pasted or configured cookie text into a VornexSession and keeps that text in the session
 * file. Pasted text passes through clean_cookie_text first; its result is what
 * session_from_cookie_text parses and what write_session_file is given to store. The helpers
 * mostly pass views into the caller's text, and the public functions copy into a std::string
 * before returning, so no view outlives its source.
 */
#include "sessions/vornex_cookie.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "core/data_dir.hpp"
#include "core/file_io.hpp"

namespace dudovevo {

namespace {

// Spelled out instead of std::isspace, so the answer depends on neither the locale nor the sign of
// char.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// Removes every copy at both ends, paired or not: with '"' the text ""a" becomes a.
std::string_view strip_char(std::string_view s, char c) {
    while (!s.empty() && s.front() == c) s.remove_prefix(1);
    while (!s.empty() && s.back() == c) s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Only s is folded, so the prefix has to be given in lower case.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && lower(s.substr(0, prefix.size())) == prefix;
}

// The cookie list of a curl command, from its -b, --cookie or -H 'cookie: ' argument.
std::string_view curl_cookie(std::string_view text) {
    // Lower case because they are searched in the folded text, where -H reads as -h. The order of
    // the array decides, not the place in the command: with both -H 'cookie: x' and -b 'y' the
    // result is y.
    constexpr std::string_view kOpenings[] = {
        "-b '", "--cookie '", "-h 'cookie: ", "-b \"", "--cookie \"", "-h \"cookie: "};
    // Folding byte by byte keeps the length, so a position found here is valid in the original
    // text, from which the value is cut with its case intact.
    const std::string folded = lower(text);
    for (std::string_view opening : kOpenings) {
        const auto at = folded.find(opening);
        if (at == std::string::npos) continue;
        const char quote = opening[opening.find_first_of("'\"")];
        const auto start = at + opening.size();
        const auto end = text.find(quote, start);
        // With no closing quote the whole command goes back, and the token search runs over all of
        // it.
        if (end == std::string_view::npos) return text;
        return trim(text.substr(start, end - start));
    }
    return text;
}

std::string_view strip_prefix_repeatedly(std::string_view s, std::string_view prefix) {
    while (s.starts_with(prefix)) s.remove_prefix(prefix.size());
    return s;
}

bool is_token_separator(char c) { return is_space(c) || c == ';' || c == '&' || c == '?'; }

}  // namespace

std::string clean_session_env_value(std::string_view text) {
    // The order shows in nested quotes: "'x'" gives x, while '"x"' keeps its double quotes because
    // they are no longer tried once the apostrophes are gone.
    return std::string(strip_char(strip_char(trim(text), '"'), '\''));
}

std::string clean_cookie_text(std::string_view text) {
    std::string_view s = strip_char(strip_char(trim(text), '"'), '\'');
    if (starts_with_nocase(s, "curl")) s = curl_cookie(s);
    // Both accepted spellings are 7 characters long, hence the fixed cut.
    if (s.starts_with("cookie:") || s.starts_with("Cookie:")) s = trim(s.substr(7));
    return std::string(s);
}

// Splits at white space, ';', '&' and '?', so a request URL works as well as a cookie list:
// /a?r=1&c_token=abc yields r=1 and c_token=abc. `current` is a copy, fields the text doesn't name
// keep their old values, and a repeated name takes its last value.
std::optional<VornexSession> session_from_cookie_text(std::string_view cleaned, VornexSession current) {
    bool found = false;
    std::size_t i = 0;
    while (i < cleaned.size()) {
        while (i < cleaned.size() && is_token_separator(cleaned[i])) ++i;
        std::size_t end = i;
        while (end < cleaned.size() && !is_token_separator(cleaned[end])) ++end;
        const std::string_view token = cleaned.substr(i, end - i);
        // Moved on before the checks below, since a `continue` with the old position would repeat
        // the same token forever.
        i = end;
        // The first '=' divides, so later ones stay in the value: c_token=ab== gives ab==.
        const auto eq = token.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = trim(token.substr(0, eq));
        // A header name glued to its cookie, as in Set-Cookie:c_token=x, is cut off here; with a
        // space between them it is a token without '=' and was skipped above.
        key = trim(strip_prefix_repeatedly(strip_prefix_repeatedly(key, "set-cookie:"), "Set-Cookie:"));
        const std::string value(strip_char(trim(token.substr(eq + 1)), '"'));
        if (key == "c_token") {
            current.c_token = value;
            found = true;
        } else if (key == "d") {
            current.d = value;
        } else if (key == "user_id") {
            current.user_id = value;
        } else if (key == "account_id") {
            current.account_id = value;
        }
    }
    if (!found) return std::nullopt;
    const std::string folded = lower(cleaned);
    // A line break, a '?' or cookie attributes mean a URL or response headers, which can't be sent
    // back as one Cookie header. vornex_request_headers then builds the cookie from the single
    // fields.
    const bool plain_list =
        cleaned.find('\n') == std::string_view::npos && cleaned.find('?') == std::string_view::npos &&
        folded.find("path=") == std::string::npos && folded.find("expires=") == std::string::npos;
    current.full_cookie = plain_list ? std::optional<std::string>(cleaned) : std::nullopt;
    return current;
}

std::vector<std::string> find_c_tokens(std::string_view cookie_text) {
    std::vector<std::string> tokens;
    std::size_t start = 0;
    // The start may equal the size, for empty text or after a closing ';'. That last piece is
    // empty, and the step past `end` finishes the loop.
    while (start <= cookie_text.size()) {
        const auto end = std::min(cookie_text.find(';', start), cookie_text.size());
        const std::string_view piece = trim(cookie_text.substr(start, end - start));
        if (piece.starts_with("c_token=")) {
            // 8 is the length of "c_token=". The text d=1; c_token=; c_token=ab gives the one
            // entry ab.
            const std::string_view value = trim(piece.substr(8));
            if (!value.empty()) tokens.emplace_back(value);
        }
        start = end + 1;
    }
    return tokens;
}

std::optional<std::string> find_c_token(std::string_view cookie_text) {
    std::vector<std::string> tokens = find_c_tokens(cookie_text);
    if (tokens.empty()) return std::nullopt;
    return std::move(tokens.front());
}

std::string vornex_session_summary(const VornexSession& s) {
    const std::string full = s.full_cookie ? "yes, len=" + std::to_string(s.full_cookie->size()) : "no";
    return "c_token len=" + std::to_string(s.c_token.size()) + ", d len=" + std::to_string(s.d.size()) +
           ", user_id len=" + std::to_string(s.user_id.size()) +
           ", account_id len=" + std::to_string(s.account_id.size()) + ", full cookie: " + full;
}

std::optional<std::string> read_session_file() {
    const auto file = session_file_path();
    if (!file) return std::nullopt;
    const auto content = read_file(*file);
    if (!content) return std::nullopt;
    const std::string_view trimmed = trim(*content);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

Result<void> write_session_file(std::string_view cleaned) {
    const auto file = session_file_path();
    if (!file) return Error{"no data folder"};
    return write_file_atomic(*file, cleaned,
                             std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace dudovevo
