#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dudovevo {

enum class UrlScheme : std::uint8_t { Http, Https, Ws, Wss, Other };
enum class UrlHostKind : std::uint8_t { Name, Ipv4, Ipv6, None };

// A URL read once for the HTTP client and the WebSocket alike; each makes its target (and words its
// refusals) from these pieces.
struct UrlParts {
    UrlScheme scheme = UrlScheme::Other;
    bool has_userinfo = false;
    UrlHostKind host_kind = UrlHostKind::None;
    std::string host;                      // decoded, IPv6 without brackets
    std::string encoded_host;              // as written, IPv6 in brackets
    std::optional<std::string> port_text;  // only when the URL has a non-empty port
    std::uint16_t port_number = 0;         // 0 for "0" and for a port out of range
    std::string encoded_path;
    std::optional<std::string> encoded_query;
    std::string encoded_target;  // path and query as written
};

// None when the text is not a URI at all.
std::optional<UrlParts> parse_url_parts(std::string_view url);

}  // namespace dudovevo
