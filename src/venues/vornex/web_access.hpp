#pragma once

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace dudovevo {

// "Mozilla/5.0 ..." as the browser the web session was copied from would send it.
extern const std::string_view kVornexUserAgent;

// The Vornex web session as venue code sees it; the session itself lives in sessions/.
class VornexWebAccess {
  public:
    virtual ~VornexWebAccess() = default;
    // A GET of a web-API path under the session's query and headers, then `extra_query`; the body on
    // a 2xx status, else "HTTP {}: {}".
    virtual boost::asio::awaitable<Result<std::string>> get_body(std::string_view path,
                                                                 std::string extra_query) = 0;
};

// The process's one web session, or null before start-up made one.
std::shared_ptr<VornexWebAccess> installed_vornex_web_access();
void install_vornex_web_access(std::shared_ptr<VornexWebAccess> access);

}  // namespace dudovevo
