/*
 * Prints a venue's reply to standard error for debugging, with sensitive parts masked. A JSON body
 * is first masked by member name, then the given secrets are replaced literally in the resulting
 * text, which also covers bodies that do not parse.
 */
#include "venues/reply_echo.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "core/json.hpp"
#include "venues/reply_text.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

constexpr std::size_t kEchoChars = 400;

// Matches any part of the lowered name, so "apiKey" and "signature" are caught, and so is a
// harmless name such as "design".
bool sensitive_key(std::string_view key) {
    std::string lower;
    for (char c : key) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view word :
         {"token", "secret", "sign", "key", "passphrase", "password", "cookie", "jwt"}) {
        if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}

// Masks in place and reports whether anything changed; a sensitive member loses its whole value,
// nested objects included.
bool mask_members(json::value& v) {
    bool changed = false;
    if (v.is_object()) {
        for (auto& m : v.get_object()) {
            if (sensitive_key(m.key()) && !m.value().is_null()) {
                m.value() = "***";
                changed = true;
            } else {
                // The recursive call stands before `|| changed`; the other way round,
                // short-circuiting would skip later members after the first hit.
                changed = mask_members(m.value()) || changed;
            }
        }
    } else if (v.is_array()) {
        for (auto& e : v.get_array()) changed = mask_members(e) || changed;
    }
    return changed;
}

void replace_all(std::string& text, std::string_view secret) {
    // Too short a value would blank out ordinary text without hiding anything.
    if (secret.size() < 4) return;
    for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3)) {
        text.replace(at, secret.size(), "***");
    }
}

}  // namespace

std::string masked_reply_body(std::string_view body, std::initializer_list<std::string_view> secrets) {
    std::string text(body);
    if (auto parsed = parse_json(body); parsed && (parsed->is_object() || parsed->is_array())) {
        // Without a hit the venue's own bytes are kept, spacing and member order included.
        if (mask_members(*parsed)) text = json::serialize(*parsed);
    }
    for (std::string_view secret : secrets) replace_all(text, secret);
    return text;
}

void echo_venue_reply(std::string_view label, const HttpResponse& reply,
                      std::initializer_list<std::string_view> secrets) {
    if (std::getenv("DEZODA_DEBUG") == nullptr) return;
    // Masking comes before the cut, since a secret split at the limit would no longer match.
    const std::string line = "[" + std::string(label) + "] HTTP " + status_line_text(reply.status) + ": " +
                             first_utf8_chars(masked_reply_body(reply.body, secrets), kEchoChars) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace dudovevo
