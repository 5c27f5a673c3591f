#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "transport/proxy_record.hpp"

namespace dudovevo {

// One line of proxy text taken apart.
struct ProxyUrlParts {
    std::string host;
    std::uint16_t port = 0;
    std::string user;               // may be empty
    std::string password;           // may be empty
    std::optional<ProxyKind> kind;  // only when the text began with a known scheme

    bool operator==(const ProxyUrlParts&) const = default;
};

// Reads "[scheme://][user[:password]@]host:port[/]" or "host:port:user:password", the forms proxy
// sellers hand out. Schemes are lower case only: socks5:// and socks5h:// give SOCKS5, http:// and
// https:// give HTTP. User and password are taken as written. None when the text does not fit.
std::optional<ProxyUrlParts> parse_proxy_url(std::string_view text);

// Percent-encodes every byte except A-Z a-z 0-9 - . _ ~, with upper-case hex digits.
std::string percent_encode_userinfo(std::string_view text);

// The URL the HTTP client is given for the record: "socks5h://" (the proxy resolves host names) or
// "http://", then "user:password@" percent-encoded when there is a user, then host and port.
// It carries the password: hand it to the client only, never to a log or an error text.
std::string proxy_url_for(const ProxyRecord& record);

}  // namespace dudovevo
