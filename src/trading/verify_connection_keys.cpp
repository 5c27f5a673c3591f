/*
 * Routes a key check to the routine for the connection's kind of client and gathers the resulting
 * log lines. The check is awaited before the contract list is asked about, since it may be what
 * loads that list.
 */
#include "trading/verify_connection_keys.hpp"

#include <memory>
#include <utility>
#include <variant>

#include "sessions/key_check.hpp"

namespace dudovevo {

namespace {

boost::asio::awaitable<std::string> spot_verify_keys(std::shared_ptr<SpotClient> spot) {
    // The kind picks the alternative of `inner` by index, so the order of the variant's types must
    // stay in step with these cases; std::get throws on a mismatch.
    switch (spot->kind()) {
        case SpotKind::BinanceSpot: co_return co_await binance_spot_verify_keys(*std::get<0>(spot->inner));
        case SpotKind::BybitSpot: co_return co_await bybit_spot_verify_keys(*std::get<1>(spot->inner));
        case SpotKind::VenueSpot:
            co_return co_await venue_spot_verify_keys(*std::get<2>(spot->inner), spot->pairs);
    }
    co_return std::string();
}

}  // namespace

boost::asio::awaitable<std::string> verify_connection_keys(ConnectionClient client) {
    // The copy holds the client for the whole check, whatever the connection does meanwhile.
    switch (client.kind()) {
        case ConnectionClientKind::Binance: co_return co_await binance_verify_keys(*client.binance_client());
        case ConnectionClientKind::Bybit: co_return co_await bybit_verify_keys(*client.bybit_client());
        case ConnectionClientKind::Venue: co_return co_await venue_verify_keys(*client.venue_client());
        case ConnectionClientKind::Spot: co_return co_await spot_verify_keys(client.spot());
    }
    co_return std::string();
}

std::optional<std::string> contract_specs_failure(const ConnectionClient& client) {
    // The kind is tested before venue_client() is dereferenced, as this is the only kind handled
    // through it.
    if (client.kind() != ConnectionClientKind::Venue) return std::nullopt;
    return client.venue_client()->caches().contract_specs_failure();
}

boost::asio::awaitable<std::vector<std::string>> connection_key_check(ConnectionClient client) {
    std::vector<std::string> lines;
    // The client is passed as a copy, not moved, because the next line still needs it.
    lines.push_back(co_await verify_connection_keys(client));
    if (auto failure = contract_specs_failure(client)) lines.push_back(std::move(*failure));
    co_return lines;
}

}  // namespace dudovevo
