/*
 * Decides which private client signs for each venue and builds it from the keys. client_plan is
 * the one table behind both binance_config_for and new_connection_client, so a venue's shape and
 * its Binance configuration cannot drift apart. A futures connection holds its client directly,
 * while a spot connection holds the same kind of client inside a SpotClient that adds the pair
 * caches. The typed accessors look through that wrapper, so a caller that only needs to sign need
 * not know which of the two it has. A venue without a plan yields no client.
 */
#include "trading/connection_client.hpp"

#include <string>
#include <utility>

#include "core/endpoints.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {

namespace {

// What a venue's connection is built from.
enum class Shape : std::uint8_t { None, Binance, Bybit, Venue, BinanceSpot, BybitSpot, VenueSpot };

// binance is set exactly for the shapes Binance and BinanceSpot. new_connection_client
// dereferences it unchecked for those two, so a new table row with either shape must bring a
// configuration.
struct ClientPlan {
    Shape shape = Shape::None;
    std::optional<BinanceConfig> binance;
};

// Both stream prefixes hang off one endpoint: a base S gives S/private/ws/ first and S/ws/ second.
// The braces fill BinanceConfig by position, so the order of its fields matters here.
BinanceConfig usdm_config() {
    const std::string stream = endpoint(Endpoint::BinanceUsdmStream);
    return {endpoint(Endpoint::BinanceUsdmRest), {stream + "/private/ws/", stream + "/ws/"}, "Binance"};
}

BinanceConfig aster_config() {
    return {endpoint(Endpoint::AsterRest), {endpoint(Endpoint::AsterStream) + "/ws/"}, "AsterDex"};
}

// The stream prefix list stays empty, unlike in the two futures configurations.
BinanceConfig binance_spot_config() { return {endpoint(Endpoint::BinanceSpotRest), {}, "Binance Spot"}; }

// The switch has no default on purpose of coverage: with the usual compiler warnings, a venue
// added to VenueId but not here is reported, instead of silently becoming one without a client.
ClientPlan client_plan(VenueId venue) {
    using V = VenueId;
    using S = Shape;
    switch (venue) {
        case V::Vornex: return {};  // trades through its web session
        case V::BinanceUsdm: return {S::Binance, usdm_config()};
        case V::BinanceSpot: return {S::BinanceSpot, binance_spot_config()};
        case V::BybitLinear: return {S::Bybit, std::nullopt};
        case V::BybitSpot: return {S::BybitSpot, std::nullopt};
        case V::OkxSwap: return {S::Venue, std::nullopt};
        case V::OkxSpot: return {S::VenueSpot, std::nullopt};
        case V::BitgetUsdt: return {S::Venue, std::nullopt};
        case V::BitgetSpot: return {S::VenueSpot, std::nullopt};
        case V::GateUsdt: return {S::Venue, std::nullopt};
        case V::GateSpot: return {S::VenueSpot, std::nullopt};
        case V::MexcUsdt: return {S::Venue, std::nullopt};
        case V::KucoinUsdt: return {S::Venue, std::nullopt};
        case V::KucoinSpot: return {S::VenueSpot, std::nullopt};
        case V::BingxSwap: return {S::Venue, std::nullopt};
        case V::BingxSpot: return {S::VenueSpot, std::nullopt};
        case V::HtxLinear: return {S::Venue, std::nullopt};
        case V::HtxSpot: return {S::VenueSpot, std::nullopt};
        case V::Hyperliquid: return {S::Venue, std::nullopt};
        // AsterDex shares the Binance client and differs only in its configuration and venue id.
        case V::AsterUsdm: return {S::Binance, aster_config()};
        case V::HlSpot: return {S::VenueSpot, std::nullopt};
        case V::PhemexUsdt: return {S::Venue, std::nullopt};
        case V::BlofinUsdt: return {S::Venue, std::nullopt};
        case V::XtUsdt: return {S::Venue, std::nullopt};
        case V::XtSpot: return {S::VenueSpot, std::nullopt};
        case V::BitunixUsdt: return {S::Venue, std::nullopt};
        case V::WhitebitUsdt: return {S::Venue, std::nullopt};
        case V::WhitebitSpot: return {S::VenueSpot, std::nullopt};
        case V::BitfinexSpot: return {S::VenueSpot, std::nullopt};
        case V::KrakenPerp: return {S::Venue, std::nullopt};
        case V::KrakenSpot: return {S::VenueSpot, std::nullopt};
        case V::CdcPerp: return {S::Venue, std::nullopt};
        case V::CdcSpot: return {S::VenueSpot, std::nullopt};
        case V::UpbitKrw: return {S::VenueSpot, std::nullopt};
        case V::BithumbKrw: return {S::VenueSpot, std::nullopt};
        case V::LbankSpot: return {S::VenueSpot, std::nullopt};
        case V::OrangexUsdt: return {S::Venue, std::nullopt};
        case V::OurbitUsdt: return {};  // viewing only
        case V::LighterPerp: return {};
        case V::ApexUsdt: return {};
        case V::GrvtPerp: return {S::Venue, std::nullopt};
        // COIN-M takes the generic shape, so binance_config_for gives none for it and
        // binance_client() is nullptr on its connections.
        case V::BinanceCoinm: return {S::Venue, std::nullopt};
        case V::BitfinexPerp: return {S::Venue, std::nullopt};
        case V::WeexUsdt: return {S::Venue, std::nullopt};
    }
    return {};  // not reached: the switch names every venue
}

// Copies the pointer out, so the caller shares ownership; nullptr means that the variant holds
// another alternative.
template <class T>
std::shared_ptr<T> held(const ConnectionClient::Variant& client) {
    if (const auto* p = std::get_if<std::shared_ptr<T>>(&client)) return *p;
    return nullptr;
}

// For a Bybit spot connection the direct lookup of BybitClient fails, the SpotClient is found and
// its inner variant gives the BybitClient. T must be one of the three inner types, since
// std::get_if does not compile for a type the variant lacks.
template <class T>
std::shared_ptr<T> held_or_inner(const ConnectionClient::Variant& client) {
    if (auto direct = held<T>(client)) return direct;
    if (const auto spot = held<SpotClient>(client)) {
        if (const auto* p = std::get_if<std::shared_ptr<T>>(&spot->inner)) return *p;
    }
    return nullptr;
}

}  // namespace

