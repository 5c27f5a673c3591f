/*
 * Prints a summary of recent closed trades from the web session's account. The fills of the last
 * 14 days and the instrument list are fetched one after the other, folded into trades, and written
 * out as a heading with at most 15 trade lines. A failed fetch does not end the run: its part
 * simply stays empty.
 */
#include "diagnostics/trades_mode.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "core/date_time.hpp"
#include "core/decimal_format.hpp"
#include "core/task.hpp"
#include "diagnostics/console_out.hpp"
#include "diagnostics/debug_forms.hpp"
#include "pnl/vornex_fold.hpp"
#include "sessions/vornex_requests.hpp"
#include "venues/vornex/account.hpp"
#include "venues/vornex/instruments.hpp"
#include "venues/vornex/web_access.hpp"

namespace dudovevo {

namespace {

namespace asio = boost::asio;

constexpr std::int64_t kHistoryMs = 1'209'600'000;  // 14 days
// Close times are shown at this fixed UTC offset, whatever the machine's own time zone.
constexpr std::int64_t kShownOffsetHours = 3;
constexpr std::size_t kShownTrades = 15;

}  // namespace

// Widths are minimums: a longer value is kept whole and pushes the rest of its line to the right.
std::string closed_trade_line(const ClosedTrade& t) {
    return format_local_datetime(t.close_ms, kShownOffsetHours) + " " + pad_right(t.symbol, 16) + " " +
           pad_right(t.is_long ? "Long" : "Short", 5) + " " + pad_left(format_trimmed_decimal(t.qty), 10) +
           " " + pad_left(plain_number(t.volume_usd, 2), 9) + "$ " +
           pad_left(format_trimmed_decimal(t.entry_price), 10) + " " +
           pad_left(format_trimmed_decimal(t.exit_price), 10) + " " +
           pad_left(plain_number(t.percent, 2), 6) + "% net " + pad_left(plain_number(t.net_pnl, 4), 8) +
           " fee " + plain_number(t.fee, 4) + " fills " + std::to_string(t.fills);
}

asio::awaitable<void> run_trades(std::shared_ptr<VornexWebClient> client,
                                 std::function<void(std::string)> print) {
    const std::int64_t since = now_ms() - kHistoryMs;
    auto reply = co_await vornex_my_trades(client, since);
    std::vector<VornexFill> fills;
    // A failed request and an unreadable body both leave `fills` empty, so the heading then says
    // "fills 0", the same as for an account without trades.
    if (reply) {
        if (auto parsed = vornex::parse_vornex_fills(reply->body)) fills = std::move(*parsed);
    }

    InstrumentCatalog::List instruments;
    auto listed = co_await vornex::fetch_instruments("USDT");
    if (listed) vornex::parse_instruments(*listed, instruments);

    const std::vector<ClosedTrade> trades = fold_vornex_fills(fills, instruments);
    std::string out =
        "fills " + std::to_string(fills.size()) + ", closed trades " + std::to_string(trades.size()) + "\n";
    // The cap applies to the lines only; the heading still gives the full count. The first 15 are
    // shown in the order the fold returns them.
    for (std::size_t i = 0; i < std::min(trades.size(), kShownTrades); ++i)
        out += closed_trade_line(trades[i]) + "\n";
    print(std::move(out));
}

int run_trades_mode(Runtime& rt, std::span<const std::string>) {
    // The cast gives null both when no web access is installed and when the installed one is of
    // another type.
    auto client = std::dynamic_pointer_cast<VornexWebClient>(installed_vornex_web_access());
    if (!client) return 0;  // start-up has said on standard error why there is no web session
    run_until_complete(rt, "trades", run_trades(std::move(client), print_out));
    return 0;
}

}  // namespace dudovevo
