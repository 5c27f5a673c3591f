/*
 * Helpers for the feed tests: waiting on other threads, sending venue endpoints to loopback
 * servers for a while, and reading a shared book under its lock in a form that compares easily.
 */
#include "feeds/feed_fixture.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "transport/proxy_registry.hpp"

namespace dudovevo {

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    // The steady clock keeps the limit right if the wall clock is changed.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds{5});
    }
    return true;
}

std::string loopback_ws(unsigned short port) { return "ws://127.0.0.1:" + std::to_string(port); }
std::string loopback_http(unsigned short port) { return "http://127.0.0.1:" + std::to_string(port); }

ScopedEndpoints::ScopedEndpoints(const std::map<Endpoint, std::string>& bases) {
    install_proxy_registry({});
    std::map<std::string, std::string> overrides;
    // Overrides are keyed by the role's usual base address, so roles that share a base also share
    // one override, and the last one written wins.
    for (const auto& [role, base] : bases) overrides[std::string(endpoint_row(role).base)] = base;
    EXPECT_TRUE(set_endpoint_overrides(overrides));
}

ScopedEndpoints::~ScopedEndpoints() {
    clear_endpoint_overrides();
    install_proxy_registry({});
}

std::map<double, double> side_levels(const BookSide& side) {
    std::map<double, double> out;
    // Keys are prices times 1e8: 100050000000 becomes 1000.5. The map sorts ascending whatever
    // order the side has.
    for (const BookLevel& level : side) out[static_cast<double>(level.key) / 1e8] = level.size;
    return out;
}

std::map<double, double> bids_of(SharedBook& book) {
    return with_book(book, [](const BookState& s) { return side_levels(s.bids); });
}

std::map<double, double> asks_of(SharedBook& book) {
    return with_book(book, [](const BookState& s) { return side_levels(s.asks); });
}

bool live_of(SharedBook& book) {
    return with_book(book, [](const BookState& s) { return s.live; });
}

}  // namespace dudovevo
