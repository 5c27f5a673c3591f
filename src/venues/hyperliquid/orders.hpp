#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "venues/hyperliquid/actions.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::hyperliquid {

// The tree an order builder hands to the action signer.
using OrderAction = HlActionValue;

// The perpetual's universe index and size decimals from the key check's list.
Result<HlCoin> hl_coin_index(const VenueSession& client, std::string_view coin);

// A limit price as the venue takes it: 5 significant figures, then at most 6 - size decimals
// decimals; 0 for a price that is not above 0.
std::string hl_price_text(double price, std::int32_t sz_decimals);
// A size rounded to the coin's size decimals.
std::string hl_size_text(double size, std::int32_t sz_decimals);

// {"type":"order","orders":[{a,b,p,s,r,t:{limit:{tif}}}],"grouping":"na"} in exactly that order,
// which the signature covers.
Result<OrderAction> hl_perp_order_action(const VenueSession& client, std::string_view coin, bool is_buy,
                                         double price, double size, bool reduce_only, std::string_view tif);

}  // namespace dudovevo::hyperliquid
