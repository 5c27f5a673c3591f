#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "market/order_row.hpp"
#include "market/position_row.hpp"

namespace dudovevo::bybit {

// The spot check reads the unified wallet.
inline constexpr std::string_view kWalletBalancePath = "/v5/account/wallet-balance";
inline constexpr std::string_view kWalletBalanceQuery = "accountType=UNIFIED";

// Linear USDT-settled open orders and positions, read page by page.
inline constexpr std::string_view kOpenOrdersPath = "/v5/order/realtime";
inline constexpr std::string_view kOpenOrdersQuery = "category=linear&settleCoin=USDT&limit=50";
inline constexpr std::string_view kPositionListPath = "/v5/position/list";
inline constexpr std::string_view kPositionListQuery = "category=linear&settleCoin=USDT&limit=200";
// Pages read at most per list; a longer list is shown cut.
inline constexpr int kMaxPages = 20;

// The query of a page: the first page's, then "&cursor={}" with the cursor as received.
std::string page_query(std::string_view first_query, std::string_view cursor);

// One page of a list reply: its rows and the cursor of the next page (empty on the last).
template <class Row>
struct Page {
    std::vector<Row> rows;
    std::string next_cursor;
};

// One element of the open-orders list; none for anything but a limit order.
std::optional<OrderRow> read_bybit_linear_open_order(const boost::json::value& element,
                                                     std::uint32_t connection_id);
// One element of the position list; none for a flat or unreadable size.
std::optional<PositionRow> read_bybit_position(const boost::json::value& element,
                                               std::uint32_t connection_id);

// The rows of a reply's result, in array order; "unexpected reply" when it holds no `list` array, so
// that a broken answer never empties the lists.
Result<Page<OrderRow>> read_open_order_page(const boost::json::value& result, std::uint32_t connection_id);
Result<Page<PositionRow>> read_position_page(const boost::json::value& result, std::uint32_t connection_id);

// The text of a linear position list: an open position with a non-zero index means hedge mode; with
// no position the mode cannot be seen.
std::string position_list_text(const boost::json::value& result);

}  // namespace dudovevo::bybit
