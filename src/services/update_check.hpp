#pragma once

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <optional>
#include <string_view>

#include "services/update_state.hpp"

namespace dudovevo {

// How long the check loop waits after a check has ended.
inline constexpr int kUpdateCheckPeriodSeconds = 3600;

// What one answer of "/api/version" says.
struct VersionCheck {
    bool readable = false;            // a 2xx reply whose body is JSON
    std::optional<UpdateInfo> newer;  // a release newer than APP_VERSION, with a url and a signature
};

// Reads one reply: a status outside 200..299 or a body that is not JSON is unreadable; a JSON value that
// is not an object has none of the members.
VersionCheck read_version_reply(int status, std::string_view body);

// Writes what a check learned: no reply (none) or an unreadable one keeps `info` and says the server is
// unavailable; otherwise `info` becomes the newer release or none, with the matching status line.
void store_version_check(UpdateState& state, const std::optional<VersionCheck>& check);

// One check against the maker's server; its whole effect is on `status` and `info`.
boost::asio::awaitable<void> check_for_update(std::shared_ptr<UpdateState> state);

// A check at once, then one kUpdateCheckPeriodSeconds after each check has ended; never returns.
boost::asio::awaitable<void> update_check_loop(std::shared_ptr<UpdateState> state);

}  // namespace dudovevo
