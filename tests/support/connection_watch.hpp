#pragma once

#include <memory>

namespace dudovevo {

// A relay on 127.0.0.1 between a client and a fake server that counts the connections whose client
// side went away, which the fake servers themselves do not report.
class ConnectionWatch {
  public:
    explicit ConnectionWatch(unsigned short target_port);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

    unsigned short port() const;
    int accepted() const;
    int ended_by_client() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dudovevo
