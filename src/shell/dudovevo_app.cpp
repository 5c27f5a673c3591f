/*
 * Loads the window's state at start, writes settings back when they differ from the last saved
 * copy, and manages the Vornex web session. load_app_state fills the live members together with
 * their `saved_*` twins, and the save functions compare the two. Each twin is updated before its
 * file is written, so a failed write does not repeat on the next call. Connection and proxy edits
 * go through settings_changed, which also reapplies the proxies.
 */
#include "shell/dudovevo_app.hpp"

#include <utility>

#include "core/clock.hpp"
#include "core/keychain.hpp"
#include "core/wipe.hpp"
#include "pnl/finrez_file.hpp"
#include "pnl/trades_reset.hpp"
#include "services/account.hpp"
#include "sessions/vornex_web_session.hpp"
#include "shell/proxy_reapply.hpp"
#include "transport/proxy_registry.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {

// Members initialise in declaration order, so `runtime`, `log` and the row lists are ready when
// the default initialiser of `trading` uses them; keep that order in the struct.
DudovevoApp::DudovevoApp(Runtime& rt, std::shared_ptr<LogBuffer> log_buffer)
    : runtime(rt), log(std::move(log_buffer)) {
    session_token = account_token_source(account_state);
}

// The check tasks must end before the runtime they run on; erasing their handles aborts them.
DudovevoApp::~DudovevoApp() {
    proxy_check_tasks.clear();
    wipe_text(account_password);
}

std::map<std::uint32_t, Credentials> read_saved_credentials(
    const std::vector<ConnectionProfile>& connections) {
    std::map<std::uint32_t, Credentials> out;
    for (const ConnectionProfile& c : connections) {
        // Connections that do not save their keys are skipped, so after a restart they have none
        // until keys are entered again.
        if (!c.save_keys || !venue_has_trading(c.exchange)) continue;
        auto key = keychain_read(connection_key_account(c.id, "api-key"));
        auto secret = keychain_read(connection_key_account(c.id, "api-secret"));
        auto pass = keychain_read(connection_key_account(c.id, "api-pass"));
        // One stored item is enough for an entry and the absent ones become empty strings: a key
        // and secret without a pass phrase give an entry with an empty pass_phrase.
        if (!key && !secret && !pass) continue;
        out[c.id] = Credentials{key.value_or(""), secret.value_or(""), pass.value_or("")};
    }
    return out;
}

void load_app_state(DudovevoApp& app) {
    app.connections = load_connections();
    // The baseline is the loaded list serialised again, not the file's own text, so a difference
    // in formatting alone does not cause a write.
    app.saved_connections_json = connections_json(app.connections);
    app.proxies = load_proxies();
    app.saved_proxies = app.proxies;
    // Needs the connections loaded above, since it looks up items by their ids.
    app.credentials = read_saved_credentials(app.connections);
    app.account_state = load_account_session();
    // The line above replaced the account_state pointer, so the token source made in the
    // constructor refers to the old object and must be built again.
    app.session_token = account_token_source(app.account_state);

    const Prefs prefs = load_prefs();
    app.shabbat_mode = prefs.shabbat;
    app.halloween_mode = prefs.halloween;
    app.one_way_mode = prefs.one_way_mode;
    app.saved_prefs = prefs;

    app.theme = load_theme();
    app.saved_theme = app.theme;
    app.utc_offset_hours = local_utc_offset_hours();
    app.hotkeys.hotkey_bindings = load_hotkeys();
    app.finrez_settings = load_finrez_settings();
    app.trades_reset_ms = load_trades_reset();

    // Built from both lists, so it has to follow the loading of connections and proxies.
    app.proxy_map = build_proxy_map(app.connections, app.proxies);
    install_proxy_registry(app.proxy_map);
}

// A new preference must be added here as well as in load_app_state; otherwise its change is not
// noticed and not written.
Prefs prefs_of(const DudovevoApp& app) {
    return Prefs{
        .shabbat = app.shabbat_mode, .halloween = app.halloween_mode, .one_way_mode = app.one_way_mode};
}

void save_prefs_if_changed(DudovevoApp& app) {
    const Prefs now = prefs_of(app);
    if (now == app.saved_prefs) return;
    // Set before the write, so later calls return early even if it fails.
    app.saved_prefs = now;
    if (auto saved = save_prefs(now); !saved) log_line(app, "prefs.json не сохранён: " + saved.error().text);
}

void save_theme_if_changed(DudovevoApp& app) {
    if (app.theme == app.saved_theme) return;
    app.saved_theme = app.theme;
    if (auto saved = save_theme(app.theme); !saved)
        log_line(app, "theme.json не сохранён: " + saved.error().text);
}

void settings_changed(DudovevoApp& app) {
    std::string connections_text = connections_json(app.connections);
    // Comparing the serialised text means that only fields which reach the file can trigger a
    // write.
    if (connections_text != app.saved_connections_json) {
        app.saved_connections_json = std::move(connections_text);
        if (auto saved = save_connections(app.connections); !saved) {
            log_line(app, "connections.json не сохранён: " + saved.error().text);
        }
    }
    if (app.proxies != app.saved_proxies) {
        app.saved_proxies = app.proxies;
        save_proxies(app.proxies);
    }
    // Runs even when nothing was written.
    apply_proxy_changes(app);
}

void adopt_vornex_client(DudovevoApp& app, std::shared_ptr<VornexWebClient> client) {
    app.vornex_client = std::move(client);
    // Stores into the shared flag and keeps the pointer, because tasks hold the same object. No
    // client or an empty token gives false.
    app.vornex_session_live->store(app.vornex_client && !app.vornex_client->session().c_token.empty());
}

void apply_pasted_vornex_cookie(DudovevoApp& app, std::string& text) {
    // The text is a live session token: it goes nowhere but into the session and its file.
    const std::string pasted = std::exchange(text, std::string());
    // The caller's text is already emptied here, so after either error the user has to paste it
    // again.
    if (!app.vornex_client) {
        log_line(app, "session ERROR: http client");
        return;
    }
    auto applied = apply_vornex_cookie_text(*app.vornex_client, pasted);
    if (!applied) {
        log_line(app, "session ERROR: " + applied.error().text);
        return;
    }
    // Reached only on success; a rejected paste leaves the live flag and the refresh request as
    // they were.
    app.vornex_session_live->store(true);
    app.vornex_refresh_requested = true;
    log_line(app, "session updated: " + *applied);
}

void log_line(DudovevoApp& app, const std::string& text) { append_log_line(app.log, text); }

}  // namespace dudovevo
