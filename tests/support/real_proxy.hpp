#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace dudovevo {

// Proxy programs from the system's packages.
enum class RealProxyProgram {
    Microsocks,  // SOCKS5
    Tinyproxy,   // HTTP, with CONNECT
};

struct RealProxyConfig {
    std::string user;  // empty: the proxy asks for no login
    std::string password;
    unsigned short connect_port = 0;  // tinyproxy: the one port CONNECT may reach
};

// One real proxy on 127.0.0.1 for one test: started on a free port with its own configuration in a
// temporary folder, stopped and cleaned up on destruction. Its log shows which connections it made.
class RealProxy {
  public:
    // Starts the program and waits until it listens.
    static Result<std::unique_ptr<RealProxy>> start(RealProxyProgram program, const RealProxyConfig& config);

    ~RealProxy();
    RealProxy(const RealProxy&) = delete;
    RealProxy& operator=(const RealProxy&) = delete;

    unsigned short port() const { return port_; }
    const std::filesystem::path& log_file() const { return log_file_; }
    std::string log_text() const;
    // True once the log holds `needle`, false when `timeout` passes first.
    bool wait_for_log(std::string_view needle, std::chrono::milliseconds timeout) const;

  private:
    RealProxy() = default;

    std::filesystem::path folder_;
    std::filesystem::path log_file_;
    std::string program_;
    pid_t pid_ = -1;
    unsigned short port_ = 0;
};

}  // namespace dudovevo
