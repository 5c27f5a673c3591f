#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "venues/dispatch/close_position.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/key_check.hpp"
#include "venues/venue_session.hpp"

// The COIN-M arms of the generic client; quantities are whole contracts worth a fixed USD amount.
namespace dudovevo::binance {

inline constexpr std::string_view kCoinmPositionRiskPath = "/dapi/v1/positionRisk";

// $100 per contract on the BTCUSD symbols, $10 on every other.
double coinm_contract_value(std::string_view symbol);

// price × quantity ÷ contract value in whole contracts; below one the order is refused with
// "на COIN-M минимум 1 контракт = ${}".
Result<SignedCall> coinm_place_limit_call(const LimitOrder& order);
Result<SignedCall> coinm_set_leverage_call(std::string_view symbol, std::uint32_t leverage);
Result<SignedCall> coinm_cancel_order_call(std::string_view symbol, std::string_view order_id);

// The "orderId" while the order rests.
std::optional<std::string> coinm_read_place_reply(const boost::json::value& answer);

// The one-way row of the symbol: its "symbol" and a "positionSide" of "BOTH".
bool is_one_way_position_for(const boost::json::value& row, std::string_view symbol);
// The reduce-only market order that closes the position the venue reports; none for an amount of 0
// and "нет открытой позиции" without a one-way row for the symbol.
Result<std::optional<SignedCall>> coinm_close_call(const boost::json::value& position_risk,
                                                   std::string_view symbol);

boost::asio::awaitable<Result<std::optional<std::string>>> coinm_place_limit_order(VenueSession& session,
                                                                                   LimitOrder order);
// Reads the venue's position first, then closes exactly that.
boost::asio::awaitable<Result<void>> coinm_close_position(VenueSession& session, MarketClose close);
boost::asio::awaitable<Result<void>> coinm_set_leverage(VenueSession& session, std::string symbol,
                                                        std::uint32_t leverage);
boost::asio::awaitable<Result<void>> coinm_cancel_order(VenueSession& session, std::string symbol,
                                                        std::string order_id);

}  // namespace dudovevo::binance
