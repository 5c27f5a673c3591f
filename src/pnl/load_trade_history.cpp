/*
 * Builds the closed trades of one connection from its fills. load_trade_history fixes the end
 * moment, collects the fills through the arm for the client's kind, fetches the positions held now
 * and gives both to fold_closed_trades. Every arm returns the same shape, rows with a truncated
 * flag. A failed request ends the load with its error, while reaching a row or page cap only sets
 * the flag. The functions that build queries and read replies send nothing themselves.
 */
#include "pnl/load_trade_history.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "core/clock.hpp"
#include "core/date_time.hpp"
#include "core/json.hpp"
#include "pnl/binance_income.hpp"
#include "pnl/trade_fold.hpp"
#include "trading/account_fetch.hpp"
#include "trading/spot_account_fetch.hpp"
#include "transport/url_escape.hpp"
#include "venues/balance_steps.hpp"
#include "venues/dispatch/fills.hpp"
#include "venues/fill_steps.hpp"

namespace dudovevo {

namespace {

namespace json = boost::json;

constexpr std::string_view kUnexpectedReply = "unexpected reply";
// A userTrades window of this many rows may hold more.
constexpr std::size_t kBinanceTradeCap = 1000;
constexpr std::size_t kBinanceIncomeCap = 1000;

// Text that isn't JSON and JSON that isn't an array, such as an error object, give the same error.
Result<json::array> json_array_of(const std::string& body) {
    auto parsed = parse_json(body);
    if (!parsed || !parsed->is_array()) return Error{std::string(kUnexpectedReply)};
    return std::move(parsed->get_array());
}

// Rows stay in the order they were fetched, which for Binance and spot is symbol by symbol, so the
// list as a whole is not in time order. The flag says that some rows may be missing.
struct Fills {
    std::vector<FillRow> rows;
    bool truncated = false;
};

// Trades are requested per symbol, so the symbols are first gathered from the income rows.
// Commission is read as well as realised P&L because a symbol whose fills only opened a position
// may have no realised P&L row.
boost::asio::awaitable<Result<Fills>> binance_fills(std::shared_ptr<BinanceClient> client,
                                                    std::int64_t start_ms, std::int64_t now_ms) {
    Fills fills;
    std::vector<std::string> symbols;
    for (const char* type : {"REALIZED_PNL", "COMMISSION"}) {
        auto body = co_await fetch_binance_income(client, type, start_ms);
        if (!body) co_return body.error();
        // This returns names without a row count, so the body is parsed again below to see whether
        // the page was full.
        auto named = binance_income_symbols(*body);
        if (!named) co_return named.error();
        // A full income page may leave symbols unnamed.
        if (auto rows = json_array_of(*body); rows && rows->size() >= kBinanceIncomeCap)
            fills.truncated = true;
        symbols.insert(symbols.end(), named->begin(), named->end());
    }
    // The same symbol often appears under both types. Without this step its trades would be
    // requested twice and each fill counted twice; std::unique only drops neighbours, hence the
    // sort.
    std::sort(symbols.begin(), symbols.end());
    symbols.erase(std::unique(symbols.begin(), symbols.end()), symbols.end());
    // Each symbol is asked for in each window, one request at a time: 3 symbols over 4 windows
    // make 12 requests.
    const std::vector<TimeWindow> windows = time_windows(start_ms, now_ms, kTradeWindowMs);
    for (const std::string& symbol : symbols) {
        for (const TimeWindow window : windows) {
            std::string method = "GET";
            std::string path = "/fapi/v1/userTrades";
            std::string params = binance_trades_params(symbol, window.start, window.end);
            auto body = co_await binance_signed_request(*client, std::move(method), std::move(path),
                                                        std::move(params));
            if (!body) co_return body.error();
            auto rows = read_binance_trades(*body, symbol);
            if (!rows) co_return rows.error();
            // A full window is not split or asked again; its rows are kept and the load is marked.
            if (rows->size() >= kBinanceTradeCap) fills.truncated = true;
            fills.rows.insert(fills.rows.end(), rows->begin(), rows->end());
        }
    }
    co_return fills;
}

boost::asio::awaitable<Result<Fills>> bybit_fills(std::shared_ptr<BybitClient> client, std::int64_t start_ms,
                                                  std::int64_t now_ms) {
    Fills fills;
    const std::vector<TimeWindow> windows = time_windows(start_ms, now_ms, kTradeWindowMs);
    for (const TimeWindow window : windows) {
        // A cursor belongs to one window, so each window starts with an empty one.
        std::string cursor;
        for (int page = 1;; ++page) {
            std::string path = "/v5/execution/list";
            std::string query = bybit_executions_query(window.start, window.end, cursor);
            auto result = co_await bybit_signed_request(*client, std::move(path), std::move(query), false);
            if (!result) co_return result.error();
            BybitExecutionPage rows = read_bybit_executions(*result);
            fills.rows.insert(fills.rows.end(), rows.rows.begin(), rows.rows.end());
            cursor = std::move(rows.next_cursor);
            // Tested before the page cap, so a window that ends exactly on its last allowed page
            // is not marked as truncated. Reaching the cap leaves this window only, and the next
            // ones are still read.
            if (cursor.empty()) break;
            if (page == kBybitPagesPerWindow) {
                fills.truncated = true;
                break;
            }
        }
    }
    co_return fills;
}

// The fetch takes no start moment, so older fills are dropped here. This arm never sets the
// truncated flag.
boost::asio::awaitable<Result<Fills>> spot_fills(std::shared_ptr<SpotClient> spot, std::int64_t start_ms) {
    Fills fills;
    const auto symbols = spot->pairs.traded_symbols();
    for (const std::string& symbol : symbols) {
        auto rows = co_await fetch_spot_fills(spot, symbol);
        // A symbol left out would leave its trips wrong; the load says so instead.
        if (!rows) co_return rows.error();
        for (const SpotFill& fill : *rows) {
            // A time that isn't finite becomes 0, which puts the fill before any positive start
            // and drops it.
            const std::int64_t time = std::isfinite(fill.time) ? json_time_ms(json::value(fill.time)) : 0;
            if (time < start_ms) continue;
            // The fee is entered as 0 for spot fills.
            fills.rows.push_back(FillRow{symbol, time, fill.qty, fill.price, 0.0, fill.buy});
        }
    }
    co_return fills;
}

boost::asio::awaitable<Result<Fills>> venue_client_fills(std::shared_ptr<VenueClient> venue,
                                                         std::int64_t start_ms) {
    auto list = co_await venue_fills(*venue, start_ms);
    if (!list) co_return list.error();
    co_return Fills{std::move(list->rows), list->truncated};
}

// The client is held by reference, so it must outlive this coroutine. load_trade_history awaits it
// at once while holding its own copy.
boost::asio::awaitable<Result<Fills>> connection_fills(const ConnectionClient& client, std::int64_t start_ms,
                                                       std::int64_t now_ms) {
    switch (client.kind()) {
        case ConnectionClientKind::Binance:
            co_return co_await binance_fills(client.binance_client(), start_ms, now_ms);
        case ConnectionClientKind::Bybit:
            co_return co_await bybit_fills(client.bybit_client(), start_ms, now_ms);
        case ConnectionClientKind::Venue:
            co_return co_await venue_client_fills(client.venue_client(), start_ms);
        case ConnectionClientKind::Spot: co_return co_await spot_fills(client.spot(), start_ms);
    }
    co_return Fills{};
}

}  // namespace

// Rows with a missing, empty or non-text symbol are passed over, since income need not belong to a
// symbol. The names come back sorted and without duplicates, but binance_fills must repeat that
// after joining two lists.
Result<std::vector<std::string>> binance_income_symbols(const std::string& body) {
    auto rows = json_array_of(body);
    if (!rows) return rows.error();
    std::vector<std::string> symbols;
    for (const json::value& row : *rows) {
        const json::value* symbol = json_member(row, "symbol");
        if (symbol != nullptr && symbol->is_string() && !symbol->get_string().empty()) {
            symbols.emplace_back(symbol->get_string());
        }
    }
    std::sort(symbols.begin(), symbols.end());
    symbols.erase(std::unique(symbols.begin(), symbols.end()), symbols.end());
    return symbols;
}

// The limit here must stay equal to kBinanceTradeCap, or binance_fills would misjudge when a
// window is full.
std::string binance_trades_params(const std::string& symbol, std::int64_t window_start,
                                  std::int64_t window_end) {
    return "symbol=" + escape_url_value(symbol) + "&startTime=" + std::to_string(window_start) +
           "&endTime=" + std::to_string(window_end) + "&limit=1000";
}

Result<std::vector<FillRow>> read_binance_trades(const std::string& body, const std::string& symbol) {
    auto rows = json_array_of(body);
    if (!rows) return rows.error();
    std::vector<FillRow> fills;
    for (const json::value& row : *rows) {
        // The symbol is the one asked for, not read from the row. The commission loses its sign,
        // while read_bybit_executions keeps the sign of its fee.
        fills.push_back(FillRow{symbol, json_time_ms(json_member(row, "time")), text_figure(&row, "qty"),
                                text_figure(&row, "price"), std::abs(text_figure(&row, "commission")),
                                member_is(&row, "side", "BUY")});
    }
    return fills;
}

// The window stays the same on every page of it; only the cursor changes, and the first page has
// none.
std::string bybit_executions_query(std::int64_t window_start, std::int64_t window_end,
                                   const std::string& cursor) {
    std::string query = "category=linear&startTime=" + std::to_string(window_start) +
                        "&endTime=" + std::to_string(window_end) + "&limit=100";
    // The venue's cursor goes back as it came.
    if (!cursor.empty()) query += "&cursor=" + cursor;
    return query;
}

// A page may come back without rows and still carry a cursor, because other execution types are
// filtered out. The caller therefore goes on by the cursor, not by the row count. A result without
// a list or cursor gives an empty page, which ends the window.
BybitExecutionPage read_bybit_executions(const json::value& result) {
    BybitExecutionPage page;
    const json::value* list = json_member(result, "list");
    if (list != nullptr && list->is_array()) {
        for (const json::value& row : list->get_array()) {
            // Funding and other executions that are not trades would otherwise be folded as fills.
            if (!member_is(&row, "execType", "Trade")) continue;
            const json::value* symbol = json_member(row, "symbol");
            page.rows.push_back(
                FillRow{symbol != nullptr && symbol->is_string() ? std::string(symbol->get_string()) : "",
                        json_time_ms(json_member(row, "execTime")), text_figure(&row, "execQty"),
                        text_figure(&row, "execPrice"), text_figure(&row, "execFee"),
                        member_is(&row, "side", "Buy")});
        }
    }
    const json::value* next = json_member(result, "nextPageCursor");
    if (next != nullptr && next->is_string()) page.next_cursor = next->get_string();
    return page;
}

boost::asio::awaitable<Result<TradeLoad>> load_trade_history(ConnectionClient client,
                                                             std::uint32_t connection_id,
                                                             std::int64_t start_ms) {
    // Taken once, so all symbols and windows end at the same moment however long the requests
    // take.
    const std::int64_t now = now_ms();
    auto fills = co_await connection_fills(client, start_ms, now);
    if (!fills) co_return fills.error();
    auto positions = co_await fetch_positions(client, connection_id);
    // Without the positions the opening of every trip is a guess; the load says so instead.
    if (!positions) co_return positions.error();
    std::map<std::string, double> held;
    // The sign carries the side: a long of 2 is held as 2, a short of 2 as -2.
    for (const PositionRow& row : positions->rows) held[row.symbol] = row.is_long ? row.size : -row.size;
    const bool spot = client.kind() == ConnectionClientKind::Spot;
    // Only the rows are moved out of the fills, so the flag can still be read after them.
    co_return TradeLoad{fold_closed_trades(std::move(fills->rows), held, spot, connection_id),
                        fills->truncated};
}

}  // namespace dudovevo
