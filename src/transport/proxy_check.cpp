#include "transport/proxy_check.hpp"

#include <boost/url/parse.hpp>
#include <string_view>
#include <utility>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "transport/http_client.hpp"
#include "transport/proxy_tunnel.hpp"

namespace dudovevo {

namespace {

constexpr std::string_view kWorking = "работает · внешний IP ";
constexpr std::string_view kMilliseconds = " мс";
constexpr std::string_view kNoTunnel = " · но туннель для WebSocket не открылся";
constexpr std::string_view kNotWorking = "не работает: ";

struct HostPort {
    std::string host;
    std::uint16_t port = 0;
};

// Host and port of an endpoint base, the port defaulting by scheme.
std::optional<HostPort> host_port_of(std::string_view base) {
    const auto uri = boost::urls::parse_uri(base);
    if (!uri || uri->host_address().empty()) return std::nullopt;
    HostPort out{std::string(uri->host_address()), 0};
    if (uri->has_port() && uri->port_number() != 0) {
        out.port = uri->port_number();
    } else {
        const auto scheme = uri->scheme_id();
        const bool secure = scheme == boost::urls::scheme::https || scheme == boost::urls::scheme::wss;
        out.port = secure ? 443 : 80;
    }
    return out;
}

// The first `count` characters of UTF-8 text; a character is its lead byte and what follows it.
std::string first_chars(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (!continuation && seen++ == count) return std::string(text.substr(0, i));
    }
    return std::string(text);
}

// Whether a tunnel to the endpoint's host opens; the stream is dropped at once.
boost::asio::awaitable<Result<void>> try_tunnel(const ProxyRecord& record, std::optional<HostPort> target) {
    if (!target) co_return Error{"no host"};
    auto tunnel = co_await open_proxy_tunnel(record, target->host, target->port);
    if (!tunnel) co_return tunnel.error();
    co_return Result<void>{};
}

std::string reported_ip(std::string_view body) {
    const auto reply = parse_json(body);
    if (!reply) return "?";
    const auto* ip = json_member(*reply, "ip");
    return ip != nullptr && ip->is_string() ? std::string(ip->get_string()) : std::string("?");
}

}  // namespace

void ProxyCheckResults::store(std::uint32_t proxy_id, ProxyCheckEntry entry) {
    std::lock_guard lock(mutex_);
    entries_[proxy_id] = std::move(entry);
}

std::optional<ProxyCheckEntry> ProxyCheckResults::find(std::uint32_t proxy_id) const {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(proxy_id);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

std::map<std::uint32_t, ProxyCheckEntry> ProxyCheckResults::snapshot() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

boost::asio::awaitable<Result<std::string>> check_proxy(ProxyRecord record, std::string stream_base) {
    // The record's own client: any proxy of the list can be checked, whichever venue it serves.
    auto client = build_http_client(record);
    const std::string echo_base = endpoint(Endpoint::IpEcho);
    const auto started = std::chrono::steady_clock::now();

    HttpRequest request;
    request.url = echo_base + "/?format=json";
    request.timeout = kProxyCheckRequestTimeout;
    auto reply = co_await client->send(std::move(request));
    if (!reply) {
        // A second, bare tunnel tells a dead proxy (its own words) from a request that failed
        // behind a live one. The tunnel's own limits bound it.
        auto tunnel = co_await try_tunnel(record, host_port_of(echo_base));
        if (!tunnel) co_return Error{std::string(kNotWorking) + tunnel.error().text};
        co_return Error{std::string(kNotWorking) + first_chars(reply.error().text, kProxyCheckErrorChars)};
    }
    // Up to the head only: the body's length says nothing about the proxy.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(reply->head_received - started).count();
    const std::string ip = reported_ip(reply->body);

    const auto stream = co_await try_tunnel(record, host_port_of(stream_base));
    std::string line =
        std::string(kWorking) + ip + " · " + std::to_string(elapsed) + std::string(kMilliseconds);
    if (!stream) line += kNoTunnel;
    co_return line;
}

boost::asio::awaitable<void> proxy_check_task(ProxyRecord record, std::string stream_base,
                                              std::shared_ptr<ProxyCheckResults> results) {
    const std::uint32_t id = record.id;
    auto line = co_await check_proxy(std::move(record), std::move(stream_base));
    results->store(id, {false, line ? *line : line.error().text});
}

}  // namespace dudovevo
