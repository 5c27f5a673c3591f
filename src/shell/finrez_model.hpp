#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pnl/finrez_settings.hpp"
#include "pnl/finrez_summaries.hpp"

namespace dudovevo {

// "BN F": the venue's two-letter code and its kind; "?" for an id the registry does not know.
std::string venue_badge_text(std::string_view venue_id);

// "с {:02}.{:02} {:02}:{:02}": day, month, hours and minutes of the start in local time.
std::string finrez_since_text(std::int64_t start_ms, std::int64_t offset_hours);

// What a connection's block shows under its header.
enum class FinrezBody : std::uint8_t { Table, NeedsKeys, NotSupported };
FinrezBody finrez_body(std::string_view venue_id, bool connected);

// The coin the account's balance is counted in: the spot venues' quote coins, USDT for futures.
std::string finrez_coin_label(std::string_view venue_id);

// The one row of a loaded summary.
struct FinrezRowTexts {
    std::string coin;
    std::string badge;   // " {:.2}{} "
    bool profit = true;  // the badge in the profit colour, else the loss colour
    std::string badge_hover;
    std::string fees;
    std::string total;
    std::string available;
    std::string locked;
};
// The suffix "+" marks figures that may miss trades: 500 or more of them, or a truncated query.
FinrezRowTexts finrez_row_texts(const FinrezSummary& summary, std::string coin);

// The line of a summary not loaded yet: "нет сессии" only for a Vornex connection without a session.
std::string finrez_pending_text(std::string_view venue_id, bool vornex_session_ready);

// The header's buttons and the table's, changing the connection's settings; the caller sets the
// change flag.
void finrez_reset(FinrezSettings& settings, std::int64_t shown_start_ms, std::int64_t now_ms);
bool finrez_can_undo(const FinrezSettings& settings);
void finrez_undo(FinrezSettings& settings);
void finrez_hide_coin(FinrezSettings& settings, const std::string& coin);
bool finrez_coin_hidden(const FinrezSettings& settings, const std::string& coin);
std::string show_hidden_label(const FinrezSettings& settings);

// The fold button: removes every occurrence when folded, else appends the id.
void toggle_finrez_fold(std::vector<std::uint32_t>& collapsed, std::uint32_t id);

}  // namespace dudovevo
