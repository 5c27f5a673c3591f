/*
 * Hashes and signs texts through OpenSSL, and writes bytes, times, numbers and parameters in the
 * forms that signatures are computed over. The digest and HMAC functions share one helper each,
 * which returns raw bytes for the hex and base64 writers to turn into text. JSON values are
 * flattened by a recursive walk, while query strings are split and joined as they stand, without
 * escaping. Nothing is kept between calls.
 */
#include "net/signing_encodings.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <cstdio>

#include "core/json.hpp"
#include "core/json_sorted_members.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

// The span points into the caller's text, so it must not outlive it.
std::span<const std::uint8_t> as_bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The buffer starts at OpenSSL's largest digest size and is cut to the length reported, 32 bytes
// for SHA-256 and 16 for MD5.
Bytes digest(const EVP_MD* md, std::string_view data) {
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int len = 0;
    static constexpr char kEmpty = 0;
    // An empty view may hold a null pointer, so a real address stands in for it; with length 0
    // nothing is read from there.
    EVP_Digest(data.empty() ? &kEmpty : data.data(), data.size(), out.data(), &len, md, nullptr);
    out.resize(len);
    return out;
}

Bytes hmac(const EVP_MD* md, std::string_view key, std::string_view message) {
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int len = 0;
    // HMAC() takes a null key pointer as "no key" and fails; an empty key must still sign.
    static constexpr unsigned char kEmpty = 0;
    const void* key_ptr = key.empty() ? static_cast<const void*>(&kEmpty) : key.data();
    const auto* data = message.empty() ? &kEmpty : reinterpret_cast<const unsigned char*>(message.data());
    if (HMAC(md, key_ptr, static_cast<int>(key.size()), data, message.size(), out.data(), &len) == nullptr) {
        // A failed HMAC comes back as an empty result, which hmac_sha256_hex in turn gives as an
        // empty string.
        len = 0;
    }
    out.resize(len);
    return out;
}

// Appends keys and values with no quotes, commas or brackets, depth first: {"a":[1,true,null]}
// becomes a1truenull. Strings go in raw, without JSON escapes.
void append_canonical(const json::value& v, std::string& out) {
    switch (v.kind()) {
        case json::kind::null: out += "null"; return;
        case json::kind::bool_: out += v.get_bool() ? "true" : "false"; return;
        case json::kind::int64: out += std::to_string(v.get_int64()); return;
        case json::kind::uint64: out += std::to_string(v.get_uint64()); return;
        case json::kind::double_: {
            // The search below also looks for "e" and "n", so exponent forms, nan and inf get no
            // ".0" appended.
            std::string text = json_double_text(v.get_double());
            // A whole float keeps its ".0" so that 100.0 and the integer 100 stay apart.
            if (text.find_first_of(".en") == std::string::npos) text += ".0";
            out += text;
            return;
        }
        case json::kind::string: out += v.get_string(); return;
        case json::kind::array:
            for (const auto& e : v.get_array()) append_canonical(e, out);
            return;
        case json::kind::object:
            for (const auto* m : sorted_members(v.get_object())) {
                out += m->key();
                append_canonical(m->value(), out);
            }
            return;
    }
}

}  // namespace

std::string to_hex_lower(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (auto b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0f];
    }
    return out;
}

std::string to_hex_lower(std::string_view bytes) { return to_hex_lower(as_bytes(bytes)); }

std::string encode_base64(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {};
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock writes: 4 bytes need 9, and the resize then leaves 8.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

std::string encode_base64(std::string_view bytes) { return encode_base64(as_bytes(bytes)); }

// Swaps the two characters that differ in the URL alphabet and drops the padding: the bytes fb ff
// encode as "+/8=" and come out as "-_8".
std::string base64_url_safe(std::span<const std::uint8_t> bytes) {
    std::string out = encode_base64(bytes);
    for (char& c : out) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    while (!out.empty() && out.back() == '=') out.pop_back();
    return out;
}

std::string base64_url_safe(std::string_view bytes) { return base64_url_safe(as_bytes(bytes)); }

// Reads both base64 alphabets, even mixed, and skips every other character, so line breaks and "="
// neither stop the decoding nor count towards a group.
Bytes decode_base64_lenient(std::string_view text) {
    auto value_of = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+' || c == '-') return 62;
        if (c == '/' || c == '_') return 63;
        return -1;
    };
    Bytes out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t group = 0;
    int count = 0;
    for (char c : text) {
        const int v = value_of(c);
        if (v < 0) continue;
        group = (group << 6) | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            // Four characters make 24 bits; each cast keeps the low eight bits of the shifted
            // group.
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            out.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            count = 0;
        }
    }
    // One to three characters may be left over. "QQ" holds 16 and 16, so group is 1040 and the
    // shift by 4 gives 65, "A"; the spare low bits are dropped. A single character still yields a
    // byte, its six bits on top.
    if (count == 1) {
        out.push_back(static_cast<std::uint8_t>(group << 2));
    } else if (count == 2) {
        out.push_back(static_cast<std::uint8_t>(group >> 4));
    } else if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(group >> 10));
        out.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    return out;
}

std::string percent_encode_unreserved(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, a byte above 0x7f would be negative and index outside kDigits.
        // Encoding goes byte by byte, so a multi-byte UTF-8 character becomes several %XX groups.
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (keep) {
            out += ch;
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 0x0f];
        }
    }
    return out;
}

