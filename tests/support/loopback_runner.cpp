/*
 * Runs a loopback server on a thread of its own. The constructor sets up TLS, the listening socket
 * and the lifetime timer, queues the accept loop and starts the thread last, so nothing runs
 * before it is ready. The timer or stop() halts the context, and the thread then destroys it.
 */
#include "support/loopback_runner.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/ip/address_v4.hpp>
#include <exception>

#include "support/test_ca.hpp"

namespace dudovevo::loopback {

void spawn(const asio::any_io_executor& executor, asio::awaitable<void> task) {
    asio::co_spawn(executor, std::move(task), [](std::exception_ptr error) {
        if (!error) return;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "fake server task threw: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "fake server task threw a non-exception";
        }
    });
}

Runner::Runner(const LoopbackOptions& options, Session session) : session_(std::move(session)) {
    if (options.tls) {
        const TestCa& ca = options.ca ? *options.ca : TestCa::shared();
        tls_.emplace(asio::ssl::context::tls_server);
        tls_->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                          asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                          asio::ssl::context::no_tlsv1_1);
        const std::string& cert = ca.server_cert_pem();
        const std::string& key = ca.server_key_pem();
        tls_->use_certificate_chain(asio::buffer(cert.data(), cert.size()));
        tls_->use_private_key(asio::buffer(key.data(), key.size()), asio::ssl::context::pem);
    }
    io_.emplace(1);
    // Loopback only: nothing outside this machine can reach a fake.
    acceptor_.emplace(*io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    // Binding to port 0 lets the system choose, so the real number is read back here, before the
    // thread starts.
    port_ = acceptor_->local_endpoint().port();
    lifetime_.emplace(*io_, options.max_lifetime);
    lifetime_->async_wait([this](const boost::system::error_code& ec) {
        if (!ec) io_->stop();
    });
    spawn(io_->get_executor(), accept_loop());
    thread_ = std::thread([this] { run(); });
}

Runner::~Runner() { stop(); }

void Runner::run() {
    io_->run();
    // The timer and acceptor must go before the context they use. The lock and torn_down_ keep
    // stop() from touching a context that is already destroyed.
    std::lock_guard lock(mutex_);
    lifetime_.reset();
    acceptor_.reset();
    io_.reset();
    torn_down_ = true;
}

void Runner::stop() {
    {
        std::lock_guard lock(mutex_);
        if (!torn_down_) io_->stop();
    }
    // The lock is released before joining, because run() needs it to finish. After a first join
    // the thread is no longer joinable, which makes a repeated call harmless.
    if (thread_.joinable()) thread_.join();
}

asio::awaitable<void> Runner::accept_loop() {
    asio::ssl::context* tls = tls_ ? &*tls_ : nullptr;
    for (int index = 0;; ++index) {
        auto [ec, socket] = co_await acceptor_->async_accept(use_tuple);
        if (ec) co_return;
        // Frames and heads go out in several small writes; Nagle would hold each back for an ACK.
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        // Spawned rather than awaited, so the loop can accept the next client while this session
        // runs.
        spawn(io_->get_executor(), session_(std::move(socket), index, tls));
    }
}

}  // namespace dudovevo::loopback
