#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "market/book_state.hpp"

namespace dudovevo::market_arms {

// One arm per venue family; `venue_id` is already de-aliased and `now_ms` read once per message.
using Arm = std::optional<std::string> (*)(std::string_view venue_id, const boost::json::value& message,
                                           BookState& book, std::int64_t now_ms);

std::optional<std::string> okx(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> bitget(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> blofin(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> gate(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> htx(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> kucoin(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> mexc(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> bingx(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> bitunix(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> xt(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> lbank(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> weex(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> phemex(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> apex(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> grvt(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> orangex(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> lighter(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> hyperliquid(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> kraken_spot(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> kraken_perp(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> bitfinex(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> whitebit(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> cdc(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> upbit(std::string_view, const boost::json::value&, BookState&, std::int64_t);
std::optional<std::string> bithumb(std::string_view, const boost::json::value&, BookState&, std::int64_t);

}  // namespace dudovevo::market_arms

namespace dudovevo::market_arms {

// The end of every trade arm. A trade whose price or size is not a positive finite number is no trade:
// it neither moves the latency nor reaches the book. `time_ms` is the venue's stamp; without one the
// trade takes the receive time and the latency stays as it was.
void take_trade(BookState& book, std::optional<std::int64_t> time_ms, std::int64_t now_ms, double price,
                double size, bool is_buy);

}  // namespace dudovevo::market_arms
