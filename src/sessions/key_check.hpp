#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <string>

#include "core/result.hpp"
#include "sessions/binance_session.hpp"
#include "sessions/bybit_session.hpp"
#include "sessions/venue_client.hpp"
#include "venues/key_check.hpp"
#include "venues/spot_pair_caches.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// A signed Binance request whose reply body is read as JSON; the parser's text when it is none.
boost::asio::awaitable<Result<boost::json::value>> binance_signed_json(BinanceClient& client,
                                                                       std::string method, std::string path,
                                                                       std::string params);

// The HTX spot account id: the cached one, else the first "spot" account of the list, then cached.
boost::asio::awaitable<Result<std::string>> htx_spot_account_id(VenueSession& session, SpotPairCache& cache);

// The pair lists of the spot venues that name their orders by the venue's own pair codes; a list
// that fails or comes out empty leaves the cache as it was.
boost::asio::awaitable<Result<void>> load_kraken_pairs(VenueSession& session, SpotPairCache& cache);
boost::asio::awaitable<Result<void>> load_hl_spot_pairs(VenueSession& session, SpotPairCache& cache);

// Contract sizes and quantity decimals from the venue's instrument list into the session's caches,
// entry by entry; the list's error text on failure, with the caches as they were.
boost::asio::awaitable<Result<void>> load_contract_specs(VenueSession& session);
// The Hyperliquid perpetual coins and the GRVT instruments, into the session's caches.
boost::asio::awaitable<Result<void>> load_hl_coins(VenueSession& session);
boost::asio::awaitable<Result<void>> load_grvt_instruments(VenueSession& session);

// The request side of the spot balance read: the venue's payload, or the error text of the request.
boost::asio::awaitable<Result<boost::json::value>> request_spot_balances(VenueSession& session,
                                                                         SpotPairCache& caches);

// The checks, each giving the one text for the log; none fails. A contract list that does not load is
// recorded in the client's caches as "{label}: список контрактов не загрузился: {error}" and the
// check goes on.
boost::asio::awaitable<std::string> venue_verify_keys(VenueClient& client);
boost::asio::awaitable<std::string> binance_verify_keys(BinanceClient& client);
boost::asio::awaitable<std::string> bybit_verify_keys(BybitClient& client);
boost::asio::awaitable<std::string> binance_spot_verify_keys(BinanceClient& client);
boost::asio::awaitable<std::string> bybit_spot_verify_keys(BybitClient& client);
boost::asio::awaitable<std::string> venue_spot_verify_keys(VenueClient& client, SpotPairCache& caches);

}  // namespace dudovevo
