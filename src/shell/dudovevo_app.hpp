#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/refresh_flag.hpp"
#include "account/row_lists.hpp"
#include "account/shared_rows.hpp"
#include "core/connections.hpp"
#include "core/log.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "ladder/hotkey_dispatch.hpp"
#include "ladder/ladder_column.hpp"
#include "ladder/ladder_view_settings.hpp"
#include "market/vornex_fill.hpp"
#include "pnl/finrez_settings.hpp"
#include "pnl/finrez_summaries.hpp"
#include "pnl/trade_history.hpp"
#include "pnl/trade_history_pass.hpp"
#include "services/account_state.hpp"
#include "services/community_chat.hpp"
#include "services/support_chat.hpp"
#include "services/update_state.hpp"
#include "shell/column_requests.hpp"
#include "shell/connection_edits.hpp"
#include "shell/prefs.hpp"
#include "shell/proxy_edits.hpp"
#include "shell/theme.hpp"
#include "shell/trades_model.hpp"
#include "trading/connect_connection.hpp"
#include "trading/leverage_sync.hpp"
#include "transport/proxy_check.hpp"
#include "transport/proxy_map.hpp"
#include "transport/proxy_record.hpp"
#include "venues/instrument_catalog.hpp"
#include "venues/instrument_task.hpp"

namespace dudovevo {

class VornexWebClient;

// The window's application state, owned by the main thread. Tasks get the shared objects, never the
// state itself. The `saved_*` members remember what the files hold, so a file is written only when its
// content changed (and a broken file stays untouched until the user changes something).
struct DudovevoApp {
    explicit DudovevoApp(Runtime& rt, std::shared_ptr<LogBuffer> log_buffer = std::make_shared<LogBuffer>());
    ~DudovevoApp();
    DudovevoApp(const DudovevoApp&) = delete;
    DudovevoApp& operator=(const DudovevoApp&) = delete;

    Runtime& runtime;
    std::shared_ptr<LogBuffer> log;
    std::shared_ptr<InstrumentCatalog> instruments = std::make_shared<InstrumentCatalog>();
    // The venues whose lists were asked for in this run; each is loaded at most once.
    InstrumentLoadRequests instrument_requests;

    std::vector<ConnectionProfile> connections;
    std::string saved_connections_json;
    std::map<std::uint32_t, Credentials> credentials;  // by connection id

    std::vector<ProxyRecord> proxies;
    std::vector<ProxyRecord> saved_proxies;
    ProxyMap proxy_map;  // the map installed last
    std::shared_ptr<ProxyCheckResults> proxy_check_results = std::make_shared<ProxyCheckResults>();
    std::map<std::uint32_t, TaskHandle> proxy_check_tasks;  // by proxy id

    // The Vornex web session's client (none when it could not be built), replaced on a proxy change of
    // the venue; the flag is shared with the tasks that find the session rejected.
    std::shared_ptr<VornexWebClient> vornex_client;
    std::shared_ptr<std::atomic<bool>> vornex_session_live = std::make_shared<std::atomic<bool>>(false);
    bool vornex_refresh_requested = false;  // the next frame polls the Vornex orders and positions

    std::int64_t utc_offset_hours = 3;
    bool shabbat_in_force = false;                   // trading and connecting refuse while set
    std::vector<std::uint32_t> shabbat_restore_ids;  // switched on when Shabbat began

    // Preferences, edited in place by the settings window; saved by save_prefs_if_changed.
    bool shabbat_mode = false;
    bool halloween_mode = false;
    bool one_way_mode = false;
    Prefs saved_prefs;

    Theme theme = default_theme();
    Theme saved_theme = default_theme();

    // How every ladder looks; edited in the settings window, kept in memory only.
    LadderViewSettings ladder_view;

    // The ladder columns, left to right; addressed by index.
    std::vector<LadderColumn> columns;
    std::optional<std::size_t> hovered_column;   // the column under the pointer, for the hotkeys
    ColumnRequests column_requests;              // the top bar's asks, applied after the columns
    std::string top_ticker_query;                // the top bar's ticker search text
    std::map<std::uint32_t, bool> enabled_seen;  // each connection's switch as the last frame left it

    // The trader's resting orders and open positions of every connection, shared with the tasks.
    std::shared_ptr<OrderList> orders = std::make_shared<OrderList>();
    std::shared_ptr<PositionList> positions = std::make_shared<PositionList>();
    std::shared_ptr<RefreshFlag> refresh_requested = std::make_shared<RefreshFlag>(false);

    // The connected connections' clients and private streams, with what connecting needs.
    TradingState trading{runtime, log, orders, positions, refresh_requested};
    // The leverage each column's connection and symbol has at the venue, shared with the leverage tasks.
    std::shared_ptr<LeverageSync> leverage_sync = std::make_shared<LeverageSync>();

    // What the update check knows of newer releases; the order guard refuses while one is mandatory.
    std::shared_ptr<UpdateState> update_state = std::make_shared<UpdateState>();
    bool update_open = false;      // the update window is shown
    TaskHandle update_check_task;  // the hourly release check, started with the window
    bool close_requested = false;  // the frame asks the window to close (after an installed update)

