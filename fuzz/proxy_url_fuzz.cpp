// Feeds arbitrary proxy lines to the proxy URL reader. Besides crashes, leaks and undefined behaviour
// it stops when the URL the HTTP client is given for a line read does not read back to the same
// proxy, and on percent-encoding that leaves a byte it should not.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "transport/proxy_record.hpp"
#include "transport/proxy_url.hpp"

namespace {

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "proxy_url_fuzz: %s\n", why);
    std::abort();
}

bool unreserved(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool upper_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Unreserved bytes, and '%' with two upper-case hex digits.
bool is_percent_encoded(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (unreserved(text[i])) continue;
        if (text[i] != '%' || i + 2 >= text.size() || !upper_hex(text[i + 1]) || !upper_hex(text[i + 2])) {
            return false;
        }
        i += 2;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parts = dudovevo::parse_proxy_url(text);
    if (!is_percent_encoded(dudovevo::percent_encode_userinfo(text))) fail("a byte left unencoded");
    if (!parts) return 0;

    dudovevo::ProxyRecord record;
    record.kind = parts->kind.value_or(dudovevo::ProxyKind::Http);
    record.host = parts->host;
    record.port = parts->port;
    record.user = parts->user;
    record.password = parts->password;
    const auto again = dudovevo::parse_proxy_url(dudovevo::proxy_url_for(record));
    if (!again) fail("the client's URL does not read back");
    if (again->host != record.host || again->port != record.port || again->kind != record.kind) {
        fail("the client's URL reads back to another proxy");
    }
    if (again->user != dudovevo::percent_encode_userinfo(record.user)) fail("the user reads back changed");
    return 0;
}
