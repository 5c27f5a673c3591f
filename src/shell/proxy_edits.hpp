#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "transport/proxy_check.hpp"
#include "transport/proxy_record.hpp"

namespace dudovevo {

struct DudovevoApp;

// The add and edit form of the proxies section; the port as typed.
struct ProxyDraft {
    std::string name;
    ProxyKind kind = ProxyKind::Socks5;
    std::string host;
    std::string port;
    std::string user;
    std::string password;
    std::string paste_text;  // the paste box

    bool operator==(const ProxyDraft&) const = default;
};

// The edit form of a listed proxy.
ProxyDraft proxy_draft(const ProxyRecord& record);

// Fills host, port, user and password (and the kind when the text names a scheme) from
// `draft.paste_text` and clears it; false, draft unchanged, when the text is no proxy text.
bool paste_proxy_text(ProxyDraft& draft);

// The record a draft stands for, given its id. Host is trimmed and must not be empty, port must be
// decimal 1..65535; the error texts are the user's.
Result<ProxyRecord> proxy_from_draft(const ProxyDraft& draft, std::uint32_t id);

// Appends the proxy with the next free id (one above the largest) and returns that id.
Result<std::uint32_t> add_proxy(DudovevoApp& app, const ProxyDraft& draft);
// Replaces the listed proxy of that id.
Result<void> edit_proxy(DudovevoApp& app, std::uint32_t proxy_id, const ProxyDraft& draft);
// Removes the proxy and its stored password; connections that named it no longer name a proxy.
void delete_proxy(DudovevoApp& app, std::uint32_t proxy_id);

// "name (host:port)", or "host:port" without a name: how the list and the connection's proxy choice
// show a proxy. Never the password.
std::string proxy_label(const ProxyRecord& record);

// What the list shows beside a proxy this frame.
struct ProxyCheckView {
    std::string button;  // "проверяю…" or "Проверить"
    bool disabled = false;
    std::string text;    // the last result line
    bool works = false;  // the line begins with "работает": drawn in the highlight colour

    bool operator==(const ProxyCheckView&) const = default;
};
ProxyCheckView proxy_check_view(const std::optional<ProxyCheckEntry>& entry);

// The check button: stores (checking, empty text) for the proxy and spawns proxy_check_task with a
// copy of the record. Does nothing for an unknown id or while a check of it runs.
void start_proxy_check(DudovevoApp& app, std::uint32_t proxy_id);

}  // namespace dudovevo
