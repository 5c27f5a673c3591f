#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "core/venue_id.hpp"
#include "crypto/secp256k1_signer.hpp"
#include "transport/http_client.hpp"
#include "venues/signing_input.hpp"
#include "venues/venue_caches.hpp"

namespace dudovevo {

// A login of the venues that sign with one (GRVT cookie, OrangeX access token).
struct LoginSession {
    std::string token;
    std::int64_t expires_ms = 0;  // ms since the epoch, on the session's clock
};

// The private side of one connected venue as the family code sees it: keys, clocks, nonces, the
// login and per-family caches, and the network. The families stay pure; a step that must talk to the
// venue goes through here.
class VenueSession {
  public:
    virtual ~VenueSession() = default;

    virtual VenueId venue() const = 0;
    virtual const SigningKeys& keys() const = 0;
    // The API-wallet key of the wallet-signing venues, read from the API secret; none when it is no key.
    virtual const std::optional<WalletKey>& wallet_key() const = 0;

    // The local clock in ms since the epoch, and the same corrected by the venue's offset.
    virtual std::int64_t local_now_ms() const = 0;
    virtual std::int64_t server_now_ms() const = 0;
    // Larger than every nonce this session handed out before, across threads.
    virtual std::int64_t next_nonce() = 0;
    // 32 lower-case hex digits, unique per session.
    virtual std::string next_client_order_id() = 0;
    // 1, 2, 3, ...: the ids of JSON-RPC style requests.
    virtual std::uint64_t next_request_id() = 0;

    // The cached login's token while it has not expired.
    virtual std::optional<std::string> usable_login() const = 0;
    virtual void store_login(LoginSession login) = 0;
    // Forgets the cached login when it still holds `token`, so the next request logs in anew; a
    // login that a concurrent request made meanwhile is kept.
    virtual void drop_login(std::string_view token) = 0;
    // The account id the last GRVT login named.
    virtual std::string login_account_id() const = 0;
    virtual void set_login_account_id(std::string account_id) = 0;

    virtual std::optional<GrvtInstrument> grvt_instrument(std::string_view symbol) const = 0;
    // The symbol's contract size and precision; 1.0 and 8 decimals for a symbol not known.
    virtual ContractSpec contract_spec(std::string_view symbol) const = 0;
    // Every cache of the client; each guards itself, so a const session may still fill them.
    virtual VenueCaches& caches() const = 0;

    // An unsigned request as it is given; the status is not examined.
    virtual boost::asio::awaitable<Result<HttpResponse>> send(HttpRequest request) = 0;
    // Stamp, sign, send, check; a login the venue no longer accepts is made again once.
    virtual boost::asio::awaitable<Result<boost::json::value>> signed_request(std::string method,
                                                                              std::string path,
                                                                              std::string query,
                                                                              std::string body) = 0;
    // An unsigned GET of a full URL; the status is not examined.
    virtual boost::asio::awaitable<Result<boost::json::value>> public_get_json(std::string url) = 0;

    // The debug echo of a reply under `label`, with this session's secrets masked.
    virtual void echo_reply(std::string_view label, const HttpResponse& reply) const = 0;
};

}  // namespace dudovevo
