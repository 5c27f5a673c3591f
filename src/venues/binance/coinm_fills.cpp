/*
 * Collects the fills since a start time when trades have to be asked for symbol by symbol. The
 * income history is read first to learn which symbols were active. Each of them is then walked
 * over the time windows, with coinm_trades_call making the request and read_coinm_fills reading
 * the page. Contract counts become coins on the way, and commissions become USD.
 */
#include "venues/binance/coinm_fills.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "core/json.hpp"
#include "transport/url_escape.hpp"

namespace dudovevo::binance {

SignedCall coinm_income_call(std::int64_t start_ms) {
    return {"GET", "/dapi/v1/income", "startTime=" + std::to_string(start_ms) + "&limit=1000", ""};
}

std::vector<std::string> income_symbols(const boost::json::value& payload) {
    std::vector<std::string> symbols;
    if (!payload.is_array()) return symbols;
    for (const boost::json::value& row : payload.get_array()) {
        std::string symbol = json_text(json_member(row, "symbol"));
        if (!symbol.empty()) symbols.push_back(std::move(symbol));
    }
    std::sort(symbols.begin(), symbols.end());
    // std::unique removes adjacent repeats only, so the sort must come first. A symbol left in
    // twice would be walked twice and its fills listed twice.
    symbols.erase(std::unique(symbols.begin(), symbols.end()), symbols.end());
    return symbols;
}

// The limit has to stay equal to kFillPageRows, which coinm_fills hands to the walk as the page
// size.
SignedCall coinm_trades_call(const std::string& symbol, TimeWindow window) {
    return {"GET", "/dapi/v1/userTrades",
            "symbol=" + escape_url_value(symbol) + "&startTime=" + std::to_string(window.start) +
                "&endTime=" + std::to_string(window.end) + "&limit=1000",
            ""};
}

FillPage read_coinm_fills(const boost::json::value& payload, const std::string& symbol) {
    const double face_usd = symbol.starts_with("BTCUSD") ? 100.0 : 10.0;
    return read_fill_rows(
        payload.is_array() ? &payload : nullptr, [&symbol, face_usd](const boost::json::value& row) {
            const FillFields f(row);
            const double price = f.n("price");
            // 3 contracts of a BTCUSD symbol at 60000 are 3 * 100 / 60000 = 0.005 coins; a price
            // of 0 gives a quantity of 0.
            const double qty = price > 0 ? std::abs(f.n("qty") * face_usd / price) : 0.0;
            // The commission is in coin.
            return std::optional<FillRow>(FillRow{symbol, f.time("time"), qty, price,
                                                  std::abs(f.n("commission")) * price, f.is("side", "BUY")});
        });
}

boost::asio::awaitable<Result<FillList>> coinm_fills(VenueSession& session, std::int64_t start_ms,
                                                     std::int64_t now_ms) {
    SignedCall income = coinm_income_call(start_ms);
    auto incomes = co_await session.signed_request(std::move(income.method), std::move(income.path),
                                                   std::move(income.query), std::move(income.body));
    if (!incomes) co_return incomes.error();
    FillList list;
    // A full income page may leave symbols unnamed.
    list.truncated = incomes->is_array() && incomes->get_array().size() >= kFillPageRows;
    SymbolWindowFills walk{income_symbols(*incomes), time_windows(start_ms, now_ms, kFillWindowMs),
                           coinm_trades_call,
                           [](const boost::json::value& payload, const VenueSession& /*session*/,
                              const std::string& symbol) { return read_coinm_fills(payload, symbol); },
                           kFillPageRows};
    // The flag is set before the list is moved into the walk, so it travels along with the fills.
    co_return co_await symbol_window_fills(session, std::move(walk), std::move(list));
}

}  // namespace dudovevo::binance
