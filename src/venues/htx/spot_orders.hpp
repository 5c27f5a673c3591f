#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "market/order_row.hpp"
#include "venues/dispatch/open_orders.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/key_check.hpp"
#include "venues/spot_pair_caches.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::htx {

// The spot orders of the account: JSON bodies compact with sorted keys; the cancel names its id in
// the path and sends an empty object.
SignedCall spot_place_call(std::string_view account_id, const LimitOrder& order);
SignedCall spot_market_sell_call(std::string_view account_id, std::string_view symbol,
                                 std::string_view quantity);
Result<SignedCall> spot_cancel_call(std::string_view order_id);
Result<SignedCall> spot_open_orders_call(std::string_view account_id);
// The open orders come one page of this many at a time.
inline constexpr std::size_t kSpotOpenOrdersPage = 500;

// The data is the id itself.
std::optional<std::string> read_spot_place_reply(const boost::json::value& payload);
std::optional<OrderRow> read_htx_open_order(const boost::json::value& row, std::uint32_t connection_id);
// The data array; cut when the page is full.
Result<OpenOrderList> read_spot_open_orders(const boost::json::value& payload, std::uint32_t connection_id);

// The spot account id: the cached one, else the first "spot" account of the account list, then
// cached; "HTX: нет спотового счёта" when the list has none.
boost::asio::awaitable<Result<std::string>> cached_spot_account_id(VenueSession& session,
                                                                   SpotPairCache& pairs);

boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order);
boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, SpotPairCache& pairs,
                                                      std::string symbol, std::string quantity_text);
boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, std::string symbol,
                                                       std::string order_id);
boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session, SpotPairCache& pairs,
                                                               std::uint32_t connection_id);

}  // namespace dudovevo::htx
