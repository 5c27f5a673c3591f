#pragma once

#include <string>

#include "transport/proxy_record.hpp"

namespace dudovevo {

// The record of a proxy listening on 127.0.0.1:`port`, id 7 and named "test"; a test that looks at
// the id sets its own.
ProxyRecord loopback_proxy(ProxyKind kind, unsigned short port, std::string user = {},
                           std::string password = {});

// A port on 127.0.0.1 on which nothing listens: bound once, then let go, so a connect is refused.
unsigned short closed_port();

}  // namespace dudovevo
