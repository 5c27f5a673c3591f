#include "sessions/venue_client.hpp"

#include <cstdio>

#include "core/clock.hpp"

namespace dudovevo {

namespace {

struct KeyRow {
    std::string_view venue_id;
    std::string_view signing_key;
};

// Spot venues sign and are judged like their futures sibling; the rest are their own key.
constexpr KeyRow kSigningKeys[] = {
    {"okx_swap", "okx_swap"},
    {"bitget_usdt", "bitget_usdt"},
    {"gate_usdt", "gate_usdt"},
    {"bingx_swap", "bingx_swap"},
    {"kucoin_usdt", "kucoin_usdt"},
    {"blofin_usdt", "blofin_usdt"},
    {"bitunix_usdt", "bitunix_usdt"},
    {"phemex_usdt", "phemex_usdt"},
    {"xt_usdt", "xt_usdt"},
    {"htx_linear", "htx_linear"},
    {"whitebit_usdt", "whitebit_usdt"},
    {"kraken_perp", "kraken_perp"},
    {"cdc_perp", "cdc_perp"},
    {"mexc_usdt", "mexc_usdt"},
    {"orangex_usdt", "orangex_usdt"},
    {"hyperliquid", "hyperliquid"},
    {"binance_coinm", "binance_coinm"},
    {"bitfinex_perp", "bitfinex_perp"},
    {"weex_usdt", "weex_usdt"},
    {"grvt_perp", "grvt_perp"},
    {"okx_spot", "okx_swap"},
    {"bitget_spot", "bitget_usdt"},
    {"gate_spot", "gate_usdt"},
    {"kucoin_spot", "kucoin_usdt"},
    {"bingx_spot", "bingx_swap"},
    {"cdc_spot", "cdc_perp"},
    {"htx_spot", "htx_linear"},
    {"whitebit_spot", "whitebit_usdt"},
    {"bitfinex_spot", "bitfinex_perp"},
    {"hl_spot", "hyperliquid"},
    {"bithumb_krw", "upbit_krw"},
    {"kraken_spot", "kraken_spot"},
    {"xt_spot", "xt_spot"},
    {"upbit_krw", "upbit_krw"},
    {"lbank_spot", "lbank_spot"},
};

// Odd, with its bits spread evenly (the golden-ratio constant), so consecutive ids differ widely.
constexpr std::uint64_t kOrderIdMix = 0x9e3779b97f4a7c15ULL;

}  // namespace

std::shared_ptr<VenueClient> new_venue_client(std::string_view venue_id, const Credentials& credentials) {
    for (const auto& row : kSigningKeys) {
        if (row.venue_id != venue_id) continue;
        auto client = std::make_shared<VenueClient>();
        client->venue_id = std::string(venue_id);
        client->signing_key = std::string(row.signing_key);
        client->api_key = credentials.api_key;
        client->api_secret = credentials.api_secret;
        client->passphrase = credentials.pass_phrase;
        client->http_client = http_client_for(venue_id);
        if (venue_id == "hyperliquid" || venue_id == "hl_spot" || venue_id == "grvt_perp") {
            client->wallet_key = parse_wallet_key(credentials.api_secret);
        }
        return client;
    }
    return nullptr;
}

std::string next_client_order_id(VenueClient& client) {
    const auto counter = client.request_counter.fetch_add(1);
    char buf[33];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(now_ms()),
                  static_cast<unsigned long long>(counter ^ kOrderIdMix));
    return buf;
}

std::int64_t next_nonce(VenueClient& client) {
    const std::int64_t candidate = now_ms() + client.server_time_offset_ms.load(std::memory_order_relaxed);
    std::int64_t last = client.last_nonce.load();
    while (last < candidate && !client.last_nonce.compare_exchange_weak(last, candidate)) {
    }
    if (last < candidate) return candidate;
    return client.last_nonce.fetch_add(1) + 1;
}

ContractSpec lookup_contract_spec(const VenueClient& client, std::string_view symbol) {
    std::lock_guard lock(client.contract_specs_mutex);
    const auto it = client.contract_specs.find(std::string(symbol));
    return it != client.contract_specs.end() ? it->second : ContractSpec{};
}

Result<std::uint64_t> parse_grvt_account_id(std::string_view passphrase) {
    const Error bad{"Trading account ID должен быть числом (Grvt → API keys)"};
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    const auto first = passphrase.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return bad;
    std::string_view text = passphrase.substr(first, passphrase.find_last_not_of(kSpace) - first + 1);
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return bad;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return bad;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return bad;
        value = value * 10 + digit;
    }
    return value;
}

std::int64_t server_now_ms(const VenueClient& client) {
    return now_ms() + client.server_time_offset_ms.load(std::memory_order_relaxed);
}

}  // namespace dudovevo
