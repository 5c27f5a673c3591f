#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dudovevo::vornex {

// A read of the web session: the path and the query text appended after the session's own.
struct AccountRead {
    std::string_view path;
    std::string query;
};

AccountRead open_orders_read();
AccountRead positions_read();
AccountRead available_balance_read();
AccountRead my_trades_read(std::int64_t start_ms);

}  // namespace dudovevo::vornex
