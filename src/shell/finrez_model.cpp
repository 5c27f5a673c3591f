/*
 * Turns profit summaries and connection settings into the ready-made strings and choices a results
 * block shows. Most functions depend only on their arguments plus the venue registry. The reset,
 * undo, hide and fold functions edit state the caller passes in, and the reset start and its saved
 * predecessor have to change as a pair.
 */
#include "shell/finrez_model.hpp"

#include <algorithm>
#include <cmath>

#include "core/date_time.hpp"
#include "core/venue_id.hpp"
#include "pnl/trade_text.hpp"
#include "venues/dispatch/spot_quote_coins.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {

std::string venue_badge_text(std::string_view venue_id) {
    const VenueInfo* info = find_venue(venue_id);
    if (info == nullptr) return "?";
    return std::string(info->code) + " " + std::string(info->kind);
}

std::string finrez_since_text(std::int64_t start_ms, std::int64_t offset_hours) {
    // "dd.mm.yy hh:mm" without the year.
    const std::string stamp = format_local_datetime(start_ms, offset_hours);
    // The pieces are cut by position, so the stamp must keep its fixed width: "05.03.24 14:07"
    // gives "05.03" from 0 and "14:07" from 9. A stamp shorter than 9 characters would make substr
    // throw.
    return "с " + stamp.substr(0, 5) + " " + stamp.substr(9, 5);
}

FinrezBody finrez_body(std::string_view venue_id, bool connected) {
    if (venue_has_trading(venue_id)) return connected ? FinrezBody::Table : FinrezBody::NeedsKeys;
    // Reached only for venues without trading support; Vornex still gets its table here whatever
    // `connected` says.
    return venue_id == stored_id(VenueId::Vornex) ? FinrezBody::Table : FinrezBody::NotSupported;
}

std::string finrez_coin_label(std::string_view venue_id) {
    const VenueInfo* info = find_venue(venue_id);
    // An id the registry does not know takes the futures answer.
    if (info == nullptr || info->kind != "S") return "USDT";
    std::string label;
    for (const std::string_view coin : spot_quote_coins(info->venue)) {
        if (!label.empty()) label += '+';
        label += coin;
    }
    return label;
}

FinrezRowTexts finrez_row_texts(const FinrezSummary& summary, std::string coin) {
    FinrezRowTexts row;
    row.coin = std::move(coin);
    const double result = summary.pnl - summary.fees;
    // The condition groups as (trades >= 500 || truncated), so either one alone adds the plus.
    const std::string suffix = summary.trades >= 500 || summary.truncated ? "+" : "";
    // With pnl 12.5 and fees 0.75 this reads " 11.75 ", or " 11.75+ " from 500 trades on.
    row.badge = " " + fixed_text(result, 2) + suffix + " ";
    // Decided on the unrounded result, so -0.001 is a loss even though two decimals hide it;
    // exactly zero counts as profit.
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
    // Keeps the start the user was looking at, which need not equal the old reset_ms. There is one
    // level of undo: a second reset overwrites it.
    settings.prev_reset_ms = shown_start_ms;
    settings.reset_ms = now_ms;
}

bool finrez_can_undo(const FinrezSettings& settings) { return settings.prev_reset_ms > 0; }

// Check finrez_can_undo first: with nothing saved this would set reset_ms to 0. Clearing the saved
// start makes the undo usable once per reset.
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
