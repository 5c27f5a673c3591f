// Feeds arbitrary replies to every venue's reply rule: the first byte picks the rule and the HTTP
// status, the rest is the body. The debug echo is on, so its masking reads every body too (scripts/fuzz
// runs this target with -close_fd_mask=2: the echo's lines go nowhere, sanitizer reports still show).
// Besides crashes, leaks and undefined behaviour it stops on a rule that takes a reply outside 2xx, or a
// body that is not a JSON document, for success, and on an error without text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "net/venue_client.hpp"
#include "net/venue_scheme.hpp"
#include "net/venue_signing.hpp"

namespace {

using dudovevo::VenueClient;

// One signing key per reply rule.
constexpr std::array<std::string_view, 23> kSigningKeys{
    "okx_swap",   "bitget_usdt",   "blofin_usdt",  "kucoin_usdt",   "weex_usdt",     "phemex_usdt",
    "gate_usdt",  "mexc_usdt",     "bitunix_usdt", "xt_usdt",       "xt_spot",       "kraken_perp",
    "bingx_swap", "binance_coinm", "htx_linear",   "whitebit_usdt", "bitfinex_perp", "kraken_spot",
    "lbank_spot", "cdc_perp",      "upbit_krw",    "grvt_perp",     "orangex_usdt",
};
constexpr std::array<int, 11> kStatuses{200, 400, 201, 401, 429, 500, 302, 404, 503, 599, 0};
// scripts/fuzz seeds every body under the first 2 * kSigningKeys.size() byte values (200 and 400).
static_assert(kSigningKeys.size() * kStatuses.size() <= 256);

// On standard output: the run closes standard error.
[[noreturn]] void fail(const char* why, std::string_view key, int status) {
    std::fprintf(stdout, "venue_reply_check_fuzz: %s (%.*s, HTTP %d)\n", why, static_cast<int>(key.size()),
                 key.data(), status);
    std::fflush(stdout);
    std::abort();
}

// The clients are built once: the rules read nothing but the signing key, and the echo's masking
// reads the secrets, so these carry some that fuzzed bodies may hold.
const VenueClient& client_for(std::size_t rule) {
    // Built in place: a client holds a mutex and cannot be copied.
    static std::array<VenueClient, kSigningKeys.size()> clients;
    static const bool built = [] {
        for (std::size_t i = 0; i < clients.size(); ++i) {
            clients[i].venue_id = std::string(kSigningKeys[i]);
            clients[i].signing_key = std::string(kSigningKeys[i]);
            clients[i].api_key = "fuzz-key";
            clients[i].api_secret = "fuzz-secret";
            clients[i].passphrase = "fuzz-pass";
            if (!dudovevo::venue_scheme_of(clients[i].signing_key)) fail("no rule", kSigningKeys[i], 0);
        }
        return true;
    }();
    (void)built;
    return clients[rule];
}

bool rule_needs_success_document(std::string_view key) {
    // These rules take only a 2xx JSON document for success.
    for (std::string_view k :
         {"weex_usdt", "gate_usdt", "binance_coinm", "whitebit_usdt", "bitfinex_perp", "upbit_krw"}) {
        if (key == k) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("DEZODA_DEBUG", "1", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t rule = data[0] % kSigningKeys.size();
    const int status = kStatuses[(data[0] / kSigningKeys.size()) % kStatuses.size()];
    dudovevo::HttpResponse reply;
    reply.status = status;
    reply.body.assign(reinterpret_cast<const char*>(data) + 1, size - 1);

    const auto result = dudovevo::check_venue_reply(client_for(rule), reply);
    const std::string_view key = kSigningKeys[rule];
    if (!result) {
        if (result.error().text.empty()) fail("an error without text", key, status);
        return 0;
    }
    if (rule_needs_success_document(key)) {
        const bool ok_2xx = status >= 200 && status <= 299;
        const auto body = dudovevo::parse_json(reply.body);
        if (!ok_2xx || !body || !(body->is_object() || body->is_array())) {
            fail("success without a 2xx JSON document", key, status);
        }
    }
    return 0;
}
