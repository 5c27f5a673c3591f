#pragma once

#include <memory>

#include "support/loopback_options.hpp"

namespace dudovevo {

// A plain TCP target on 127.0.0.1 that sends back every byte it receives, until the client closes.
class TcpEchoServer {
  public:
    explicit TcpEchoServer(LoopbackOptions options = {});
    ~TcpEchoServer();
    TcpEchoServer(const TcpEchoServer&) = delete;
    TcpEchoServer& operator=(const TcpEchoServer&) = delete;

    unsigned short port() const;
    // Drops every connection and stops accepting; the destructor does it too.
    void stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dudovevo