    // The support chat and the community chat, shared with their poll loops and send tasks; the
    // window, once up, loads the identity and starts the loops (start_server_chats).
    std::shared_ptr<SupportChatState> support_chat = std::make_shared<SupportChatState>();
    std::shared_ptr<CommunityState> community = new_community_state();
    SessionTokenSource session_token;  // the account's token; unset or empty while signed out
    bool support_open = false;         // the "Поддержка" window is shown
    bool community_open = false;       // the community panel is shown
    TaskHandle support_poll_task;
    TaskHandle community_poll_task;

    bool settings_open = false;
    int settings_tab = 0;

    // The Kestrix account: the session shared with its tasks and the community chat, the form of the
    // settings window's account tab, and the account tasks, which end with the window.
    std::shared_ptr<AccountState> account_state = std::make_shared<AccountState>();
    std::string account_email;
    std::string account_password;  // wiped once a login or registration used it, and at logout
    std::string account_nick;
    bool account_register_mode = false;
    std::uint64_t account_sign_ins_seen = 0;
    std::vector<TaskHandle> account_tasks;

    bool top_panel_hidden = false;
    bool log_open = false;

    // The keyboard actions: bindings (hotkeys.json), the key capture of the settings tab, and the
    // windows the keys toggle.
    HotkeyState hotkeys;
    std::string hotkey_search;  // the hotkeys tab's search text, kept for this run only
    bool help_open = false;
    bool trades_open = false;
    bool finrez_open = false;
    std::optional<std::int64_t> finrez_refreshed_at;  // monotonic ms; none: refresh while the window is open

    // Balances, P&L and closed trades: the shared results of their tasks and what the two windows keep.
    std::shared_ptr<FinrezSummaries> finrez_summaries = std::make_shared<FinrezSummaries>();
    FinrezSettingsMap finrez_settings;                // finrez.json
    std::vector<std::uint32_t> finrez_collapsed_ids;  // folded blocks of the "Финрез" window
    std::shared_ptr<TradeHistory> trade_history = std::make_shared<TradeHistory>();
    TradeHistoryPass trade_history_passes;  // when the trades window last reloaded, and each connection
    std::shared_ptr<SharedRows<VornexFill>> vornex_fills = std::make_shared<SharedRows<VornexFill>>();
    // Set once the first Vornex fills were stored: an empty list then means no trades, not loading.
    std::shared_ptr<std::atomic<bool>> vornex_fills_loaded = std::make_shared<std::atomic<bool>>(false);
    std::int64_t trades_reset_ms = 0;  // trades_reset
    TradesFilter trades_filter;

    // The settings window's forms, kept here so a half-typed form survives closing the window.
    ConnectionDraft connection_draft;                 // the add form
    std::string exchange_search;                      // the picker's search text
    std::optional<std::uint32_t> editing_connection;  // the listed connection whose editor is open
    ConnectionProfile connection_edit;                // its edited copy
    Credentials keys_edit;                            // keys typed there; kept only on "save keys"
    std::string vornex_cookie_paste;                  // cleared as soon as it was applied
    std::string connection_error;                     // the last refusal, shown under the form
    ProxyDraft proxy_draft;                           // the add form with its paste box
    std::optional<std::uint32_t> editing_proxy;
    ProxyDraft proxy_edit;
    std::string proxy_error;
};

// The window-start loads: connections.json (enabled as auto-connect), proxies.json with the proxy
// passwords, the saved keys of the trading connections that keep them, prefs.json, theme.json and the
// local UTC offset, hotkeys.json; then the proxy map is built and installed.
void load_app_state(DudovevoApp& app);

// The keys of every connection of a trading venue that saves its keys, read from the secret store;
// connections without any stored item get no entry.
std::map<std::uint32_t, Credentials> read_saved_credentials(
    const std::vector<ConnectionProfile>& connections);

Prefs prefs_of(const DudovevoApp& app);

// Writes prefs.json / theme.json when the preferences / the theme differ from what was saved or loaded
// last. A failed write is logged once and not retried until the next change.
void save_prefs_if_changed(DudovevoApp& app);
void save_theme_if_changed(DudovevoApp& app);

// Saves connections.json when its content changed and proxies.json (with the password items) when
// the proxy list changed, then builds the proxy map and installs it when it differs from the last
// one. Every connection and proxy edit ends with it.
void settings_changed(DudovevoApp& app);

// Makes `client` the Vornex web client; the session counts as live when it has a token.
void adopt_vornex_client(DudovevoApp& app, std::shared_ptr<VornexWebClient> client);

// A pasted Vornex session text: applied to the web client and logged as the session summary or the
// error. The text is cleared either way and never logged.
void apply_pasted_vornex_cookie(DudovevoApp& app, std::string& text);

// Writes one line to the log window and dudovevo.log.
void log_line(DudovevoApp& app, const std::string& text);

}  // namespace dudovevo
