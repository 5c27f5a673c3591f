/*
 * Declares matching sets of four spot order operations for Binance and Bybit: place a limit order,
 * sell at market, cancel, and list open orders. Failures come back in the result, and nothing is
 * sent until the returned awaitable is awaited. Clients and the pair cache are taken by reference,
 * so they must outlive the coroutine.
 */
#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <string>

#include "core/result.hpp"
#include "sessions/binance_session.hpp"
#include "sessions/bybit_session.hpp"
#include "venues/dispatch/open_orders.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/spot_pair_caches.hpp"

namespace dudovevo {

// The spot orders of the Binance and Bybit spot clients, which sign through their own sessions. A
// placement notes its symbol first; parameters are taken by value, as the coroutines keep them.
boost::asio::awaitable<Result<SpotPlaced>> binance_spot_place_limit_order(BinanceClient& client,
                                                                          SpotPairCache& pairs,
                                                                          LimitOrder order);
// Gives success or an error only, with no order id or fill.
boost::asio::awaitable<Result<void>> binance_spot_market_sell(BinanceClient& client, std::string symbol,
                                                              std::string quantity_text);
// The order id is the venue's text and is passed with its symbol.
boost::asio::awaitable<Result<void>> binance_spot_cancel_order(BinanceClient& client, std::string symbol,
                                                               std::string order_id);
// The connection id is for the returned list, not for the venue.
boost::asio::awaitable<Result<OpenOrderList>> binance_spot_open_orders(BinanceClient& client,
                                                                       std::uint32_t connection_id);

// Like the Binance placement, this leaves the symbol noted even if the order fails.
boost::asio::awaitable<Result<SpotPlaced>> bybit_spot_place_limit_order(BybitClient& client,
                                                                        SpotPairCache& pairs,
                                                                        LimitOrder order);
// The quantity is text already written the way the venue should get it.
boost::asio::awaitable<Result<void>> bybit_spot_market_sell(BybitClient& client, std::string symbol,
                                                            std::string quantity_text);
boost::asio::awaitable<Result<void>> bybit_spot_cancel_order(BybitClient& client, std::string symbol,
                                                             std::string order_id);
// An error is distinct from an empty list, so a failed read need not be taken for no open orders.
boost::asio::awaitable<Result<OpenOrderList>> bybit_spot_open_orders(BybitClient& client,
                                                                     std::uint32_t connection_id);

}  // namespace dudovevo
