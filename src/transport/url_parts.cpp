/*
 * Parses a URL with Boost.URL and copies its pieces into a struct that owns its strings, so
 * callers need neither the library's types nor the original text. Unsupported schemes and hosts
 * are mapped, not rejected, which leaves the refusal to the caller.
 */
#include "transport/url_parts.hpp"

#include <boost/url/parse.hpp>

namespace dudovevo {

std::optional<UrlParts> parse_url_parts(std::string_view url) {
    // An absolute URI is required: "example.com/x" has no scheme and gives none.
    const auto uri = boost::urls::parse_uri(url);
    if (!uri) return std::nullopt;
    UrlParts out;
    switch (uri->scheme_id()) {
        case boost::urls::scheme::http: out.scheme = UrlScheme::Http; break;
        case boost::urls::scheme::https: out.scheme = UrlScheme::Https; break;
        case boost::urls::scheme::ws: out.scheme = UrlScheme::Ws; break;
        case boost::urls::scheme::wss: out.scheme = UrlScheme::Wss; break;
        case boost::urls::scheme::none:
        case boost::urls::scheme::unknown:
        case boost::urls::scheme::ftp:
        case boost::urls::scheme::file: out.scheme = UrlScheme::Other; break;
    }
    out.has_userinfo = uri->has_userinfo();
    switch (uri->host_type()) {
        case boost::urls::host_type::name: out.host_kind = UrlHostKind::Name; break;
        case boost::urls::host_type::ipv4: out.host_kind = UrlHostKind::Ipv4; break;
        case boost::urls::host_type::ipv6: out.host_kind = UrlHostKind::Ipv6; break;
        case boost::urls::host_type::none:
        // Counted as no host, which parse_target then refuses.
        case boost::urls::host_type::ipvfuture: out.host_kind = UrlHostKind::None; break;
    }
    // For "[::1]" this is "::1", while encoded_host keeps the brackets.
    out.host = uri->host_address();
    out.encoded_host = std::string(uri->encoded_host());
    if (uri->has_port() && !uri->port().empty()) {
        out.port_text = std::string(uri->port());
        out.port_number = uri->port_number();
    }
    out.encoded_path = std::string(uri->encoded_path());
    // A bare "?" gives an empty query, distinct from none.
    if (uri->has_query()) out.encoded_query = std::string(uri->encoded_query());
    out.encoded_target = std::string(uri->encoded_target());
    return out;
}

}  // namespace dudovevo
