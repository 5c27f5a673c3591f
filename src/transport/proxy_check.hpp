#pragma once

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/result.hpp"
#include "transport/proxy_record.hpp"

namespace dudovevo {

// What the proxy list shows beside one proxy.
struct ProxyCheckEntry {
    bool checking = false;  // a check runs; the button is disabled
    std::string text;       // the last result line; empty while a check runs

    bool operator==(const ProxyCheckEntry&) const = default;
};

// Check results by proxy id, shared between the check tasks and the settings window. The lock is
// held only to copy an entry in or out.
class ProxyCheckResults {
  public:
    void store(std::uint32_t proxy_id, ProxyCheckEntry entry);
    // None: this proxy was never checked.
    std::optional<ProxyCheckEntry> find(std::uint32_t proxy_id) const;
    std::map<std::uint32_t, ProxyCheckEntry> snapshot() const;

  private:
    mutable std::mutex mutex_;
    std::map<std::uint32_t, ProxyCheckEntry> entries_;
};

inline constexpr std::chrono::milliseconds kProxyCheckRequestTimeout{15'000};
// A failing request's own text is cut to this many characters in the failure line.
inline constexpr std::size_t kProxyCheckErrorChars = 120;

// Sends an HTTPS request through the proxy to the IP-echo service and opens a raw tunnel to the host
// of stream_base (the caller picks a venue's stream base), the way the WebSocket streams go. Success:
// "работает · внешний IP {} · {} мс", with " · но туннель для WebSocket не открылся" when only the
// tunnel failed; failure: "не работает: {}". Works on the record itself, assigned to a venue or not.
boost::asio::awaitable<Result<std::string>> check_proxy(ProxyRecord record, std::string stream_base);

// Runs check_proxy and stores its line, success or failure alike, under the record's id.
boost::asio::awaitable<void> proxy_check_task(ProxyRecord record, std::string stream_base,
                                              std::shared_ptr<ProxyCheckResults> results);

}  // namespace dudovevo
