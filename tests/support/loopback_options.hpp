#pragma once

#include <chrono>
#include <optional>

namespace dudovevo {

class TestCa;

// How a loopback fake listens and how long it may live.
struct LoopbackOptions {
    bool tls = false;
    // Signs the server certificate when tls is on; null means TestCa::shared(). Only read while the
    // server is being constructed.
    const TestCa* ca = nullptr;
    // Every socket step (handshake, read, write, close) must finish within this, or the connection is
    // dropped; waiting for a client's next request or message is such a step too.
    std::chrono::milliseconds op_timeout{10'000};
    // The server stops itself after this, so a test that forgets to stop it cannot hang the run.
    std::chrono::milliseconds max_lifetime{60'000};
    // Set: every connection ends at this step of the fake's own order (counted from 0) instead of
    // taking it, so that a test can walk a client through a failure at each step in turn. The fake
    // half-closes and waits for the client to go, so the client reads an orderly end, never a reset.
    std::optional<int> fail_at_step{};
};

}  // namespace dudovevo
