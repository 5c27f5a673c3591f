/*
 * Builds the query for one page of income rows and sends it as a signed GET, passing the reply or
 * the error through unread.
 */
#include "pnl/binance_income.hpp"

#include <utility>

namespace dudovevo {

std::string binance_income_params(const std::string& income_type, std::int64_t start_ms) {
    return "incomeType=" + income_type + "&startTime=" + std::to_string(start_ms) + "&limit=1000";
}

// The client is shared by value because the request gets only a reference and must find it alive
// until it ends.
boost::asio::awaitable<Result<std::string>> fetch_binance_income(std::shared_ptr<BinanceClient> client,
                                                                 std::string income_type,
                                                                 std::int64_t start_ms) {
    std::string params = binance_income_params(income_type, start_ms);
    Result<std::string> body =
        co_await binance_signed_request(*client, "GET", "/fapi/v1/income", std::move(params));
    co_return body;
}

}  // namespace dudovevo
