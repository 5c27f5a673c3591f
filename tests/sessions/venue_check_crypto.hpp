/*
 * Recomputes signatures and takes request text apart on the fake venue's side, in free functions
 * that keep no state. hmac_bytes and digest_bytes return raw bytes, which hex or base64 then turns
 * into the text that a header or parameter carries. Query text is cut by pieces_of, on which
 * sorted_pieces and parameter build. It stays percent-encoded on the way, since a signature covers
 * the text as sent, and parameter decodes names and values at the very end.
 */
#pragma once
// What the fake venues use to check a signature: OpenSSL called directly and URL text taken apart
// by hand, so that no signer helper checks itself.

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "support/fake_http_server.hpp"

namespace dudovevo::venue_check {

// The result is raw and may hold zero bytes, so the string is built from the length HMAC reports
// and not from a terminator.
inline std::string hmac_bytes(const EVP_MD* md, std::string_view key, std::string_view message) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(md, key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), out, &size);
    return std::string(reinterpret_cast<const char*>(out), size);
}

inline std::string digest_bytes(const EVP_MD* md, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), out, &size, md, nullptr);
    return std::string(reinterpret_cast<const char*>(out), size);
}

inline std::string base64(std::string_view bytes) {
    // EVP_EncodeBlock writes four characters for every started group of three bytes and then a
    // zero byte, hence the extra one. A 32-byte digest needs 4 * 11 + 1 = 45 bytes, and the resize
    // below drops the zero to leave 44.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Standard base64 with its padding, as the venues issue secrets.
inline std::string base64_decoded(std::string_view text) {
    std::string out(3 * (text.size() / 4) + 3, '\0');
    const int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    // Malformed text gives an empty string, the same as empty text, so a caller cannot tell the
    // two apart.
    if (n < 0) return {};
    std::size_t size = static_cast<std::size_t>(n);
    // EVP_DecodeBlock counts padding as decoded zero bytes. "TQ==" reports 3, and its two '='
    // bring the size down to the 1 real byte.
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '=' && size > 0; --i) --size;
    out.resize(size);
    return out;
}

inline std::string hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: a byte from 0x80 up held in a signed char would shift to a
    // negative index.
    for (unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

inline std::string percent_decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a cut-off "%4" at the end is copied as it
        // stands. A '+' is not turned into a space.
        if (text[i] == '%' && i + 2 < text.size()) {
            int v = 0;
            const auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, v, 16);
            // from_chars also succeeds after one digit, as in "%4g". The end check rejects that,
            // and the '%' is then copied literally.
            if (ec == std::errc{} && end == text.data() + i + 3) {
                out.push_back(static_cast<char>(v));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

inline std::optional<std::int64_t> integer_of(std::string_view text) {
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text has to be one number: "12x", empty text and a value beyond 64 bits all give
    // nullopt.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// Venues refuse stale stamps; the frame must stamp with the client's clock.
inline bool fresh_ms(std::optional<std::int64_t> ms) { return ms && std::abs(*ms - now_ms()) < 30'000; }

inline std::string header(const RecordedRequest& r, std::string_view name) {
    return r.header(name).value_or("(missing)");
}

inline std::pair<std::string, std::string> split_target(const std::string& target) {
    const auto q = target.find('?');
    // The first '?' splits, so "/a?b?c" gives "/a" and "b?c". A target without one and a target
    // ending in '?' both give an empty query.
    if (q == std::string::npos) return {target, ""};
    return {target.substr(0, q), target.substr(q + 1)};
}

// With keep_empty, "a=1&&b=2&" gives four pieces, two of them empty; without it, two. An empty
// query gives no pieces in either mode.
inline std::vector<std::string> pieces_of(std::string_view query, bool keep_empty) {
    std::vector<std::string> out;
    if (query.empty()) return out;
    std::size_t start = 0;
    while (true) {
        const auto amp = query.find('&', start);
        const std::string piece(
            query.substr(start, amp == std::string_view::npos ? query.npos : amp - start));
        if (keep_empty || !piece.empty()) out.push_back(piece);
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return out;
}

inline std::string joined(const std::vector<std::string>& pieces) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) out += (i ? "&" : "") + pieces[i];
    return out;
}

// Whole encoded pieces are compared byte by byte, not name by name: "a1=x" comes before "a=x"
// because '1' sorts below '='.
inline std::string sorted_pieces(std::string_view query, bool keep_empty) {
    auto pieces = pieces_of(query, keep_empty);
    std::sort(pieces.begin(), pieces.end());
    return joined(pieces);
}

// The value of the last parameter `name`, and the query without it (a trailing parameter only).
inline std::optional<std::pair<std::string, std::string>> cut_last(std::string_view query,
                                                                   std::string_view name) {
    // The leading '&' keeps a longer name with the same ending from matching, and means that a
    // parameter at the very start of the query is not found. "a=1&sign=x" cut at "sign" gives
    // "a=1" and "x".
    const std::string marker = "&" + std::string(name) + "=";
    const auto at = query.rfind(marker);
    if (at == std::string_view::npos || query.find('&', at + 1) != std::string_view::npos)
        return std::nullopt;
    return std::pair{std::string(query.substr(0, at)), std::string(query.substr(at + marker.size()))};
}

// The first match wins. Names are compared after decoding, pieces without '=' are skipped, and a
// value may itself contain '='.
inline std::optional<std::string> parameter(std::string_view query, std::string_view name) {
    for (const auto& piece : pieces_of(query, false)) {
        const auto eq = piece.find('=');
        if (eq != std::string::npos && percent_decode(piece.substr(0, eq)) == name) {
            return percent_decode(piece.substr(eq + 1));
        }
    }
    return std::nullopt;
}

struct VenueKeys {
    std::string key;
    std::string secret;  // as the venue holds it: raw bytes, whatever form the client was given
    std::string passphrase;
};

}  // namespace dudovevo::venue_check
