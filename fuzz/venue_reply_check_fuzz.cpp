// Feeds arbitrary replies to the reply rule of every venue with a generic client: the first byte picks
// the venue and the HTTP status, the rest is the body. The reply goes through the client's check, with
// the debug echo on, so its masking reads every body too (scripts/fuzz runs this target with
// -close_fd_mask=2: the echo's lines go nowhere, sanitizer reports still show). Besides crashes, leaks
// and undefined behaviour it stops on a rule that takes a reply outside 2xx, or a body that is not a
// JSON document, for success, and on an error without text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/connections.hpp"
#include "core/json.hpp"
#include "core/venue_id.hpp"
#include "sessions/venue_client.hpp"
#include "venues/venue_traits.hpp"

namespace {

using dudovevo::VenueClient;
using dudovevo::VenueId;

// One of each kind the rules and the status line tell apart: 2xx, 3xx, 4xx, 5xx and a code without
// a reason phrase. Seven fit one byte beside the rules.
constexpr std::array<int, 7> kStatuses{200, 400, 201, 302, 429, 500, 0};

constexpr std::size_t generic_client_count() {
    std::size_t n = 0;
    for (std::size_t i = 0; i < dudovevo::kVenueCount; ++i) {
        if (dudovevo::traits(static_cast<VenueId>(i)).client == dudovevo::PrivateClient::Generic) ++n;
    }
    return n;
}

// One rule per venue with a generic client. scripts/fuzz seeds every body under the first
// 2 * kRuleCount byte values (200 and 400).
constexpr std::size_t kRuleCount = generic_client_count();
static_assert(kRuleCount * kStatuses.size() <= 256);

// The signing families whose rule takes only a 2xx JSON document for success.
constexpr std::array<dudovevo::SigningFamily, 6> kDocumentRules{
    dudovevo::SigningFamily::Weex,     dudovevo::SigningFamily::Gate,     dudovevo::SigningFamily::Binance,
    dudovevo::SigningFamily::Whitebit, dudovevo::SigningFamily::Bitfinex, dudovevo::SigningFamily::Upbit,
};

// On standard output: the run closes standard error.
[[noreturn]] void fail(const char* why, VenueId venue, int status) {
    const std::string_view id = dudovevo::stored_id(venue);
    std::fprintf(stdout, "venue_reply_check_fuzz: %s (%.*s, HTTP %d)\n", why, static_cast<int>(id.size()),
                 id.data(), status);
    std::fflush(stdout);
    std::abort();
}

// The clients are built once: the check reads nothing but the venue, and the echo's masking reads the
// secrets, so these carry some that fuzzed bodies may hold. None sends: no HTTP client.
const std::vector<std::unique_ptr<VenueClient>>& clients() {
    static const std::vector<std::unique_ptr<VenueClient>> built = [] {
        const dudovevo::Credentials keys{"fuzz-key", "fuzz-secret", "fuzz-pass"};
        std::vector<std::unique_ptr<VenueClient>> out;
        for (const VenueId venue : dudovevo::all_venues()) {
            if (dudovevo::traits(venue).client != dudovevo::PrivateClient::Generic) continue;
            out.push_back(std::make_unique<VenueClient>(venue, keys, nullptr));
        }
        return out;
    }();
    return built;
}

bool rule_needs_success_document(VenueId venue) {
    for (const dudovevo::SigningFamily family : kDocumentRules) {
        if (dudovevo::traits(venue).signing == family) return true;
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
    const VenueClient& client = *clients()[data[0] % kRuleCount];
    const int status = kStatuses[(data[0] / kRuleCount) % kStatuses.size()];
    dudovevo::HttpResponse reply;
    reply.status = status;
    reply.body.assign(reinterpret_cast<const char*>(data) + 1, size - 1);

    const auto result = client.check_reply_echoed(reply);
    const VenueId venue = client.venue();
    if (!result) {
        if (result.error().text.empty()) fail("an error without text", venue, status);
        return 0;
    }
    if (rule_needs_success_document(venue)) {
        const bool ok_2xx = status >= 200 && status <= 299;
        const auto body = dudovevo::parse_json(reply.body);
        if (!ok_2xx || !body || !(body->is_object() || body->is_array())) {
            fail("success without a 2xx JSON document", venue, status);
        }
    }
    return 0;
}
