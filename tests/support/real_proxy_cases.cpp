/*
 * Builds a fresh table of four cases, pairing microsocks with the SOCKS5 kind and tinyproxy with
 * HTTP, each with empty and filled credentials.
 */
#include "support/real_proxy_cases.hpp"

namespace dudovevo {

std::vector<RealProxyCase> real_proxy_cases() {
    return {
        {"microsocks", RealProxyProgram::Microsocks, ProxyKind::Socks5, "", ""},
        {"microsocks with login", RealProxyProgram::Microsocks, ProxyKind::Socks5, "alice", "s3cret"},
        {"tinyproxy", RealProxyProgram::Tinyproxy, ProxyKind::Http, "", ""},
        {"tinyproxy with login", RealProxyProgram::Tinyproxy, ProxyKind::Http, "alice", "s3cret"},
    };
}

}  // namespace dudovevo
