/*
 * Finds out which token and cookie form the venue accepts, then samples five endpoints, and prints
 * two reports with the secrets masked. run_check reads the client's session once, and that copy
 * supplies the candidate tokens, the list of secrets and the session to put back. A trial works by
 * swapping the session inside the shared client, so the requests run strictly one after another.
 * Reply and error text goes through hide_secrets before it enters a line.
 */
#include "diagnostics/check_mode.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/clock.hpp"
#include "core/task.hpp"
#include "diagnostics/console_out.hpp"
#include "diagnostics/debug_forms.hpp"
#include "sessions/vornex_requests.hpp"
#include "venues/vornex/web_access.hpp"

namespace dudovevo {

namespace {

namespace asio = boost::asio;

constexpr std::size_t kTokenBodyChars = 60;
constexpr std::size_t kTokenErrorChars = 120;
constexpr std::size_t kProbeErrorChars = 400;
// Shorter cookie values (flags, language codes) are no secrets and would blot out ordinary words.
constexpr std::size_t kSecretValueChars = 6;
constexpr std::int64_t kDayMs = 86'400'000;

constexpr std::string_view kMyTradesPath = "/bapi/v1/futures/order/my_trades";
// Starts with '&' because it is appended to a request URL whose query has already begun.
constexpr std::string_view kMyTradesQuery =
    "&time_range=14d&type=LIMIT&limit=20&symbol_id=&business_type=USDT&account_id=&start_time=";

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The session in place for the requests that follow; the lock is the client's own, held only here.
void put_session(VornexWebClient& client, VornexSession session) {
    client.replace_session(std::move(session));
}

asio::awaitable<Result<VornexReply>> recent_trades(std::shared_ptr<VornexWebClient> client) {
    HttpRequest request;
    request.method = "GET";
    request.url = vornex_request_url(*client, kMyTradesPath) + std::string(kMyTradesQuery);
    request.headers = vornex_request_headers(*client);
    auto reply = co_await vornex_get(*client, std::move(request));
    co_return reply;
}

asio::awaitable<Result<VornexReply>> fills_since_yesterday(std::shared_ptr<VornexWebClient> client) {
    // The window is the last 24 hours counted back from this moment, not from midnight.
    const std::int64_t since = now_ms() - kDayMs;
    auto reply = co_await vornex_my_trades(std::move(client), since);
    co_return reply;
}

using Probe = asio::awaitable<Result<VornexReply>> (*)(std::shared_ptr<VornexWebClient>);

struct EndpointProbe {
    std::string_view name;
    Probe run;
};

// The order here is the order of the requests and of the printed lines, which run_check pairs by
// index.
constexpr std::array<EndpointProbe, 5> kEndpointProbes = {{
    {"open_orders", vornex_open_orders},
    {"positions", vornex_positions},
    {"my_trades", recent_trades},
    {"assets", vornex_available_balance},
    {"fills_since_today", fills_since_yesterday},
}};

std::vector<std::size_t> lengths_of(const std::vector<std::string>& tokens) {
    std::vector<std::size_t> out;
    out.reserve(tokens.size());
    for (const std::string& t : tokens) out.push_back(t.size());
    return out;
}

}  // namespace

// Collects the strings to mask, without blanks or duplicates. The session's own token and device
// and the tokens found in the cookie are taken at any length, while other cookie values must reach
// kSecretValueChars.
std::vector<std::string> vornex_session_secrets(const VornexSession& session) {
    std::vector<std::string> secrets;
    const auto add = [&](std::string_view value) {
        if (!value.empty() && std::ranges::find(secrets, value) == secrets.end()) secrets.emplace_back(value);
    };
    add(session.c_token);
    add(session.d);
    if (session.full_cookie) {
        for (const std::string& token : find_c_tokens(*session.full_cookie)) add(token);
        std::string_view rest = *session.full_cookie;
        while (!rest.empty()) {
            // The last piece has no ';' after it, so find returns npos and min turns that into the
            // remaining length. The same clamp below keeps remove_prefix within the view.
            const std::size_t end = std::min(rest.find(';'), rest.size());
            const std::string_view piece = rest.substr(0, end);
            rest.remove_prefix(std::min(end + 1, rest.size()));
            // Splitting at the first '=' keeps later ones in the value: "k=abcd==" yields
            // "abcd==", which is long enough to be kept.
            const std::size_t eq = piece.find('=');
            if (eq == std::string_view::npos) continue;
            const std::string_view value = trim_blanks(piece.substr(eq + 1));
            if (value.size() >= kSecretValueChars) add(value);
        }
    }
    // Longest first matters when one secret begins another: masking "abcdef" before "abcdefgh"
    // would leave "gh" in the text.
    std::ranges::sort(secrets,
                      [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return secrets;
}

// Relies on the order of the list it is given, so pass it the result of vornex_session_secrets
// unchanged.
std::string hide_secrets(std::string_view text, std::span<const std::string> secrets) {
    std::string out(text);
    for (const std::string& secret : secrets) {
        if (secret.empty()) continue;
        // The search resumes after the three asterisks just written, so inserted text is not
        // scanned again and the loop ends even for a secret made of asterisks.
        for (std::size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at + 3)) {
            out.replace(at, secret.size(), "***");
        }
    }
    return out;
}

std::string check_token_line(std::size_t index, bool minimal_cookie, const Result<VornexReply>& reply,
                             std::span<const std::string> secrets) {
    // Hidden before the cut, so that a cut can never leave the start of a secret behind.
    const std::string detail = reply
                                   ? "OK " + first_chars(hide_secrets(reply->body, secrets), kTokenBodyChars)
                                   : first_chars(hide_secrets(reply.error().text, secrets), kTokenErrorChars);
    return "token #" + std::to_string(index) + " " + (minimal_cookie ? "minimal cookie" : "full cookie") +
           ": " + detail;
}

// A body is printed whole and just errors are cut; as in check_token_line, masking comes before
// the cut.
std::string check_endpoint_line(std::string_view name, const Result<VornexReply>& reply,
                                std::span<const std::string> secrets) {
    if (!reply) {
        return std::string(name) + ": ERROR " +
               first_chars(hide_secrets(reply.error().text, secrets), kProbeErrorChars);
    }
    return std::string(name) + ": OK " + std::to_string(reply->elapsed_ms) + " ms " +
           hide_secrets(reply->body, secrets);
}

asio::awaitable<void> run_check(std::shared_ptr<VornexWebClient> client,
                                std::function<void(std::string)> print) {
    const VornexSession saved = client->session();
    const std::vector<std::string> tokens =
        saved.full_cookie ? find_c_tokens(*saved.full_cookie) : std::vector<std::string>{};
    const std::vector<std::string> secrets = vornex_session_secrets(saved);

    // Showing the lengths lets the entries be told apart without revealing their text.
    std::string lines = "c_token entries in cookie: " + std::to_string(tokens.size()) + " (lengths " +
                        debug_form(lengths_of(tokens)) + ")\n";
    // Each token is tried twice, first with the full cookie and then without it, so two tokens
    // make four requests and four lines.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        for (const bool minimal : {false, true}) {
            // Every trial starts from a fresh copy of the saved session, so a cookie dropped in
            // one trial is present again in the next.
            VornexSession trial = saved;
            trial.c_token = tokens[i];
            if (minimal) trial.full_cookie.reset();
            put_session(*client, std::move(trial));
            auto reply = co_await vornex_open_orders(client);
            lines += check_token_line(i, minimal, reply, secrets) + "\n";
        }
    }
    // Must come before the probes, which would otherwise run with the last token tried and no full
    // cookie.
    put_session(*client, saved);
    // Printed before the probes start, so the token results are visible while the endpoints are
    // still being asked.
    print(std::move(lines));

    std::vector<Result<VornexReply>> results;
    results.reserve(kEndpointProbes.size());
    for (const EndpointProbe& probe : kEndpointProbes) {
        auto reply = co_await probe.run(client);
        // A failed reply is stored like a good one, so one failing endpoint does not keep the
        // others from being asked.
        results.push_back(std::move(reply));
    }
    std::string report;
    for (std::size_t i = 0; i < results.size(); ++i) {
        report += check_endpoint_line(kEndpointProbes[i].name, results[i], secrets) + "\n";
    }
    print(std::move(report));
}

int run_check_mode(Runtime& rt, std::span<const std::string>) {
    // The cast gives null both when no access is installed and when the installed one is not a
    // VornexWebClient; either way there is no session to try.
    auto client = std::dynamic_pointer_cast<VornexWebClient>(installed_vornex_web_access());
    if (!client) return 0;  // start-up has said on standard error why there is no web session
    run_until_complete(rt, "check", run_check(std::move(client), print_out));
    return 0;
}

}  // namespace dudovevo
