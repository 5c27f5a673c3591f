#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "support/loopback_options.hpp"

namespace dudovevo {

// One step a fake proxy takes on a connection. Steps run one after another; after the last one the
// connection is closed (TCP FIN).
struct ProxyStep {
    enum class Kind {
        Read,       // read exactly `count` bytes
        ReadUntil,  // read until what was read ends with `bytes`
        Write,      // send `bytes` in one write
        Hold,       // stay silent until the client goes away (or the server stops)
    };

    static ProxyStep read(std::size_t count) { return {Kind::Read, count, {}}; }
    static ProxyStep read_until(std::string terminator) {
        return {Kind::ReadUntil, 0, std::move(terminator)};
    }
    static ProxyStep write(std::string bytes) { return {Kind::Write, 0, std::move(bytes)}; }
    static ProxyStep hold() { return {Kind::Hold, 0, {}}; }

    Kind kind = Kind::Read;
    std::size_t count = 0;
    std::string bytes;
};

// A scripted proxy on 127.0.0.1 that speaks no protocol of its own: every accepted connection runs the
// same script, and every byte it reads is recorded, so a test can provoke each answer of a SOCKS5 or
// HTTP CONNECT proxy and compare what the client sent byte for byte.
class FakeProxy {
  public:
    explicit FakeProxy(std::vector<ProxyStep> script, LoopbackOptions options = {});
    ~FakeProxy();
    FakeProxy(const FakeProxy&) = delete;
    FakeProxy& operator=(const FakeProxy&) = delete;

    unsigned short port() const;

    // The bytes read so far on one connection (numbered from 0 in accept order); empty if there is none.
    std::string received(int connection = 0) const;
    // How many connections were accepted.
    int connections() const;

    // Drops every connection and stops accepting; the destructor does it too.
    void stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dudovevo
