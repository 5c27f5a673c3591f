#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "core/connections.hpp"
#include "core/venue_id.hpp"
#include "sessions/binance_session.hpp"
#include "sessions/bybit_session.hpp"
#include "sessions/venue_client.hpp"
#include "venues/spot_pair_caches.hpp"

namespace dudovevo {

// Which inner client a spot connection carries (the order of SpotClient::Inner).
enum class SpotKind : std::uint8_t { BinanceSpot, BybitSpot, VenueSpot };

// The client of a spot connection: the private client that signs for it and the spot caches
// (traded symbols, Kraken pairs, HyperLiquid spot pairs, the HTX account id).
class SpotClient {
  public:
    using Inner = std::variant<std::shared_ptr<BinanceClient>, std::shared_ptr<BybitClient>,
                               std::shared_ptr<VenueClient>>;

    SpotClient(VenueId venue, Inner client) : venue_id(venue), inner(std::move(client)) {}

    SpotKind kind() const { return static_cast<SpotKind>(inner.index()); }

    const VenueId venue_id;
    const Inner inner;
    SpotPairCache pairs;
};

// Which variant a ConnectionClient holds (the order of ConnectionClient::Variant).
enum class ConnectionClientKind : std::uint8_t { Binance, Bybit, Venue, Spot };

// The private client of one connected connection. Copying it copies the reference: every task of the
// connection shares one clock offset, one nonce and one set of caches.
class ConnectionClient {
  public:
    using Variant = std::variant<std::shared_ptr<BinanceClient>, std::shared_ptr<BybitClient>,
                                 std::shared_ptr<VenueClient>, std::shared_ptr<SpotClient>>;

    explicit ConnectionClient(Variant client) : client_(std::move(client)) {}

    ConnectionClientKind kind() const { return static_cast<ConnectionClientKind>(client_.index()); }
    const Variant& variant() const { return client_; }
    // The connection's venue.
    VenueId venue() const;

    // The Binance-style, Bybit or generic client that signs this connection's requests, whether held
    // directly or inside a spot client; nullptr when the connection signs with another.
    std::shared_ptr<BinanceClient> binance_client() const;
    std::shared_ptr<BybitClient> bybit_client() const;
    std::shared_ptr<VenueClient> venue_client() const;
    // The spot client; nullptr for a futures connection.
    std::shared_ptr<SpotClient> spot() const;

  private:
    Variant client_;
};

// The configuration of a Binance-style venue (USD-M, AsterDex, spot); none for any other venue.
std::optional<BinanceConfig> binance_config_for(VenueId venue);

// The client a connection of the venue connects with, keys trimmed; none for the venues that have no
// private client (the Vornex web session and the viewing-only venues). Makes no request.
std::optional<ConnectionClient> new_connection_client(VenueId venue, const Credentials& keys);
// The same by stored id; none for a text that is no venue's.
std::optional<ConnectionClient> new_connection_client(std::string_view venue_id, const Credentials& keys);

}  // namespace dudovevo
