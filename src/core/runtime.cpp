#include "core/runtime.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace dudovevo {

std::size_t worker_count(const char* setting, unsigned online_cpus) {
    if (setting != nullptr) {
        // from_chars takes no sign and no white space; the whole text must be the number.
        const char* end = setting + std::strlen(setting);
        unsigned value = 0;
        auto [ptr, ec] = std::from_chars(setting, end, value);
        if (ec == std::errc() && ptr == end && value > 0) return value;
    }
    return std::max(online_cpus, 1u);
}

std::size_t worker_count_from_environment() {
    return worker_count(std::getenv("DUDOVEVO_WORKER_THREADS"), std::thread::hardware_concurrency());
}

struct Runtime::Lane {
    // One thread runs it: the hint lets posts from that thread skip the shared queue.
    boost::asio::io_context io{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{io.get_executor()};
    std::thread thread;
};

Runtime::Runtime(std::size_t workers)
    // The hint only tells one thread from many; keep it clear of the special values of an int.
    : io_(static_cast<int>(std::clamp<std::size_t>(workers, 1, 1024))),
      work_(io_.get_executor()),
      blocking_(std::max<std::size_t>(workers, 1)),
      worker_count_(std::max<std::size_t>(workers, 1)) {
    threads_.reserve(worker_count_);
    lanes_.reserve(worker_count_);
    try {
        for (std::size_t i = 0; i < worker_count_; ++i) threads_.emplace_back([this] { io_.run(); });
        for (std::size_t i = 0; i < worker_count_; ++i) {
            auto lane = std::make_unique<Lane>();
            lane->thread = std::thread([io = &lane->io] { io->run(); });
            lanes_.push_back(std::move(lane));
        }
    } catch (...) {
        // Joinable threads must not be destroyed: join those that started before passing the failure on.
        stop();
        throw;
    }
}

Runtime::~Runtime() { stop(); }

boost::asio::io_context& Runtime::next_lane() {
    const std::size_t at = next_lane_.fetch_add(1, std::memory_order_relaxed) % lanes_.size();
    return lanes_[at]->io;
}

void Runtime::stop() {
    if (stopped_) return;
    stopped_ = true;
    work_.reset();
    io_.stop();
    for (auto& lane : lanes_) {
        lane->work.reset();
        lane->io.stop();
    }
    for (auto& t : threads_) t.join();
    threads_.clear();
    for (auto& lane : lanes_) {
        if (lane->thread.joinable()) lane->thread.join();
    }
    // Blocking calls already running are waited for; their results land in the stopped io_context and
    // are dropped with it.
    blocking_.stop();
    blocking_.join();
}

}  // namespace dudovevo
