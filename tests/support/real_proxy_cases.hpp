#pragma once

#include <string>
#include <vector>

#include "support/real_proxy.hpp"
#include "transport/proxy_record.hpp"

namespace dudovevo {

// One real proxy set-up and the record kind that speaks to it.
struct RealProxyCase {
    const char* name;
    RealProxyProgram program;
    ProxyKind kind;
    std::string user;      // the proxy's login; empty: none
    std::string password;  // the proxy's password
};

// Each real proxy program without and with a login, for the tests that go through all of them.
std::vector<RealProxyCase> real_proxy_cases();

}  // namespace dudovevo
