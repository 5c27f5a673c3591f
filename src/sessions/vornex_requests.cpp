/*
 * Issues the account reads and form posts of the Vornex web API and holds the text helpers around
 * them. A read turns an AccountRead into a GET in vornex_read, a form becomes a POST in
 * vornex_post, and both take URL and headers from the client and send through vornex_get. The
 * order id counter is the only state kept here, and its mutex makes ids unique across threads of
 * the process.
 */
#include "sessions/vornex_requests.hpp"

#include <atomic>
#include <cctype>
#include <mutex>
#include <utility>

#include "core/clock.hpp"
#include "venues/vornex/account.hpp"

namespace dudovevo {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    // An empty text is found at every position, so the loop would insert without end.
    // mask_vornex_text gets here when the session has no c_token or d.
    if (from.empty()) return;
    // The search goes on behind the inserted text, so a replacement that contains `from` isn't
    // replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

bool is_query_end(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '"' || c == '\'' || c == '<' || c == '>';
}

// The coroutine holds its own share of the client, which keeps it alive while vornex_get works
// with a plain reference to it.
boost::asio::awaitable<Result<VornexReply>> vornex_read(std::shared_ptr<VornexWebClient> client,
                                                        vornex::AccountRead read) {
    HttpRequest request;
    request.method = "GET";
    // The URL already ends in "&Platform=", so the query has to bring its own '&' or it would
    // become the value of Platform.
    request.url = vornex_request_url(*client, read.path) + read.query;
    request.headers = vornex_request_headers(*client);
    auto reply = co_await vornex_get(*client, std::move(request));
    co_return reply;
}

}  // namespace

// Each outer step takes one lead byte and its continuation bytes: "жx" with a count of 1 gives the
// two bytes of "ж". A shorter text comes back whole.
std::string first_chars(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < text.size(); ++n) {
        ++at;
        // Continuation bytes belong to the character just started.
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return std::string(text.substr(0, at));
}

bool is_vornex_auth_failure(std::string_view error_text) {
    std::string lower(error_text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("authentication failed") != std::string::npos) return true;
    constexpr std::string_view kCode = "30000";
    // Every occurrence is tried, because an early one may be part of a longer number while a later
    // one stands alone.
    for (std::size_t at = error_text.find(kCode); at != std::string_view::npos;
         at = error_text.find(kCode, at + 1)) {
        const std::size_t end = at + kCode.size();
        const bool starts_number = at == 0 || (!is_digit(error_text[at - 1]) && error_text[at - 1] != '.');
        // A point ends the number unless a digit follows: "30000." and "code 30000" match, while
        // "130000", "0.30000" and "30000.5" don't.
        const bool ends_number =
            end == error_text.size() ||
            (!is_digit(error_text[end]) &&
             !(error_text[end] == '.' && end + 1 < error_text.size() && is_digit(error_text[end + 1])));
        if (starts_number && ends_number) return true;
    }
    return false;
}

std::string mask_vornex_text(const VornexSession& session, std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops the '?' and all up to the next white space, quote or angle bracket, which is kept:
        // "GET /a?r=1 failed" becomes "GET /a failed". A question mark in ordinary prose is
        // treated the same way.
        if (text[i] == '?') {
            while (i + 1 < text.size() && !is_query_end(text[i + 1])) ++i;
            continue;
        }
        out += text[i];
    }
    // Matches the raw value only; the percent-encoded token of a request URL went with its query
    // above.
    replace_all(out, session.c_token, "***");
    replace_all(out, session.d, "***");
    return out;
}

std::uint64_t next_client_order_ms(std::uint64_t now_ms, std::uint64_t& last) {
    // Strictly rising even if the clock stands still or steps back: with last at 1000, the times
    // 1005, 1005 and 990 give 1005, 1006 and 1007. The caller must guard `last`, as
    // vornex_client_order_id does with its lock.
    last = now_ms > last ? now_ms : last + 1;
    return last;
}

std::string vornex_client_order_id() {
    static std::mutex mutex;
    static std::uint64_t last = 0;
    std::lock_guard lock(mutex);
    return std::to_string(next_client_order_ms(static_cast<std::uint64_t>(now_ms()), last));
}

boost::asio::awaitable<Result<VornexReply>> vornex_post(std::shared_ptr<VornexWebClient> client,
                                                        std::string path, vornex::FormFields fields) {
    // Takes one value of the trace counter; vornex_request_headers takes another for the traceId,
    // so a post uses up two.
    const std::string boundary = "----DudovevoForm" + std::to_string(client->next_trace());
    HttpRequest request;
    request.method = "POST";
    request.url = vornex_request_url(*client, path);
    request.headers = vornex_request_headers(*client);
    // Header and body must name the same boundary, or the server can't split the form into its
    // fields.
    request.headers.emplace_back("Content-Type", vornex::multipart_content_type(boundary));
    request.body = vornex::multipart_body(fields, boundary);
    auto reply = co_await vornex_get(*client, std::move(request));
    co_return reply;
}

// The four reads from here on differ only in the AccountRead they pass; a status outside 2xx
// reaches their callers as an Error.
boost::asio::awaitable<Result<VornexReply>> vornex_open_orders(std::shared_ptr<VornexWebClient> client) {
    auto reply = co_await vornex_read(std::move(client), vornex::open_orders_read());
    co_return reply;
}

boost::asio::awaitable<Result<VornexReply>> vornex_positions(std::shared_ptr<VornexWebClient> client) {
    auto reply = co_await vornex_read(std::move(client), vornex::positions_read());
    co_return reply;
}

boost::asio::awaitable<Result<VornexReply>> vornex_available_balance(
    std::shared_ptr<VornexWebClient> client) {
    auto reply = co_await vornex_read(std::move(client), vornex::available_balance_read());
    co_return reply;
}

boost::asio::awaitable<Result<VornexReply>> vornex_my_trades(std::shared_ptr<VornexWebClient> client,
                                                             std::int64_t start_ms) {
    auto reply = co_await vornex_read(std::move(client), vornex::my_trades_read(start_ms));
    co_return reply;
}

}  // namespace dudovevo
