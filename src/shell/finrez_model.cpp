#include "shell/finrez_model.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/venue_id.hpp"
#include "pnl/trade_text.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {
namespace {

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::string two_digits(std::int64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
    return buf;
}

}  // namespace

std::string venue_badge_text(std::string_view venue_id) {
    const VenueInfo* info = find_venue(venue_id);
    if (info == nullptr) return "?";
    return std::string(info->code) + " " + std::string(info->kind);
}

std::string finrez_since_text(std::int64_t start_ms, std::int64_t offset_hours) {
    const std::int64_t t = start_ms + offset_hours * 3'600'000;
    const std::int64_t days = floor_div(t, 86'400'000);
    // The civil date of the day number (proleptic Gregorian, years from 1 March).
    const std::int64_t z = days + 719'468;
    const std::int64_t era = floor_div(z, 146'097);
    const std::int64_t doe = z - era * 146'097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    std::int64_t seconds = floor_div(t, 1000) % 86'400;
    if (seconds < 0) seconds += 86'400;
    return "с " + two_digits(day) + "." + two_digits(month) + " " + two_digits(seconds / 3600) + ":" +
           two_digits(seconds % 3600 / 60);
}

FinrezBody finrez_body(std::string_view venue_id, bool connected) {
    if (venue_has_trading(venue_id)) return connected ? FinrezBody::Table : FinrezBody::NeedsKeys;
    return venue_id == stored_id(VenueId::Vornex) ? FinrezBody::Table : FinrezBody::NotSupported;
}

std::string finrez_coin_label(std::string_view venue_id) {
    const VenueInfo* info = find_venue(venue_id);
    if (info == nullptr || info->kind != "S") return "USDT";
    if (venue_id == "hl_spot") return "USDC";
    if (venue_id == "cdc_spot" || venue_id == "kraken_spot" || venue_id == "bitfinex_spot") return "USD+USDT";
    if (venue_id == "upbit_krw" || venue_id == "bithumb_krw") return "KRW";
    return "USDT";
}

FinrezRowTexts finrez_row_texts(const FinrezSummary& summary, std::string coin) {
    FinrezRowTexts row;
    row.coin = std::move(coin);
    const double result = summary.pnl - summary.fees;
    const std::string suffix = summary.trades >= 500 || summary.truncated ? "+" : "";
    row.badge = " " + fixed_text(result, 2) + suffix + " ";
    row.profit = result >= 0.0;  // false for not-a-number too
    row.badge_hover = "PnL " + fixed_text(summary.pnl, 4) + " − комиссия " + fixed_text(summary.fees, 4) +
                      ", сделок: " + std::to_string(summary.trades) + suffix;
    row.fees = four_decimals_trimmed(summary.fees);
    row.total = four_decimals_trimmed(summary.total);
    row.available = four_decimals_trimmed(summary.available);
    row.locked = four_decimals_trimmed(summary.locked);
    return row;
}

std::string finrez_pending_text(std::string_view venue_id, bool vornex_session_ready) {
    return venue_id == stored_id(VenueId::Vornex) && !vornex_session_ready ? "нет сессии" : "загрузка…";
}

void finrez_reset(FinrezSettings& settings, std::int64_t shown_start_ms, std::int64_t now_ms) {
    settings.prev_reset_ms = shown_start_ms;
    settings.reset_ms = now_ms;
}

bool finrez_can_undo(const FinrezSettings& settings) { return settings.prev_reset_ms > 0; }

void finrez_undo(FinrezSettings& settings) {
    settings.reset_ms = settings.prev_reset_ms;
    settings.prev_reset_ms = 0;
}

void finrez_hide_coin(FinrezSettings& settings, const std::string& coin) { settings.hidden.push_back(coin); }

bool finrez_coin_hidden(const FinrezSettings& settings, const std::string& coin) {
    return std::find(settings.hidden.begin(), settings.hidden.end(), coin) != settings.hidden.end();
}

std::string show_hidden_label(const FinrezSettings& settings) {
    return "показать скрытые (" + std::to_string(settings.hidden.size()) + ")";
}

void toggle_finrez_fold(std::vector<std::uint32_t>& collapsed, std::uint32_t id) {
    if (std::find(collapsed.begin(), collapsed.end(), id) != collapsed.end()) {
        std::erase(collapsed, id);
    } else {
        collapsed.push_back(id);
    }
}

}  // namespace dudovevo
