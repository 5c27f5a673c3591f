/*
 * Shapes status codes, reply bodies and pasted keys into text for errors and requests;
 * `http_error_text` combines the status phrase with a shortened body.
 */
#include "venues/reply_text.hpp"

#include "core/text.hpp"
#include "transport/http_client.hpp"

namespace dudovevo {

std::string status_line_text(int status) {
    std::string text = status_text(status);
    // `status_text` giving just the digits back marks a code without a phrase.
    if (text == std::to_string(status)) text += " <unknown status code>";
    return text;
}

std::string first_utf8_chars(std::string_view text, std::size_t count) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        // Cuts only where a new character starts: with count 1, "éa" returns at index 2, keeping
        // both bytes of "é".
        if (chars == count) return std::string(text.substr(0, i));
        ++chars;
    }
    return std::string(text);
}

std::string http_error_text(int status, std::string_view body, std::size_t max_chars) {
    return "HTTP " + status_line_text(status) + ": " + first_utf8_chars(body, max_chars);
}

std::string trim_key_text(std::string_view text) { return std::string(trim_white_space(text)); }

}  // namespace dudovevo
