#include "core/text.hpp"

namespace dudovevo {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// How the bytes at the start of `s` read: one whole sequence of `length` bytes, or a broken one made
// of its lead byte and the continuation bytes that fitted (at least one byte).
struct Sequence {
    std::size_t length;
    bool valid;
};

Sequence read_sequence(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    if (lead < 0x80) return {1, true};
    std::size_t tail = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        tail = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        tail = 2;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        tail = 3;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return {1, false};
    }
    for (std::size_t k = 1; k <= tail; ++k) {
        if (k >= s.size()) return {k, false};
        const auto c = static_cast<unsigned char>(s[k]);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return {k, false};
    }
    return {tail + 1, true};
}

}  // namespace

std::string underscore_to_dash(std::string_view symbol) {
    auto cut = symbol.find('_');
    if (cut == std::string_view::npos) return std::string(symbol);
    std::string out(symbol.substr(cut + 1));
    out += '-';
    out += symbol.substr(0, cut);
    return out;
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const Sequence seq = read_sequence(bytes.substr(i));
        if (seq.valid) {
            out += bytes.substr(i, seq.length);
        } else {
            out += kReplacement;
        }
        i += seq.length;
    }
    return out;
}

bool is_valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const Sequence seq = read_sequence(bytes.substr(i));
        if (!seq.valid) return false;
        i += seq.length;
    }
    return true;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_host_name(std::string_view text) {
    const auto alnum = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    if (text.empty() || !alnum(text.front())) return false;
    for (char c : text) {
        if (!alnum(c) && c != '-' && c != '.') return false;
    }
    return true;
}

}  // namespace dudovevo
