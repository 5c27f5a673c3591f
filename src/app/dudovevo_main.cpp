#include "app/dudovevo_main.hpp"

#include <array>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/connections.hpp"
#include "core/data_dir.hpp"
#include "core/endpoints.hpp"
#include "core/runtime.hpp"
#include "core/wipe.hpp"
#include "diagnostics/account_mode.hpp"
#include "diagnostics/bnsyms_mode.hpp"
#include "diagnostics/book_mode.hpp"
#include "diagnostics/chat_mode.hpp"
#include "diagnostics/check_mode.hpp"
#include "diagnostics/feeds_mode.hpp"
#include "diagnostics/proxy_check_mode.hpp"
#include "diagnostics/self_update_mode.hpp"
#include "diagnostics/trades_mode.hpp"
#include "diagnostics/vprobe_mode.hpp"
#include "diagnostics/wsprobe_mode.hpp"
#include "sessions/vornex_web_session.hpp"
#include "shell/account_actions.hpp"
#include "shell/column_housekeeping.hpp"
#include "shell/connecting.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/ui/app_window.hpp"
#include "transport/proxy_map.hpp"
#include "transport/proxy_record.hpp"
#include "transport/proxy_registry.hpp"
#include "venues/vornex/web_access.hpp"

namespace dudovevo {

namespace {

// A console mode gets the arguments after the program name, its own option first.
using ModeRun = int (*)(Runtime& rt, std::span<const std::string> args);

struct Mode {
    std::string_view option;
    ModeRun run;
};

void print_error_line(const std::string& line) {
    const std::string text = "dudovevo: " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// One line per mode.
// clang-format off
constexpr std::array<Mode, 11> kModes = {{
    {"--book", book_mode},
    {"--feeds", feeds_mode},
    {"--bnsyms", bnsyms_mode},
    {"--wsprobe", run_wsprobe_mode},
    {"--vprobe", run_vprobe_mode},
    {"--check", run_check_mode},
    {"--trades", run_trades_mode},
    {"--account", account_mode},
    {"--chat", chat_mode},
    {"--self-update", self_update_mode},
    {"--proxy-check", proxy_check_mode},
}};
// clang-format on

// The window's state lives on this (the main) thread until the window is closed; it goes before the
// runtime, so its tasks are aborted before the runtime stops.
int open_window(Runtime& runtime, std::span<const std::string> args, std::shared_ptr<VornexWebClient> web) {
    DudovevoApp app(runtime);
    load_app_state(app);
    start_account_profile_fetch(app);
    adopt_vornex_client(app, std::move(web));
    check_keys_on_connect(app);
    connect_saved_connections(app);
    open_first_columns(app, !args.empty() ? args[0] : std::string(),
                       args.size() > 1 ? args[1] : std::string());
    if (auto shown = run_app_window(app); !shown) {
        const std::string text = "Error: " + shown.error().text + "\n";
        std::fwrite(text.data(), 1, text.size(), stderr);
        return 1;
    }
    return 0;
}

}  // namespace

int dudovevo_main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    hide_account_password(argc, argv);

    // Endpoint settings first: every request and stream URL made from here on goes through them.
    if (auto dir = data_dir()) load_endpoint_overrides(*dir / "endpoints.json");

    Runtime runtime;

    // Every venue's traffic goes through the proxy its first connection names, from the start on.
    const std::vector<ProxyRecord> proxies = load_proxies();
    const std::vector<ConnectionProfile> connections = load_connections();
    install_proxy_registry(build_proxy_map(connections, proxies));

    // The summary holds lengths only, so the token never reaches standard error. Without a client
    // the program goes on without the Vornex venue rather than stopping.
    // The installed web session is released before the runtime its connections were opened on.
    struct WebAccessRelease {
        WebAccessRelease() = default;
        WebAccessRelease(const WebAccessRelease&) = delete;
        WebAccessRelease& operator=(const WebAccessRelease&) = delete;
        ~WebAccessRelease() { install_vornex_web_access(nullptr); }
    } const release_web_access;
    std::shared_ptr<VornexWebClient> web = new_vornex_web_client();
    if (web) {
        const std::string line = "session: " + vornex_session_summary(*web) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        install_vornex_web_access(web);
    } else {
        print_error_line("http client: Vornex is not available in this run");
    }

    if (!args.empty()) {
        for (const Mode& mode : kModes) {
            if (args.front() != mode.option) continue;
            const int status = mode.run(runtime, args);
            // A mode's arguments may hold a password (--account): not left in memory after it.
            for (std::string& arg : args) wipe_text(arg);
            return status;
        }
    }
    return open_window(runtime, args, std::move(web));
}

}  // namespace dudovevo