// A spot connection answers with the SpotClient's own venue id, without asking the inner client.
// The held pointer is dereferenced unchecked, so a ConnectionClient must not be built around a
// null one.
VenueId ConnectionClient::venue() const {
    struct Visit {
        VenueId operator()(const std::shared_ptr<BinanceClient>& c) const { return c->venue; }
        VenueId operator()(const std::shared_ptr<BybitClient>& c) const { return c->venue; }
        VenueId operator()(const std::shared_ptr<VenueClient>& c) const { return c->venue(); }
        VenueId operator()(const std::shared_ptr<SpotClient>& c) const { return c->venue_id; }
    };
    return std::visit(Visit{}, client_);
}

std::shared_ptr<BinanceClient> ConnectionClient::binance_client() const {
    return held_or_inner<BinanceClient>(client_);
}
std::shared_ptr<BybitClient> ConnectionClient::bybit_client() const {
    return held_or_inner<BybitClient>(client_);
}
std::shared_ptr<VenueClient> ConnectionClient::venue_client() const {
    return held_or_inner<VenueClient>(client_);
}
std::shared_ptr<SpotClient> ConnectionClient::spot() const { return held<SpotClient>(client_); }

std::optional<BinanceConfig> binance_config_for(VenueId venue) { return client_plan(venue).binance; }

// The plan is a mutable local so that its configuration can be moved into the Binance client.
std::optional<ConnectionClient> new_connection_client(VenueId venue, const Credentials& keys) {
    ClientPlan plan = client_plan(venue);
    // Each call makes a new SpotClient and with it new pair caches; they are shared only through
    // copies of the returned ConnectionClient.
    const auto spot = [venue](SpotClient::Inner inner) {
        return ConnectionClient(std::make_shared<SpotClient>(venue, std::move(inner)));
    };
    switch (plan.shape) {
        case Shape::None: return std::nullopt;
        case Shape::Binance:
            return ConnectionClient(
                new_binance_client(venue, keys.api_key, keys.api_secret, std::move(*plan.binance)));
        case Shape::Bybit: return ConnectionClient(new_bybit_client(venue, keys.api_key, keys.api_secret));
        case Shape::Venue: {
            auto client = new_venue_client(venue, keys);
            // An empty pointer becomes no connection at all, because venue() would dereference it
            // later.
            if (!client) return std::nullopt;
            return ConnectionClient(std::move(client));
        }
        case Shape::BinanceSpot:
            return spot(new_binance_client(venue, keys.api_key, keys.api_secret, std::move(*plan.binance)));
        case Shape::BybitSpot: return spot(new_bybit_client(venue, keys.api_key, keys.api_secret));
        case Shape::VenueSpot: {
            // The spot client names its venue as the registry row does.
            const VenueInfo* row = find_venue(stored_id(venue));
            // The enum goes to its stored id, then to the registry row, and the row's venue builds
            // the client. A venue without a row gets no client.
            if (row == nullptr) return std::nullopt;
            auto client = new_venue_client(row->venue, keys);
            if (!client) return std::nullopt;
            return spot(std::move(client));
        }
    }
    return std::nullopt;  // not reached: the switch names every shape
}

// The text is resolved first, so an unknown id returns before any client is built.
std::optional<ConnectionClient> new_connection_client(std::string_view venue_id, const Credentials& keys) {
    const auto venue = find_venue_id(venue_id);
    if (!venue) return std::nullopt;
    return new_connection_client(*venue, keys);
}

}  // namespace dudovevo
