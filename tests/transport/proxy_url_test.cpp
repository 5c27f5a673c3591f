/*
 * Feeds tables of texts and records to the proxy URL parser, the user-info encoder and the URL
 * builder, comparing each result with a literal. A refused text is expected as an empty optional,
 * so good and bad input share one table. The builder gets a filled-in record instead of text, and
 * its result is compared as a whole string.
 */
#include "transport/proxy_url.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace dudovevo {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of ProxyUrlParts; inside the unnamed namespace below it would not be found and failures would
// lose this readable form.
void PrintTo(const ProxyUrlParts& p, std::ostream* os) {
    *os << "{host=" << p.host << " port=" << p.port << " user=" << p.user << " password=" << p.password
        << " kind=" << (p.kind ? (*p.kind == ProxyKind::Socks5 ? "socks5" : "http") : "none") << "}";
}

namespace {

constexpr auto kSocks = ProxyKind::Socks5;
constexpr auto kHttp = ProxyKind::Http;

// The defaults describe a text with neither login nor scheme: an empty kind means that the text
// named none, which differs from Http.
ProxyUrlParts parts(std::string host, std::uint16_t port, std::string user = "", std::string password = "",
                    std::optional<ProxyKind> kind = std::nullopt) {
    return ProxyUrlParts{std::move(host), port, std::move(user), std::move(password), kind};
}

TEST(ParseProxyUrl, Cases) {
    struct Case {
        const char* text;
        std::optional<ProxyUrlParts> expected;
    };
    const Case cases[] = {
        {"socks5h://1.2.3.4:1080/", parts("1.2.3.4", 1080, "", "", kSocks)},
        {"socks5://1.2.3.4:1080", parts("1.2.3.4", 1080, "", "", kSocks)},
        {"https://1.2.3.4:1080", parts("1.2.3.4", 1080, "", "", kHttp)},
        {"http://u:p@proxy.example:3128///", parts("proxy.example", 3128, "u", "p", kHttp)},
        {"1.2.3.4:8000", parts("1.2.3.4", 8000)},
        // White space of any kind around the text: tab, new line, no-break and ideographic spaces.
        {"\t \u00a0\u3000 1.2.3.4:8000\n\u2003\u202f", parts("1.2.3.4", 8000)},
        {"1.2.3.4:8000:login:secret", parts("1.2.3.4", 8000, "login", "secret")},
        {"socks5://login@1.2.3.4:1080", parts("1.2.3.4", 1080, "login", "", kSocks)},
        // Everything after the user part's first ':' is the password, an '@' in it included.
        {"u:pa:ss@w@ord@1.2.3.4:80", parts("1.2.3.4", 80, "u", "pa:ss@w@ord")},
        // Taken as written: no percent-decoding.
        {"a%20b:c%40d@h:1", parts("h", 1, "a%20b", "c%40d")},
        {"1.2.3.4:+80", parts("1.2.3.4", 80)},
        {"1.2.3.4:0", parts("1.2.3.4", 0)},
        {"1.2.3.4:65535", parts("1.2.3.4", 65535)},
        {"1.2.3.4:1:2", std::nullopt},
        {"1.2.3.4:", std::nullopt},
        {":80", std::nullopt},
        {"1.2.3.4:65536", std::nullopt},
        {"1.2.3.4:99999999999999999999", std::nullopt},
        {"1.2.3.4:+", std::nullopt},
        {"1.2.3.4:-", std::nullopt},
        {"1.2.3.4:-80", std::nullopt},
        {"1.2.3.4:8 0", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"", std::nullopt},
        {"socks5://", std::nullopt},
        {"u:p@1.2.3.4:80:login:secret", std::nullopt},
        {"u:p@1.2.3.4", std::nullopt},
        // An unknown scheme stays in the text and adds a piece.
        {"SOCKS5://1.2.3.4:1080", std::nullopt},
        {"ftp://1.2.3.4:21", std::nullopt},
        {"::1:8080", std::nullopt},
        {"[::1]:8080", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_proxy_url(c.text), c.expected);
    }
}

TEST(PercentEncodeUserinfo, Cases) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Encoding goes byte by byte with upper-case hex digits: the first Cyrillic letter is the two
    // bytes D0 BF and becomes "%D0%BF". The lone byte FF is not valid UTF-8 and is still encoded.
    const Case cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b@c", "a%20b%40c"},
        {":/?#[]!$&'()*+,;=%", "%3A%2F%3F%23%5B%5D%21%24%26%27%28%29%2A%2B%2C%3B%3D%25"},
        {"пароль", "%D0%BF%D0%B0%D1%80%D0%BE%D0%BB%D1%8C"},
        {"\x01\x7f\xff", "%01%7F%FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(percent_encode_userinfo(c.text), c.expected);
    }
}

TEST(ProxyUrlFor, Cases) {
    struct Case {
        ProxyKind kind;
        const char* host;
        std::uint16_t port;
        const char* user;
        const char* password;
        const char* expected;
    };
    // The user name decides whether a login is written: "u" with no password still gives "u:@",
    // colon included.
    const Case cases[] = {
        {kSocks, "1.2.3.4", 1080, "", "", "socks5h://1.2.3.4:1080"},
        {kHttp, "proxy.example", 3128, "", "", "http://proxy.example:3128"},
        // A password without a user is not sent.
        {kHttp, "proxy.example", 3128, "", "secret", "http://proxy.example:3128"},
        {kSocks, "h", 0, "user name", "p@ss", "socks5h://user%20name:p%40ss@h:0"},
        {kHttp, "h", 65535, "u", "", "http://u:@h:65535"},
        // The host goes in as it stands.
        {kHttp, "::1", 80, "", "", "http://::1:80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // The id and name are filled in to show that they leave no trace in the URL.
        ProxyRecord r;
        r.id = 9;
        r.name = "ignored";
        r.kind = c.kind;
        r.host = c.host;
        r.port = c.port;
        r.user = c.user;
        r.password = c.password;
        EXPECT_EQ(proxy_url_for(r), c.expected);
    }
}

}  // namespace
}  // namespace dudovevo
