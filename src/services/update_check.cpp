/*
 * Runs the version check and hands an install its defaults. A check sends one request, turns the
 * answer into a VersionCheck and stores it; the loop repeats that for as long as it is not
 * cancelled. The shared UpdateState is the only way a check's results leave here.
 */
#include "services/update_check.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <utility>

#include "core/platform/app_bundle.hpp"
#include "services/own_server.hpp"
#include "services/update_install.hpp"

namespace dudovevo {

boost::asio::awaitable<void> check_for_update(std::shared_ptr<UpdateState> state) {
    std::optional<HttpResponse> answer =
        co_await own_server_request(OwnServerMethod::Get, "/api/version", std::nullopt, std::nullopt);
    std::optional<VersionCheck> check;
    if (answer && !answer->body_failed) check = read_version_reply(answer->status, answer->body);
    // Its readable flag is false, so the store treats it like no answer at all and an earlier
    // offer stays.
    if (answer && answer->body_failed) check = VersionCheck{};  // an answer that could not be read
    store_version_check(*state, check);
}

boost::asio::awaitable<void> update_check_loop(std::shared_ptr<UpdateState> state) {
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor);
    for (;;) {
        co_await check_for_update(state);
        // Counted from the end of the check, so a slow server stretches the period.
        timer.expires_after(std::chrono::seconds(kUpdateCheckPeriodSeconds));
        co_await timer.async_wait(boost::asio::use_awaitable);
    }
}

InstallSetup default_install_setup() {
    // Gathered when an install starts, so the bases follow the environment of that moment.
    return InstallSetup{std::string(RELEASE_PUBLIC_KEY), app_bundle_path(), own_server_bases(),
                        system_bundle_moves()};
}

boost::asio::awaitable<void> install_update_task(std::shared_ptr<UpdateState> state) {
    co_await install_update_task(std::move(state), default_install_setup());
}

}  // namespace dudovevo
