/*
 * Asks a private client for its balance and reduces the reply to success or an error.
 * probe_connection_balance chooses the request by the kind of client, and for a spot client
 * spot_balance chooses once more by the spot client's own kind. The amounts are dropped, since
 * callers get a Result<void>. Nothing is kept between calls.
 */
#include "diagnostics/vprobe_steps.hpp"

#include <memory>
#include <string>
#include <utility>

#include "sessions/binance_session.hpp"
#include "sessions/bybit_session.hpp"
#include "sessions/key_check.hpp"
#include "trading/spot_account_fetch.hpp"
#include "venues/binance/account.hpp"
#include "venues/bybit/account.hpp"

namespace dudovevo {

namespace {

namespace asio = boost::asio;

constexpr std::string_view kFuturesBalancePath = "/fapi/v2/balance";
constexpr std::string_view kUnifiedQuery = "accountType=UNIFIED";
constexpr std::string_view kContractQuery = "accountType=CONTRACT&coin=USDT";
// Unlike kUnifiedQuery, which asks for the whole unified account, this one names a single coin.
constexpr std::string_view kSpotUnifiedQuery = "accountType=UNIFIED&coin=USDT";

// Drops the value and keeps the error, so replies of different types can be returned through one
// result type.
template <class T>
Result<void> outcome(const Result<T>& r) {
    if (!r) return r.error();
    return {};
}

asio::awaitable<Result<void>> binance_futures(std::shared_ptr<BinanceClient> client) {
    // The body is not looked into here: a request that returned one counts as a success.
    auto body = co_await binance_signed_request(*client, "GET", std::string(kFuturesBalancePath), "");
    co_return outcome(body);
}

// A refused unified account falls back to the contract account, whose error is the one that counts.
asio::awaitable<Result<void>> bybit_futures(std::shared_ptr<BybitClient> client) {
    auto unified = co_await bybit_signed_request(*client, std::string(bybit::kWalletBalancePath),
                                                 std::string(kUnifiedQuery), false);
    // The contract account is asked only after a refusal, so a working unified account costs one
    // request.
    if (unified) co_return Result<void>{};
    auto contract = co_await bybit_signed_request(*client, std::string(bybit::kWalletBalancePath),
                                                  std::string(kContractQuery), false);
    co_return outcome(contract);
}

// The kind must agree with what `inner` holds, because std::get throws on a mismatch. The Binance
// and Bybit cases send their own signed request, while other spot venues go through the shared
// balance fetch.
asio::awaitable<Result<void>> spot_balance(std::shared_ptr<SpotClient> spot) {
    switch (spot->kind()) {
        case SpotKind::BinanceSpot: {
            auto binance = std::get<std::shared_ptr<BinanceClient>>(spot->inner);
            auto account =
                co_await binance_signed_json(*binance, "GET", std::string(binance::kSpotAccountPath),
                                             std::string(binance::kSpotAccountParams));
            co_return outcome(account);
        }
        case SpotKind::BybitSpot: {
            auto bybit = std::get<std::shared_ptr<BybitClient>>(spot->inner);
            auto wallet = co_await bybit_signed_request(*bybit, std::string(bybit::kWalletBalancePath),
                                                        std::string(kSpotUnifiedQuery), false);
            co_return outcome(wallet);
        }
        case SpotKind::VenueSpot: {
            // The handle is given away here, so `spot` must not be used after this call.
            auto balances = co_await fetch_spot_balances(std::move(spot));
            co_return outcome(balances);
        }
    }
    // Reached only if the kind is none of the three above; a new kind needs its own case or it
    // ends here as an error.
    co_return Error{"unknown spot client"};
}

}  // namespace

asio::awaitable<Result<void>> probe_connection_balance(ConnectionClient client) {
    // Named handles: g++ 12 may drop a temporary in a co_await's arguments too early.
    auto binance = client.binance_client();
    auto bybit = client.bybit_client();
    auto venue = client.venue_client();
    auto spot = client.spot();
    // Just the handle that belongs to the kind is used; the others are dropped with this frame.
    switch (client.kind()) {
        case ConnectionClientKind::Binance: co_return co_await binance_futures(std::move(binance));
        case ConnectionClientKind::Bybit: co_return co_await bybit_futures(std::move(bybit));
        case ConnectionClientKind::Venue: co_return co_await probe_futures_balance(std::move(venue));
        case ConnectionClientKind::Spot: co_return co_await spot_balance(std::move(spot));
    }
    co_return Error{"unknown client"};
}

// The client is taken by value so that this frame owns a share of it, and the reference passed on
// stays valid while the request is suspended.
asio::awaitable<Result<void>> probe_futures_balance(std::shared_ptr<VenueClient> client) {
    auto balance = co_await request_futures_balance(*client);
    co_return outcome(balance);
}

asio::awaitable<Result<void>> probe_fills(std::shared_ptr<VenueClient> client, std::int64_t start_ms) {
    (void)client;
    (void)start_ms;
    co_return Error{"fills are not in this build"};
}

}  // namespace dudovevo
