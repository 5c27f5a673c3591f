#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/array.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <string_view>

#include "core/result.hpp"
#include "venues/dispatch/open_orders.hpp"
#include "venues/key_check.hpp"
#include "venues/open_order_reading.hpp"
#include "venues/venue_caches.hpp"
#include "venues/venue_session.hpp"

// The resting-order requests of the futures venues of the generic client and the readers of their
// replies. Each reader keeps the venue's limit orders in reply order; a reply whose rows are not where
// the venue keeps them is an error, a null or empty list means no orders.

namespace dudovevo::okx {
OpenOrdersArm open_orders_arm();
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id);
}  // namespace dudovevo::okx

namespace dudovevo::bitget {
OpenOrdersArm open_orders_arm();
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id);
}  // namespace dudovevo::bitget

namespace dudovevo::gate {
OpenOrdersArm open_orders_arm();
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id);
}  // namespace dudovevo::gate

namespace dudovevo::mexc {
OpenOrdersArm open_orders_arm();
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id);
}  // namespace dudovevo::mexc

namespace dudovevo::kucoin {
OpenOrdersArm open_orders_arm();
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id);
}  // namespace dudovevo::kucoin

namespace dudovevo::bingx {
OpenOrdersArm open_orders_arm();
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id);
}  // namespace dudovevo::bingx

namespace dudovevo::htx {
OpenOrdersArm open_orders_arm();
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id);
}  // namespace dudovevo::htx

namespace dudovevo::blofin {
OpenOrdersArm open_orders_arm();
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id);
}  // namespace dudovevo::blofin

namespace dudovevo::xt {
OpenOrdersArm open_orders_arm();
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id);
}  // namespace dudovevo::xt

namespace dudovevo::bitunix {
OpenOrdersArm open_orders_arm();
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id);
}  // namespace dudovevo::bitunix

namespace dudovevo::whitebit {
OpenOrdersArm open_orders_arm();
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id);
}  // namespace dudovevo::whitebit

namespace dudovevo::kraken {
OpenOrdersArm open_orders_arm();
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id);
}  // namespace dudovevo::kraken

namespace dudovevo::cdc {
OpenOrdersArm open_orders_arm();
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id);
// A limit order of a perpetual ("…-PERP").
const boost::json::value* is_cdc_perp_limit_order(RowCursor& rows);
}  // namespace dudovevo::cdc

namespace dudovevo::orangex {
OpenOrdersArm open_orders_arm();
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id);
}  // namespace dudovevo::orangex

namespace dudovevo::weex {
OpenOrdersArm open_orders_arm();
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id);
}  // namespace dudovevo::weex

namespace dudovevo::binance {
// The COIN-M arm: contracts of 100 USD (BTCUSD…) or 10 USD turned into coins at the order's price.
OpenOrdersArm coinm_open_orders_arm();
Result<OpenOrderList> read_coinm_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                             std::uint32_t connection_id);
}  // namespace dudovevo::binance

namespace dudovevo::bitfinex {
// The perpetual arm: rows are arrays read by position.
OpenOrdersArm perp_open_orders_arm();
Result<OpenOrderList> read_perp_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                            std::uint32_t connection_id);
// A "LIMIT" order of a perpetual pair ("…F0:…").
const boost::json::value* is_bitfinex_perp_limit_order(RowCursor& rows);
}  // namespace dudovevo::bitfinex

namespace dudovevo::hyperliquid {
// The info request of the resting orders of the wallet, its letters lowered.
boost::json::value open_orders_request(std::string_view wallet);
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id);
// A perpetual coin: no "@" or "/" in it.
const boost::json::value* is_perp_coin_row(RowCursor& rows);
// The request(s) and their rows.
boost::asio::awaitable<Result<OpenOrderList>> futures_open_orders(VenueSession& session,
                                                                  std::uint32_t connection_id);
}  // namespace dudovevo::hyperliquid

namespace dudovevo::phemex {
// One symbol's orders; the symbol is typed, so it goes percent-encoded.
SignedCall open_orders_call(std::string_view symbol);
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id);
// The request(s) and their rows.
boost::asio::awaitable<Result<OpenOrderList>> futures_open_orders(VenueSession& session,
                                                                  std::uint32_t connection_id);
}  // namespace dudovevo::phemex

namespace dudovevo::grvt {
// The orders of the trading account in the pass phrase; its parser's text when it is no id.
Result<SignedCall> open_orders_call(std::string_view passphrase);
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id);
// The request(s) and their rows.
boost::asio::awaitable<Result<OpenOrderList>> futures_open_orders(VenueSession& session,
                                                                  std::uint32_t connection_id);
}  // namespace dudovevo::grvt
