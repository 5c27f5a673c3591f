#include "venues/vornex/account.hpp"

namespace dudovevo::vornex {

AccountRead open_orders_read() {
    return {"/capi/v1/futures/order/open_orders", "&type=LIMIT&limit=50&symbol_id="};
}

AccountRead positions_read() {
    return {"/capi/v1/futures/order/position", "&from_order_id=0&limit=100&firstReq=true"};
}

AccountRead available_balance_read() {
    return {"/capi/v1/futures/asset/available", "&token_ids=USDT&unit=USDT&business_type=USDT"};
}

AccountRead my_trades_read(std::int64_t start_ms) {
    return {"/bapi/v1/futures/order/my_trades",
            "&time_range=14d&type=LIMIT&limit=500&symbol_id=&business_type=USDT&account_id=&start_time=" +
                std::to_string(start_ms)};
}

}  // namespace dudovevo::vornex
