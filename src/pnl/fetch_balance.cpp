/*
 * Fetches the balance of one connection and reduces it to a BalanceSummary. fetch_balance() picks
 * the route by the kind of client, and spot clients are sorted once more by what they wrap. Each
 * route sends its request, returns a failure as the error and hands the reply to a reader for that
 * venue. Spot venues without a reader of their own go through quote_coin_balance(), which adds up
 * the rows of the quote coins.
 */
#include "pnl/fetch_balance.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "sessions/key_check.hpp"
#include "trading/spot_account_fetch.hpp"
#include "venues/binance/account.hpp"
#include "venues/binance/balance.hpp"
#include "venues/bybit/account.hpp"
#include "venues/bybit/balance.hpp"
#include "venues/dispatch/futures_balance.hpp"
#include "venues/dispatch/spot_quote_coins.hpp"

namespace dudovevo {

namespace {

// Takes the shared_ptr by value, as the other routes do, so the client outlives the await that
// uses it by reference.
boost::asio::awaitable<Result<BalanceSummary>> binance_futures_balance(
    std::shared_ptr<BinanceClient> client) {
    auto body =
        co_await binance_signed_request(*client, "GET", std::string(binance::kFuturesBalancePath), "");
    if (!body) co_return body.error();
    co_return binance::read_usdm_balance(*body);
}

// Asks for the unified wallet first. Any failure there, a network error included, leads to the
// second request, and only that one's error can reach the caller.
boost::asio::awaitable<Result<BalanceSummary>> bybit_futures_balance(std::shared_ptr<BybitClient> client) {
    auto unified = co_await bybit_signed_request(*client, std::string(bybit::kWalletBalancePath),
                                                 std::string(bybit::kWalletBalanceQuery), false);
    if (unified) co_return bybit::read_unified_balance(*unified);
    // An account that is not unified answers only for its contract wallet; the first error is dropped.
    auto contract = co_await bybit_signed_request(*client, std::string(bybit::kWalletBalancePath),
                                                  std::string(bybit::kContractBalanceQuery), false);
    if (!contract) co_return contract.error();
    co_return bybit::read_contract_balance(*contract);
}

boost::asio::awaitable<Result<BalanceSummary>> binance_spot_balance(std::shared_ptr<BinanceClient> client) {
    auto account = co_await binance_signed_json(*client, "GET", std::string(binance::kSpotAccountPath),
                                                std::string(binance::kSpotAccountParams));
    if (!account) co_return account.error();
    co_return binance::read_spot_balance(*account);
}

boost::asio::awaitable<Result<BalanceSummary>> bybit_spot_balance(std::shared_ptr<BybitClient> client) {
    auto wallet = co_await bybit_signed_request(*client, std::string(bybit::kWalletBalancePath),
                                                std::string(bybit::kSpotBalanceQuery), false);
    if (!wallet) co_return wallet.error();
    co_return bybit::read_spot_balance(*wallet);
}

boost::asio::awaitable<Result<BalanceSummary>> generic_spot_balance(std::shared_ptr<SpotClient> spot) {
    // Read before the move below, which leaves `spot` empty.
    const VenueId venue = spot->venue_id;
    auto rows = co_await fetch_spot_balances(std::move(spot));
    if (!rows) co_return rows.error();
    co_return quote_coin_balance(*rows, spot_quote_coins(venue));
}

boost::asio::awaitable<Result<BalanceSummary>> spot_balance(std::shared_ptr<SpotClient> spot) {
    // kind() must agree with the alternative held in `inner`, as std::get throws on a mismatch.
    switch (spot->kind()) {
        case SpotKind::BinanceSpot:
            co_return co_await binance_spot_balance(std::get<std::shared_ptr<BinanceClient>>(spot->inner));
        case SpotKind::BybitSpot:
            co_return co_await bybit_spot_balance(std::get<std::shared_ptr<BybitClient>>(spot->inner));
        case SpotKind::VenueSpot: co_return co_await generic_spot_balance(std::move(spot));
    }
    co_return BalanceSummary{};
}

boost::asio::awaitable<Result<BalanceSummary>> generic_futures_balance(std::shared_ptr<VenueClient> client) {
    co_return co_await venue_futures_balance(*client);
}

}  // namespace

// Adds amounts one to one, without prices. With quote coins USDT and USDC, rows of USDT 100 (80
// free), USDC 50 (50 free) and BTC 2 give total 150 and available 130. No matching row gives zero
// for both.
BalanceSummary quote_coin_balance(const std::vector<SpotBalanceRow>& rows,
                                  std::span<const std::string_view> quote_coins) {
    double total = 0.0;
    double available = 0.0;
    for (const SpotBalanceRow& row : rows) {
        // The coin must match exactly, upper and lower case included.
        if (std::find(quote_coins.begin(), quote_coins.end(), row.coin) == quote_coins.end()) continue;
        total += row.total;
        available += row.free;
    }
    return balance_with_rest(total, available);
}

// `client` is a by-value parameter, so it stays in the coroutine frame until the chosen route has
// finished.
boost::asio::awaitable<Result<BalanceSummary>> fetch_balance(ConnectionClient client) {
    switch (client.kind()) {
        case ConnectionClientKind::Binance:
            co_return co_await binance_futures_balance(client.binance_client());
        case ConnectionClientKind::Bybit: co_return co_await bybit_futures_balance(client.bybit_client());
        case ConnectionClientKind::Venue: co_return co_await generic_futures_balance(client.venue_client());
        case ConnectionClientKind::Spot: co_return co_await spot_balance(client.spot());
    }
    // Reached only by a kind outside the cases above; the result is then a default summary, not an
    // error.
    co_return BalanceSummary{};
}

}  // namespace dudovevo
