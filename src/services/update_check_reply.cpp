/*
 * Turns the server's version answer into a VersionCheck and writes that into the locked update
 * state. Reading is lenient about members, which count as empty or false when missing or of
 * another type, but a release is offered only if its version is newer and it brings both a url and
 * a signature.
 */
#include <boost/json/parse.hpp>
#include <string>

#include "services/app_version.hpp"
#include "services/update_check.hpp"

namespace dudovevo {

namespace {

std::string string_member(const boost::json::object& object, std::string_view key) {
    const auto* v = object.if_contains(key);
    return (v != nullptr && v->is_string()) ? std::string(v->as_string()) : std::string();
}

}  // namespace

VersionCheck read_version_reply(int status, std::string_view body) {
    VersionCheck out;
    if (status < 200 || status > 299) return out;
    boost::system::error_code ec;
    // An empty body, as with a 204, passes the status test but does not parse, so it counts as
    // unreadable.
    const boost::json::value value = boost::json::parse(body, ec);
    if (ec) return out;
    out.readable = true;
    static const boost::json::object kEmpty;
    const boost::json::object& object = value.is_object() ? value.as_object() : kEmpty;
    UpdateInfo info;
    info.latest = string_member(object, "latest");
    info.url = string_member(object, "url");
    info.notes = string_member(object, "notes");
    info.sha256 = string_member(object, "sha256");
    info.sig = string_member(object, "sig");
    const auto* required = object.if_contains("required");
    info.required = required != nullptr && required->is_bool() && required->as_bool();
    const bool newer = !info.latest.empty() && version_text_newer(info.latest, APP_VERSION) &&
                       !info.url.empty() && !info.sig.empty();
    if (newer) out.newer = std::move(info);
    return out;
}

void store_version_check(UpdateState& state, const std::optional<VersionCheck>& check) {
    state.with_lock([&](UpdateFields& f) {
        // Leaves before info is assigned, so a release found earlier can still be installed while
        // the server is away.
        if (!check || !check->readable) {
            f.status = "сервер обновлений недоступен";
            return;
        }
        if (check->newer) {
            f.status = "доступна версия " + check->newer->latest;
        } else {
            f.status = "установлена последняя версия (" + std::string(APP_VERSION) + ")";
        }
        // With nothing newer this assigns an empty optional and so withdraws an earlier offer.
        f.info = check->newer;
    });
}

}  // namespace dudovevo
