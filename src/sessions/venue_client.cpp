/*
 * Holds the state of one connected venue: keys, clock offset, nonces, the cached login and the
 * instrument caches. Time flows from the local clock through the offset into nonces, while login
 * expiry is judged by the local clock alone. Counters are atomic and the login values sit behind
 * mutexes, so tasks that share the client can call these methods at once.
 */
#include "sessions/venue_client.hpp"

#include <cstdio>
#include <utility>

#include "core/clock.hpp"
#include "venues/reply_echo.hpp"
#include "venues/reply_text.hpp"
#include "venues/venue_traits.hpp"

namespace dudovevo {

namespace {

// Odd, with its bits spread evenly (the golden-ratio constant), so consecutive ids differ widely.
constexpr std::uint64_t kOrderIdMix = 0x9e3779b97f4a7c15ULL;

bool signs_with_wallet(VenueId venue) {
    const SigningFamily family = traits(venue).signing;
    return family == SigningFamily::Hyperliquid || family == SigningFamily::Grvt;
}

}  // namespace

VenueClient::VenueClient(VenueId venue, const Credentials& credentials,
                         std::shared_ptr<HttpClient> http_client, SessionSources sources)
    : venue_(venue),
      keys_{credentials.api_key, credentials.api_secret, credentials.pass_phrase},
      http_client_(std::move(http_client)),
      sources_(std::move(sources)) {
    // For other signing families the key stays empty. It also stays empty when the secret does not
    // parse, which the wallet check reports to the user.
    if (signs_with_wallet(venue)) wallet_key_ = parse_wallet_key(credentials.api_secret);
}

std::shared_ptr<VenueClient> new_venue_client(VenueId venue, const Credentials& credentials,
                                              SessionSources sources) {
    if (traits(venue).client != PrivateClient::Generic) return nullptr;
    // Trimmed before construction, so the wallet key is parsed from the trimmed secret too.
    const Credentials trimmed{trim_key_text(credentials.api_key), trim_key_text(credentials.api_secret),
                              trim_key_text(credentials.pass_phrase)};
    return std::make_shared<VenueClient>(venue, trimmed, http_client_for(stored_id(venue)),
                                         std::move(sources));
}

std::int64_t VenueClient::local_now_ms() const { return sources_.clock ? sources_.clock() : now_ms(); }

std::int64_t VenueClient::server_now_ms() const {
    return local_now_ms() + server_time_offset_ms.load(std::memory_order_relaxed);
}

// Gives each caller a different, rising number even within one millisecond. With last 1000 and
// clock 1005 it returns 1005; a second call at 1005 finds last equal and returns 1006. If the
// clock steps back, it keeps counting up from last.
std::int64_t VenueClient::next_nonce() {
    const std::int64_t candidate = server_now_ms();
    std::int64_t last = last_nonce.load();
    // A failed exchange reloads last, so the loop ends either when this call has stored its
    // candidate or when another task has already reached it.
    while (last < candidate && !last_nonce.compare_exchange_weak(last, candidate)) {
    }
    // The exchange leaves last unchanged on success, so a smaller last means that the candidate
    // was stored by this call.
    if (last < candidate) return candidate;
    return last_nonce.fetch_add(1) + 1;
}

std::string VenueClient::generated_client_order_id() {
    const auto counter = request_counter.fetch_add(1);
    // Two 16-digit hex numbers and the closing zero byte.
    char buf[33];
    // XOR with a constant maps different counters to different values, so two ids made in the same
    // millisecond still differ.
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(local_now_ms()),
                  static_cast<unsigned long long>(counter ^ kOrderIdMix));
    return buf;
}

std::string VenueClient::next_client_order_id() {
    return sources_.client_ids ? sources_.client_ids() : generated_client_order_id();
}

// Shares its counter with the generated order ids, so request ids rise but may skip numbers.
std::uint64_t VenueClient::next_request_id() { return request_counter.fetch_add(1) + 1; }

std::optional<std::string> VenueClient::usable_login() const {
    const std::int64_t now = local_now_ms();
    std::lock_guard lock(login_mutex_);
    // A login counts as expired at the very millisecond of its expiry.
    if (login_.token.empty() || now >= login_.expires_ms) return std::nullopt;
    return login_.token;
}

void VenueClient::store_login(LoginSession login) {
    std::lock_guard lock(login_mutex_);
    login_ = std::move(login);
}

void VenueClient::drop_login(std::string_view token) {
    std::lock_guard lock(login_mutex_);
    // Clears only the login the caller saw refused. If another task has stored a newer one
    // meanwhile, the tokens differ and it stays.
    if (login_.token == token) login_ = LoginSession{};
}

LoginSession VenueClient::login() const {
    std::lock_guard lock(login_mutex_);
    return login_;
}

std::string VenueClient::login_account_id() const {
    std::lock_guard lock(account_mutex_);
    return login_account_id_;
}

void VenueClient::set_login_account_id(std::string account_id) {
    std::lock_guard lock(account_mutex_);
    login_account_id_ = std::move(account_id);
}

std::optional<GrvtInstrument> VenueClient::grvt_instrument(std::string_view symbol) const {
    return caches_.grvt_instrument(symbol);
}

ContractSpec VenueClient::contract_spec(std::string_view symbol) const {
    return caches_.contract_spec(symbol);
}

void VenueClient::set_grvt_instrument(std::string symbol, GrvtInstrument instrument) {
    caches_.set_grvt_instrument(std::move(symbol), instrument);
}

void VenueClient::set_contract_spec(std::string symbol, ContractSpec spec) {
    caches_.set_contract_spec(std::move(symbol), spec);
}

void VenueClient::echo_reply(std::string_view label, const HttpResponse& reply) const {
    // Copied out first, so the login lock is not held during the echo.
    const std::string token = login().token;
    echo_venue_reply(label, reply, {keys_.api_key, keys_.api_secret, keys_.passphrase, token});
}

}  // namespace dudovevo
