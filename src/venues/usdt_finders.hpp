#pragma once

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

namespace dudovevo {

// The USDT entry of a venue's balance list: the first element that passes, nullptr when none does or
// there is no list. Exact, case-sensitive text tests.

// An object whose "currency" is "USDT".
const boost::json::value* find_usdt_by_currency(const boost::json::array* list);
// An object whose "asset" is "USDT".
const boost::json::value* find_usdt_by_asset(const boost::json::array* list);
// A wallet row [type, currency, ...] of the type "margin" in "USTF0".
const boost::json::value* find_margin_ustf0(const boost::json::array* list);
// An object whose "ccy" is "USDT".
const boost::json::value* find_usdt_by_ccy(const boost::json::array* list);

}  // namespace dudovevo
