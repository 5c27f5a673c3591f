#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "core/result.hpp"
#include "sessions/binance_session.hpp"

namespace dudovevo {

// The query of one page of the futures income history; the type goes in as it is.
std::string binance_income_params(const std::string& income_type, std::int64_t start_ms);

// One page (up to 1000 rows) of the futures income history since `start_ms`: the reply body as it came,
// or the request's error text unchanged.
boost::asio::awaitable<Result<std::string>> fetch_binance_income(std::shared_ptr<BinanceClient> client,
                                                                 std::string income_type,
                                                                 std::int64_t start_ms);

}  // namespace dudovevo
