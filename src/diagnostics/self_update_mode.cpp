/*
 * Runs the update check and, if it finds something, the install as one task, then prints what the
 * shared state holds at the end.
 */
#include "diagnostics/self_update_mode.hpp"

#include <utility>

#include "core/task.hpp"
#include "diagnostics/console_out.hpp"
#include "diagnostics/debug_forms.hpp"
#include "services/app_version.hpp"
#include "services/update_check.hpp"

namespace dudovevo {

boost::asio::awaitable<void> run_self_update_mode(std::shared_ptr<UpdateState> state, InstallSetup setup) {
    co_await check_for_update(state);
    // Without release info there is nothing to install, and the status stays as the check left it.
    if (!state->info()) co_return;
    co_await install_update_task(state, std::move(setup));
}

std::string self_update_line(const UpdateFields& fields) {
    const std::string installed =
        fields.restart_path ? "Some(" + debug_text(fields.restart_path->string()) + ")" : std::string("None");
    return "version " + std::string(APP_VERSION) + " | " + fields.status + " | installed into " + installed +
           "\n";
}

int self_update_mode(Runtime& rt, std::span<const std::string>) {
    auto state = std::make_shared<UpdateState>();
    // The task gets its own reference to the state, so this one can still be read afterwards.
    run_until_complete(rt, "self-update", run_self_update_mode(state, default_install_setup()));
    print_out(self_update_line(state->copy()));
    return 0;
}

}  // namespace dudovevo
