/*
 * Turns form text into proxy records and applies additions, edits, deletions and checks to the
 * application's list. Additions and edits both pass through proxy_from_draft before the list is
 * touched, so a refused draft changes nothing. Every change of the list is followed by
 * settings_changed. A record's id also links it to its stored password, the connections that use
 * it and its check, which is why a deletion has to visit all of these.
 */
#include "shell/proxy_edits.hpp"

#include <algorithm>
#include <charconv>

#include "core/keychain.hpp"
#include "core/task.hpp"
#include "shell/dudovevo_app.hpp"
#include "transport/proxy_url.hpp"
#include "venues/binance/proxy_check_target.hpp"

namespace dudovevo {

namespace {

std::string_view trimmed(std::string_view s) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    // A character that is not blank exists at this point, so the second search cannot fail. For "
    // ab " the first index is 1 and the last is 2, which gives a length of 2.
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

std::optional<std::uint16_t> port_number(std::string_view text) {
    text = trimmed(text);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the end comparison is what
    // refuses "80a"; a number too large for `unsigned` arrives as an error in `ec`.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // Has to come before the narrowing cast, which would turn 65536 into 0.
    if (value < 1 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::vector<ProxyRecord>::iterator find_record(DudovevoApp& app, std::uint32_t id) {
    return std::find_if(app.proxies.begin(), app.proxies.end(),
                        [id](const ProxyRecord& r) { return r.id == id; });
}

}  // namespace

ProxyDraft proxy_draft(const ProxyRecord& record) {
    ProxyDraft d;
    d.name = record.name;
    d.kind = record.kind;
    d.host = record.host;
    d.port = std::to_string(record.port);
    d.user = record.user;
    d.password = record.password;
    return d;
}

bool paste_proxy_text(ProxyDraft& draft) {
    // Parsing finishes before the first field is written, which is what keeps the draft whole on
    // failure. The name is not touched.
    auto parts = parse_proxy_url(trimmed(draft.paste_text));
    if (!parts) return false;
    draft.host = parts->host;
    draft.port = std::to_string(parts->port);
    draft.user = parts->user;
    draft.password = parts->password;
    if (parts->kind) draft.kind = *parts->kind;
    draft.paste_text.clear();
    return true;
}

Result<ProxyRecord> proxy_from_draft(const ProxyDraft& draft, std::uint32_t id) {
    // A view into the draft, copied into the record below. Unlike host and port, the name, user
    // and password are taken as typed, blanks included.
    const std::string_view host = trimmed(draft.host);
    if (host.empty()) return Error{"укажи адрес прокси"};
    auto port = port_number(draft.port);
    if (!port) return Error{"порт — число от 1 до 65535"};
    ProxyRecord r;
    r.id = id;
    r.name = draft.name;
    r.kind = draft.kind;
    r.host = std::string(host);
    r.port = *port;
    r.user = draft.user;
    r.password = draft.password;
    return r;
}

Result<std::uint32_t> add_proxy(DudovevoApp& app, const ProxyDraft& draft) {
    std::uint32_t id = 1;
    // Gaps are not refilled: ids 1 and 4 give 5, and an empty list gives 1. Once the largest id is
    // deleted it can be handed out again.
    for (const ProxyRecord& r : app.proxies) id = std::max(id, r.id + 1);
    auto record = proxy_from_draft(draft, id);
    if (!record) return record.error();
    app.proxies.push_back(std::move(*record));
    settings_changed(app);
    return id;
}

Result<void> edit_proxy(DudovevoApp& app, std::uint32_t proxy_id, const ProxyDraft& draft) {
    auto it = find_record(app, proxy_id);
    if (it == app.proxies.end()) return Error{"нет прокси " + std::to_string(proxy_id)};
    // The record keeps its id, so connections that name this proxy stay attached to it through the
    // edit.
    auto record = proxy_from_draft(draft, proxy_id);
    if (!record) return record.error();
    *it = std::move(*record);
    settings_changed(app);
    return {};
}

void delete_proxy(DudovevoApp& app, std::uint32_t proxy_id) {
    std::erase_if(app.proxies, [proxy_id](const ProxyRecord& r) { return r.id == proxy_id; });
    // save_proxies only looks after the items of listed records.
    keychain_delete(proxy_password_account(proxy_id));
    // A later proxy may get this id again; no connection should silently start using it.
    for (ConnectionProfile& c : app.connections) {
        // An empty optional is never equal to a number, so connections without a proxy are passed
        // over.
        if (c.proxy == proxy_id) {
            c.proxy.reset();
            c.proxy_on = false;
        }
    }
    // A check still running is dropped; a later proxy with this id must not show it as running.
    if (app.proxy_check_tasks.erase(proxy_id) > 0)
        app.proxy_check_results->store(proxy_id, ProxyCheckEntry{});
    settings_changed(app);
}

std::string proxy_label(const ProxyRecord& record) {
    std::string address = record.host + ":" + std::to_string(record.port);
    return record.name.empty() ? address : record.name + " (" + address + ")";
}

ProxyCheckView proxy_check_view(const std::optional<ProxyCheckEntry>& entry) {
    if (entry && entry->checking) return ProxyCheckView{"проверяю…", true, "", false};
    ProxyCheckView view{"Проверить", false, "", false};
    if (entry) {
        view.text = entry->text;
        // Success is read from the wording of the result, so whoever writes that text must keep
        // this beginning or the highlight is lost.
        view.works = entry->text.starts_with("работает");
    }
    return view;
}

void start_proxy_check(DudovevoApp& app, std::uint32_t proxy_id) {
    auto it = find_record(app, proxy_id);
    if (it == app.proxies.end()) return;
    if (auto entry = app.proxy_check_results->find(proxy_id); entry && entry->checking) return;
    // Stored before the task is spawned: in the reverse order this entry could overwrite a result
    // the task had already delivered. It also makes a second press return early above.
    app.proxy_check_results->store(proxy_id, ProxyCheckEntry{true, ""});
    app.proxy_check_tasks[proxy_id] =
        spawn(app.runtime, "proxy-check",
              proxy_check_task(*it, proxy_check_stream_base(), app.proxy_check_results));
}

}  // namespace dudovevo
