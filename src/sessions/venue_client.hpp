#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/connections.hpp"
#include "core/result.hpp"
#include "net/http_client.hpp"
#include "net/secp256k1_signer.hpp"

namespace dudovevo {

// A login session of the venues that sign with one (GRVT cookie, OrangeX access token).
struct VenueSession {
    std::string token;
    std::int64_t expires_ms = 0;  // ms since the epoch
};

// A GRVT instrument as the order signer needs it.
struct GrvtInstrument {
    std::uint64_t asset_id = 0;
    std::uint32_t base_decimals = 0;
};

// Contracts per base unit and the decimals a quantity is written with.
struct ContractSpec {
    double contract_size = 1.0;
    int precision = 8;
};

// The generic private client of one connected venue, shared by the tasks of that connection.
struct VenueClient {
    std::string venue_id;
    // The venue id whose signing scheme and reply rules this client uses.
    std::string signing_key;
    std::string api_key;
    std::string api_secret;
    std::string passphrase;  // for grvt_perp: the trading account id
    std::shared_ptr<HttpClient> http_client;

    std::atomic<std::int64_t> server_time_offset_ms{0};
    std::atomic<std::int64_t> last_nonce{0};
    std::atomic<std::uint64_t> request_counter{0};

    // Held only to copy a value in or out, never across a network wait.
    mutable std::mutex session_mutex;
    VenueSession session_cache;
    mutable std::mutex login_account_mutex;
    std::string login_account_id;

    // The API-wallet key of hyperliquid, hl_spot and grvt_perp, read from api_secret.
    std::optional<WalletKey> wallet_key;
    mutable std::mutex grvt_instruments_mutex;
    std::map<std::string, GrvtInstrument> grvt_instruments;
    mutable std::mutex contract_specs_mutex;
    std::map<std::string, ContractSpec> contract_specs;
};

// A client for the venues that sign through the generic request; none for any other venue id.
std::shared_ptr<VenueClient> new_venue_client(std::string_view venue_id, const Credentials& credentials);

// 32 lower-case hex digits: the wall clock in ms, then the request counter mixed; unique per client.
std::string next_client_order_id(VenueClient& client);

// Larger than every nonce this client handed out before, across threads.
std::int64_t next_nonce(VenueClient& client);

// The symbol's contract size and precision; 1.0 and 8 decimals for a symbol not known.
ContractSpec lookup_contract_spec(const VenueClient& client, std::string_view symbol);

// The GRVT trading account id held in the passphrase: trimmed, unsigned 64-bit decimal, one "+" allowed.
Result<std::uint64_t> parse_grvt_account_id(std::string_view passphrase);

// The local clock corrected by the venue's offset.
std::int64_t server_now_ms(const VenueClient& client);

}  // namespace dudovevo
