/*
 * Turns the reply of the private token request into a plan for the private futures stream: URL,
 * subscription messages and ping interval. The server's endpoint is checked against the expected
 * domain before the token is put into the URL. private_ping builds the text to send at that
 * interval.
 */
#include "venues/kucoin/private_stream.hpp"

#include <algorithm>
#include <boost/json/object.hpp>
#include <optional>

#include "core/json.hpp"
#include "transport/url_escape.hpp"

namespace dudovevo::kucoin {
namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The token reply names the host the token is sent to, so only the venue's own hosts are taken.
bool endpoint_allowed(std::string_view endpoint, std::string_view domain) {
    constexpr std::string_view kScheme = "wss://";
    if (domain.empty() || lowered(endpoint.substr(0, kScheme.size())) != kScheme) return false;
    const std::string_view rest = endpoint.substr(kScheme.size());
    // The authority ends at the first slash, question mark or hash, or at the end of the text when
    // there is none.
    std::string_view authority = rest.substr(0, std::min(rest.find_first_of("/?#"), rest.size()));
    // Text before an '@' is user info and not the host, so such an endpoint is refused whole.
    if (authority.find('@') != std::string_view::npos) return false;
    // Cuts off a port, as in "ws.d.com:443". A colon with a ']' after it belongs to a bracketed
    // IPv6 address and stays.
    if (const auto colon = authority.rfind(':');
        colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        authority = authority.substr(0, colon);
    }
    const std::string host = lowered(authority);
    const std::string want = lowered(domain);
    if (host == want) return true;
    // The character before the suffix must be a dot: for "d.com", "ws.d.com" passes and "xd.com"
    // does not.
    return host.size() > want.size() && host.ends_with(want) && host[host.size() - want.size() - 1] == '.';
}

const boost::json::value* first_element(const boost::json::value* v) {
    if (!v || !v->is_array() || v->get_array().empty()) return nullptr;
    return &v->get_array()[0];
}

// Boost.JSON may hold a whole number as signed or unsigned, so both are read; a negative one
// counts as missing. 18000 ms gives 18 seconds, 4000 is raised to 5, and a missing interval gives
// 18.
std::uint64_t ping_period(const boost::json::value* interval) {
    std::optional<std::uint64_t> ms;
    if (interval && interval->is_uint64()) ms = interval->get_uint64();
    if (interval && interval->is_int64() && interval->get_int64() >= 0) {
        ms = static_cast<std::uint64_t>(interval->get_int64());
    }
    if (!ms) return 18;
    return std::max<std::uint64_t>(*ms / 1000, 5);
}

std::string subscription(const char* id, const char* topic) {
    return private_stream_json(
        {{"id", id}, {"type", "subscribe"}, {"topic", topic}, {"privateChannel", true}, {"response", true}});
}

}  // namespace

Result<PrivateStreamPlan> private_stream_plan(const boost::json::value& data, std::int64_t local_ms,
                                              std::string_view domain) {
    const boost::json::value* server = first_element(json_member(data, "instanceServers"));
    const std::string endpoint = json_text(json_member(server, "endpoint"));
    // A missing server or endpoint leaves an empty text, which fails the scheme test and ends here
    // too.
    if (!endpoint_allowed(endpoint, domain)) return Error{"endpoint not allowed"};
    const std::string token = json_text(json_member(data, "token"));
    PrivateStreamPlan plan;
    // The token may hold characters such as '+' or '=' that would change meaning in a query, hence
    // the escaping.
    plan.url = endpoint + "?token=" + escape_url_value(token) +
               "&connectId=" + escape_url_value(std::to_string(local_ms));
    plan.messages.push_back(subscription("1", "/contractMarket/tradeOrders"));
    plan.messages.push_back(subscription("2", "/contract/positionAll"));
    plan.ping_period_s = ping_period(json_member(server, "pingInterval"));
    return plan;
}

std::string private_ping() { return private_stream_json({{"id", "ping"}, {"type", "ping"}}); }

}  // namespace dudovevo::kucoin
