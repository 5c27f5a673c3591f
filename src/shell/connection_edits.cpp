/*
 * Edits the connection list and keeps what hangs on a connection id in step with it: keys in
 * memory, items in the secret store, columns and switch records. Adding, updating and deleting
 * finish with settings_changed, which saves the lists and reapplies the proxies; replacing keys
 * skips it because the profile does not change. Only deletion touches a live client here, so after
 * an update that flips the switch the connect or disconnect is left to the caller's side.
 */
#include "shell/connection_edits.hpp"

#include <algorithm>

#include "core/keychain.hpp"
#include "shell/connecting.hpp"
#include "shell/dudovevo_app.hpp"
#include "venues/exchange_groups.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {

namespace {

// These names must match the ones read_saved_credentials reads; an item absent from this list
// would stay in the store after a delete.
constexpr std::string_view kKeyItems[] = {"api-key", "api-secret", "api-pass"};

// Points into app.connections, so adding or erasing a connection invalidates it.
ConnectionProfile* find_mutable(DudovevoApp& app, std::uint32_t id) {
    auto it = std::find_if(app.connections.begin(), app.connections.end(),
                           [id](const ConnectionProfile& c) { return c.id == id; });
    return it == app.connections.end() ? nullptr : &*it;
}

// All three parts must be empty: a pass phrase alone still counts as keys and is stored.
bool no_keys(const Credentials& keys) {
    return keys.api_key.empty() && keys.api_secret.empty() && keys.pass_phrase.empty();
}

void delete_stored_keys(std::uint32_t id) {
    for (std::string_view item : kKeyItems) keychain_delete(connection_key_account(id, item));
}

// Empty keys remove the stored items and report success, so no blank items are written.
Result<void> store_keys(std::uint32_t id, const Credentials& keys) {
    if (no_keys(keys)) {
        delete_stored_keys(id);
        return {};
    }
    return save_connection_keys(id, keys.api_key, keys.api_secret, keys.pass_phrase);
}

// The store's error texts name the item, never the secret, so they may go to the log.
Result<void> store_keys_logged(DudovevoApp& app, const ConnectionProfile& c, const Credentials& keys) {
    auto stored = store_keys(c.id, keys);
    if (!stored) log_line(app, c.name + ": ключи не сохранены: " + stored.error().text);
    return stored;
}

Error no_such_connection(std::uint32_t id) { return Error{"нет подключения " + std::to_string(id)}; }

}  // namespace

std::vector<int> matching_exchange_groups(std::string_view query) {
    // Folds by hand, independent of the locale: 'K' (75) becomes 75 - 65 + 97 = 107, 'k'. Other
    // bytes, such as those of Cyrillic UTF-8 letters, pass unchanged, so they match only in the
    // same case.
    auto lower = [](std::string_view text) {
        std::string out(text);
        for (char& ch : out) {
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        }
        return out;
    };
    const std::string wanted = lower(query);
    std::vector<int> out;
    const auto groups = exchange_groups();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // find() returns 0 for an empty string, which is how an empty query keeps every group.
        if (lower(groups[i].name).find(wanted) != std::string::npos) out.push_back(static_cast<int>(i));
    }
    return out;
}

// Every check comes before the first write, so a false return leaves the draft as it was. Negative
// indices are rejected before the casts to an unsigned type.
bool pick_exchange_market(ConnectionDraft& draft, int group_index, int market_index) {
    const auto groups = exchange_groups();
    if (group_index < 0 || static_cast<std::size_t>(group_index) >= groups.size()) return false;
    const auto markets = groups[static_cast<std::size_t>(group_index)].markets;
    if (market_index < 0 || static_cast<std::size_t>(market_index) >= markets.size()) return false;
    const ExchangeMarket& market = markets[static_cast<std::size_t>(market_index)];
    if (!market.venue) return false;
    draft.group_index = group_index;
    draft.market_index = market_index;
    draft.exchange = std::string(stored_id(*market.venue));
    return true;
}

