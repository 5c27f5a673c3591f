#pragma once

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/connections.hpp"
#include "core/result.hpp"
#include "core/venue_id.hpp"
#include "crypto/secp256k1_signer.hpp"
#include "transport/http_client.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// The clock and the id source a session reads; tests give fixed ones.
struct SessionSources {
    // Local ms since the epoch (now_ms when empty).
    std::function<std::int64_t()> clock;
    // The fresh client ids the schemes sign with (the session's own next ids when empty).
    std::function<std::string()> client_ids;
};

// The generic private client of one connected venue, shared by the tasks of that connection.
class VenueClient final : public VenueSession {
  public:
    VenueClient(VenueId venue, const Credentials& credentials, std::shared_ptr<HttpClient> http_client,
                SessionSources sources = {});

    VenueId venue() const override { return venue_; }
    const SigningKeys& keys() const override { return keys_; }
    const std::optional<WalletKey>& wallet_key() const override { return wallet_key_; }
    const std::shared_ptr<HttpClient>& http_client() const { return http_client_; }

    std::int64_t local_now_ms() const override;
    std::int64_t server_now_ms() const override;
    std::int64_t next_nonce() override;
    std::string next_client_order_id() override;
    std::uint64_t next_request_id() override;

    std::optional<std::string> usable_login() const override;
    void store_login(LoginSession login) override;
    void drop_login(std::string_view token) override;
    std::string login_account_id() const override;
    void set_login_account_id(std::string account_id) override;

    std::optional<GrvtInstrument> grvt_instrument(std::string_view symbol) const override;
    ContractSpec contract_spec(std::string_view symbol) const override;
    void set_grvt_instrument(std::string symbol, GrvtInstrument instrument);
    void set_contract_spec(std::string symbol, ContractSpec spec);
    VenueCaches& caches() const override { return caches_; }

    boost::asio::awaitable<Result<HttpResponse>> send(HttpRequest request) override;
    boost::asio::awaitable<Result<boost::json::value>> signed_request(std::string method, std::string path,
                                                                      std::string query,
                                                                      std::string body) override;
    boost::asio::awaitable<Result<boost::json::value>> public_get_json(std::string url) override;
    void echo_reply(std::string_view label, const HttpResponse& reply) const override;

    // The venue's rule for a reply, after the debug echo under the venue's id.
    Result<boost::json::value> check_reply_echoed(const HttpResponse& reply) const;

    // The cached login as it stands, expired or not.
    LoginSession login() const;

    // Server time minus local time; relaxed loads and stores are enough for one whole value.
    std::atomic<std::int64_t> server_time_offset_ms{0};
    std::atomic<std::int64_t> last_nonce{0};
    std::atomic<std::uint64_t> request_counter{0};

  private:
    // The scheme's request with the body added where the scheme leaves it to the frame.
    Result<HttpRequest> signed_http_request(const SignInput& in);
    std::string generated_client_order_id();

    VenueId venue_;
    SigningKeys keys_;
    std::optional<WalletKey> wallet_key_;
    std::shared_ptr<HttpClient> http_client_;
    SessionSources sources_;

    // Each held only to copy a value in or out, never across a network wait; where both are held,
    // the login's is taken first.
    mutable std::mutex login_mutex_;
    LoginSession login_;
    mutable std::mutex account_mutex_;
    std::string login_account_id_;  // GRVT's login account, Gate's "user"
    mutable VenueCaches caches_;
};

// A client for the venues that sign through the generic request, with the venue's HTTP client and
// the keys trimmed of white space; none for any other venue.
std::shared_ptr<VenueClient> new_venue_client(VenueId venue, const Credentials& credentials,
                                              SessionSources sources = {});

}  // namespace dudovevo
