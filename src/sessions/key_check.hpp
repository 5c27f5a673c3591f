#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.hpp"
#include "sessions/binance_session.hpp"
#include "sessions/bybit_session.hpp"
#include "sessions/venue_client.hpp"
#include "venues/hyperliquid/account.hpp"
#include "venues/key_check.hpp"
#include "venues/spot_pair_caches.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// A text behind its own mutex, held only to copy it in or out.
class GuardedText {
  public:
    std::string get() const {
        std::lock_guard lock(mutex_);
        return text_;
    }
    void set(std::string text) {
        std::lock_guard lock(mutex_);
        text_ = std::move(text);
    }

  private:
    mutable std::mutex mutex_;
    std::string text_;
};

// Where a futures check puts what it loads; each sink takes a whole list and holds its cache's lock
// while it stores it. An empty sink drops what it would get.
struct KeyCheckCaches {
    std::function<void(std::vector<std::pair<std::string, ContractSpec>>)> contract_specs;
    // "{label}: список контрактов не загрузился: {error}", for the log and the client.
    std::function<void(std::string)> contract_specs_failed;
    std::function<void(std::vector<std::pair<std::string, hyperliquid::CoinEntry>>)> hl_coins;
    std::function<void(std::vector<std::pair<std::string, GrvtInstrument>>)> grvt_instruments;
    std::function<void(std::string)> account_ref;  // Gate's "user"
};

// The sinks that the client itself holds: contract specs, GRVT instruments and the account reference.
KeyCheckCaches client_caches(VenueClient& client);

// A signed Binance request whose reply body is read as JSON; the parser's text when it is none.
boost::asio::awaitable<Result<boost::json::value>> binance_signed_json(BinanceClient& client,
                                                                       std::string method, std::string path,
                                                                       std::string params);

// The HTX spot account id: the cached one, else the first "spot" account of the list, then cached.
boost::asio::awaitable<Result<std::string>> htx_spot_account_id(VenueSession& session, GuardedText& cache);

// The pair lists of the spot venues that name their orders by the venue's own pair codes; a list
// that fails or comes out empty leaves the cache as it was.
boost::asio::awaitable<Result<void>> load_kraken_pairs(VenueSession& session, SpotPairCache& cache);
boost::asio::awaitable<Result<void>> load_hl_spot_pairs(VenueSession& session, SpotPairCache& cache);

// Contract sizes and quantity decimals from the venue's instrument list; its error text on failure.
boost::asio::awaitable<Result<void>> load_contract_specs(VenueSession& session, const KeyCheckCaches& caches);
boost::asio::awaitable<Result<void>> load_hl_coins(VenueSession& session, const KeyCheckCaches& caches);
boost::asio::awaitable<Result<void>> load_grvt_instruments(VenueSession& session,
                                                           const KeyCheckCaches& caches);

// The request side of the balance reads: the venue's payload, or the error text of the request.
boost::asio::awaitable<Result<boost::json::value>> send_balance_call(VenueSession& session, BalanceCall call);
boost::asio::awaitable<Result<boost::json::value>> request_futures_balance(VenueSession& session);
boost::asio::awaitable<Result<boost::json::value>> request_spot_balances(VenueSession& session,
                                                                         GuardedText& htx_account_id);

// The checks, each giving the one text for the log; none fails.
boost::asio::awaitable<std::string> venue_verify_keys(VenueClient& client, const KeyCheckCaches& caches);
boost::asio::awaitable<std::string> binance_verify_keys(BinanceClient& client);
boost::asio::awaitable<std::string> bybit_verify_keys(BybitClient& client);
boost::asio::awaitable<std::string> binance_spot_verify_keys(BinanceClient& client);
boost::asio::awaitable<std::string> bybit_spot_verify_keys(BybitClient& client);
boost::asio::awaitable<std::string> venue_spot_verify_keys(VenueClient& client, SpotPairCache& pairs,
                                                           GuardedText& htx_account_id);

}  // namespace dudovevo