Result<std::uint32_t> add_connection(DudovevoApp& app, const ConnectionDraft& draft) {
    const VenueInfo* venue = find_venue(draft.exchange);
    if (venue == nullptr) return Error{"выбери биржу"};
    std::uint32_t id = 1;
    // An empty list gives 1; ids 1, 2 and 5 give 6, so gaps are not filled. Once 5 is deleted the
    // next id is 3, so an id can come back after its connection is gone.
    for (const ConnectionProfile& c : app.connections) id = std::max(id, c.id + 1);

    ConnectionProfile p;
    p.id = id;
    p.exchange = std::string(venue->id);
    p.name = draft.name.empty() ? std::string(venue->title) : draft.name;
    p.color = draft.color;
    p.proxy = draft.proxy;
    p.view_only = draft.view_only || venue->trading_supported == 0;
    p.enabled = false;
    p.save_keys = draft.save_keys;
    p.autoconnect = draft.autoconnect;
    p.proxy_on = draft.proxy_on;
    app.connections.push_back(p);

    // The keys are held for this run even when they are not to be saved. A store failure is only
    // logged, because the connection already exists and its id is the result.
    if (!no_keys(draft.keys)) {
        app.credentials[id] = draft.keys;
        if (p.save_keys) (void)store_keys_logged(app, p, draft.keys);
    }
    settings_changed(app);
    return id;
}

Result<void> update_connection(DudovevoApp& app, const ConnectionProfile& changed) {
    ConnectionProfile* current = find_mutable(app, changed.id);
    if (current == nullptr) return no_such_connection(changed.id);
    ConnectionProfile next = changed;
    // The venue is taken from the listed profile, so a changed one in the edited copy is ignored.
    next.exchange = current->exchange;
    if (venue_is_view_only(next.exchange)) next.view_only = true;
    // Only a step from off to on is refused; a connection already on stays on, and the other edits
    // in the same call still apply.
    if (next.enabled && !current->enabled && app.shabbat_in_force) {
        log_line(app, "Шабат: подключения запрещены до воскресенья");
        next.enabled = false;
    }

    Result<void> result;
    // The store is touched only when the save-keys choice flips. Turning it on with no held keys
    // stores nothing and succeeds; a failed store is returned, yet the profile is still changed
    // and saved.
    if (next.save_keys != current->save_keys) {
        if (!next.save_keys) {
            delete_stored_keys(next.id);
        } else if (auto held = app.credentials.find(next.id); held != app.credentials.end()) {
            result = store_keys_logged(app, next, held->second);
        }
    }
    *current = std::move(next);
    settings_changed(app);
    return result;
}

Result<void> set_connection_keys(DudovevoApp& app, std::uint32_t connection_id, Credentials keys) {
    const ConnectionProfile* c = find_mutable(app, connection_id);
    if (c == nullptr) return no_such_connection(connection_id);
    Result<void> result;
    // Storing comes before the move below, which empties `keys`. If it fails, the keys in memory
    // are replaced all the same.
    if (c->save_keys) result = store_keys_logged(app, *c, keys);
    if (no_keys(keys)) {
        // Erasing the entry, not keeping a blank one, lets a lookup by id tell that no keys are
        // held.
        app.credentials.erase(connection_id);
    } else {
        app.credentials[connection_id] = std::move(keys);
    }
    return result;
}

// add_connection can hand this id out again, so each record under it has to go; a leftover key,
// column or switch state would attach to the next connection. A new container keyed by connection
// id needs its own erase here.
void delete_connection(DudovevoApp& app, std::uint32_t connection_id) {
    disconnect_connection(app, connection_id);
    app.trading.status->erase(connection_id);
    std::erase_if(app.connections,
                  [connection_id](const ConnectionProfile& c) { return c.id == connection_id; });
    std::erase(app.shabbat_restore_ids, connection_id);
    app.credentials.erase(connection_id);
    delete_stored_keys(connection_id);
    // Its columns go with it; their feeds end with them.
    std::erase_if(app.columns,
                  [connection_id](const LadderColumn& c) { return c.connection_id == connection_id; });
    app.enabled_seen.erase(connection_id);
    // Comes last, so the saved list and the proxy map are made without the connection.
    settings_changed(app);
}

// The result points into app.connections and is good only until the list changes; callers test it
// for nullptr.
const ConnectionProfile* find_connection(const DudovevoApp& app, std::uint32_t connection_id) {
    auto it = std::find_if(app.connections.begin(), app.connections.end(),
                           [connection_id](const ConnectionProfile& c) { return c.id == connection_id; });
    return it == app.connections.end() ? nullptr : &*it;
}

}  // namespace dudovevo