std::string iso_timestamp_ms(std::int64_t ms) {
    constexpr std::int64_t kDay = 86'400'000;
    std::int64_t days = ms / kDay;
    std::int64_t rem = ms % kDay;
    // Division truncates towards zero, so times before 1970 need a step down: -1 ms becomes day -1
    // with 86'399'999 ms left, which is 1969-12-31T23:59:59.999Z.
    if (rem < 0) {
        rem += kDay;
        --days;
    }
    // Days to the proleptic Gregorian civil date, counted in 400-year eras from 0000-03-01.
    const std::int64_t z = days + 719'468;
    // The shift for negative z makes the division round down: z = -1 gives era -1 and doe 146'096,
    // the last day of that era.
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const std::int64_t doe = z - era * 146'097;
    // Takes the leap days out before dividing by 365, which keeps yoe within 0 to 399. For ms = 0,
    // z is 719'468, era 4, doe 135'080 and yoe 369.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Years start in March here, so a leap day falls at the very end, and five months from March
    // span 153 days. For ms = 0, doy is 306, mp 10 and the date January 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February still belong to the March-based year before, hence the extra one: 369 +
    // 1600 + 1 = 1970.
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);

    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ",
                  static_cast<long long>(year), static_cast<long long>(month), static_cast<long long>(day),
                  static_cast<long long>(rem / 3'600'000), static_cast<long long>(rem / 60'000 % 60),
                  static_cast<long long>(rem / 1000 % 60), static_cast<long long>(rem % 1000));
    return buf;
}

Bytes sha256(std::string_view data) { return digest(EVP_sha256(), data); }
Bytes sha512(std::string_view data) { return digest(EVP_sha512(), data); }
Bytes md5(std::string_view data) { return digest(EVP_md5(), data); }

Bytes hmac_sha256(std::string_view key, std::string_view message) { return hmac(EVP_sha256(), key, message); }
Bytes hmac_sha384(std::string_view key, std::string_view message) { return hmac(EVP_sha384(), key, message); }
Bytes hmac_sha512(std::string_view key, std::string_view message) { return hmac(EVP_sha512(), key, message); }

std::string hmac_sha256_hex(std::string_view key, std::string_view message) {
    return to_hex_lower(hmac_sha256(key, message));
}

std::string canonical_json_text(const json::value& v) {
    std::string out;
    append_canonical(v, out);
    return out;
}

std::string wire_decimal_text(double d) {
    // Large enough for the biggest double, whose 309 integer digits come with a sign, a point and
    // eight decimals.
    char buf[512];
    const int n = std::snprintf(buf, sizeof buf, "%.8f", d);
    std::string out(buf, n > 0 ? std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1) : 0);
    // Zeros go before the point, so trimming stops there: "100.00000000" becomes "100." and then
    // "100", its own zeros kept.
    if (out.find('.') != std::string::npos) {
        while (!out.empty() && out.back() == '0') out.pop_back();
        while (!out.empty() && out.back() == '.') out.pop_back();
    }
    // A tiny negative such as -0.000000001 prints as "-0.00000000" and is trimmed to "-0", which
    // must read as plain zero.
    if (out.empty() || out == "-0") return "0";
    return out;
}

// Keeps the caller's order and escapes nothing, so any sorting or percent-encoding has to happen
// outside.
std::vector<std::string> format_param_pairs(const std::vector<ParamPair>& pairs) {
    std::vector<std::string> out;
    out.reserve(pairs.size());
    for (const auto& [k, v] : pairs) out.push_back(k + "=" + v);
    return out;
}

// No separators at all: the pairs a, 1 and b, 2 give "a1b2".
std::string concat_param_pairs(const std::vector<ParamPair>& pairs) {
    std::string out;
    for (const auto& [k, v] : pairs) {
        out += k;
        out += v;
    }
    return out;
}

// Gives one "key=value" piece per top-level member, in the order of sorted_members; a body that is
// not an object gives none.
std::vector<std::string> query_pairs_of(const json::value& body) {
    std::vector<std::string> out;
    if (!body.is_object()) return out;
    for (const auto* m : sorted_members(body.get_object())) {
        out.push_back(std::string(m->key()) + "=" + json_text(m->value()));
    }
    return out;
}

std::vector<ParamPair> split_query_pairs(std::string_view query) {
    std::vector<ParamPair> out;
    for (const auto& piece : split_query_pieces(query)) {
        const auto eq = piece.find('=');
        // A piece without "=" is dropped. The split is at the first "=", so "a=b=c" gives the key
        // "a" and the value "b=c".
        if (eq == std::string::npos) continue;
        out.emplace_back(piece.substr(0, eq), piece.substr(eq + 1));
    }
    return out;
}

std::vector<std::string> split_query_pieces(std::string_view query) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= query.size()) {
        auto amp = query.find('&', start);
        if (amp == std::string_view::npos) amp = query.size();
        // Empty pieces are skipped: "a=1&&b=2" yields two. At the end amp equals the size, so
        // start moves past it and the loop stops.
        if (amp > start) out.emplace_back(query.substr(start, amp - start));
        start = amp + 1;
    }
    return out;
}

}  // namespace dudovevo
