#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/endpoints.hpp"
#include "market/book_state.hpp"

namespace dudovevo {

// Polls `done` until it holds or the time is up: the feeds run on the runtime's threads.
bool eventually(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::milliseconds{10'000});

// Reads the book under its mutex, as the ladder does.
template <class F>
auto with_book(SharedBook& book, F read) {
    const std::lock_guard lock(book.mutex);
    return read(book.state);
}

// "ws://127.0.0.1:{port}" and "http://127.0.0.1:{port}".
std::string loopback_ws(unsigned short port);
std::string loopback_http(unsigned short port);

// Points endpoint roles at loopback bases for the life of the object; the proxy registry is empty
// meanwhile, so every connection goes straight to the fakes.
class ScopedEndpoints {
  public:
    explicit ScopedEndpoints(const std::map<Endpoint, std::string>& bases);
    ~ScopedEndpoints();
    ScopedEndpoints(const ScopedEndpoints&) = delete;
    ScopedEndpoints& operator=(const ScopedEndpoints&) = delete;
};

// The levels of one side as (price, size) pairs, ascending, for comparisons in tests.
std::map<double, double> side_levels(const BookSide& side);

// The same, read from a shared book under its mutex; and whether the book is live.
std::map<double, double> bids_of(SharedBook& book);
std::map<double, double> asks_of(SharedBook& book);
bool live_of(SharedBook& book);

}  // namespace dudovevo
