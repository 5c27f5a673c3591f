/*
 * Runs the actions bound to the frame's keys against the application state. Each id goes either to
 * the column under the mouse or to the whole application, depending on whether it is in the column
 * action list. Column actions place, cancel or close orders, change the price compression and
 * order size, or move a ticker through the clipboard. Application actions toggle windows and work
 * over all columns or orders. Problems found here end in a log line, and the remaining actions of
 * the frame still run.
 */
#include "shell/hotkey_dispatch.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>

#include "core/decimal_format.hpp"
#include "core/text.hpp"
#include "ladder/hotkey_actions.hpp"
#include "shell/column_orders.hpp"
#include "shell/dudovevo_app.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {
namespace {

// The actions that work on the column under the mouse.
constexpr std::array<std::string_view, 26> kColumnActions = {
    "buy_market",    "sell_market", "buy_bid",          "buy_before_bid",  "sell_ask",      "sell_before_ask",
    "close_pos",     "col_cancel",  "col_cancel_sells", "col_cancel_buys", "compress_10",   "compress_100",
    "compress_1000", "expand_10",   "expand_100",       "expand_1000",     "compress_next", "compress_all",
    "size_1",        "size_2",      "size_3",           "size_4",          "size_5",        "copy_ticker",
    "paste_ticker",  "reverse",
};

// This list decides the routing in run_hotkey_action. A new branch in run_column_action is
// unreachable from there until its id is also added to kColumnActions, whose declared size must
// grow with it.
bool needs_column(std::string_view id) {
    return std::find(kColumnActions.begin(), kColumnActions.end(), id) != kColumnActions.end();
}

std::string upper_ascii(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters: pasted text may hold non-ASCII bytes, and passing a
    // negative char to toupper is undefined.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string without_separators(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != '-' && c != '_' && c != '/') out += c;
    }
    return out;
}

// Steps to the first value above the current one and wraps to 1 after the last: 1 gives 2, 7 gives
// 10, and 100 or more gives 1.
std::uint32_t next_compression(std::uint32_t v) {
    for (std::uint32_t step : {2u, 5u, 10u, 20u, 50u, 100u}) {
        if (v < step) return step;
    }
    return 1;
}

// The preset number after "size_": a leading "+" is accepted, anything else unreadable counts as 1.
std::size_t size_preset(std::string_view id) {
    std::string_view digits = id.substr(id.find('_') + 1);
    // std::from_chars does not accept a leading plus, so it is removed by hand.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    long n = 1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Requiring the parse to reach the end rejects partly numeric text: "size_3x" counts as 1, not
    // 3. A number too large for long also lands here.
    if (error != std::errc() || end != digits.data() + digits.size()) n = 1;
    // The clamp keeps the result a valid one-based index into the five presets, so "size_9" means
    // the fifth.
    return static_cast<std::size_t>(std::clamp<long>(n, 1, 5));
}

void set_size_preset(LadderColumn& column, std::string_view id) {
    constexpr std::array<std::string_view, 5> kPresets = {"10", "25", "50", "100", "250"};
    column.size_in_usd = true;
    // Presets count from 1 and the array from 0: "size_3" picks index 2, which is "50".
    column.size_text = std::string(kPresets[size_preset(id) - 1]);
}

void paste_ticker(DudovevoApp& app, LadderColumn& column) {
    if (!app.hotkeys.pasted_text) return;
    // Taking the text and then resetting the optional uses up the paste, found or not. The move
    // alone would leave the optional engaged with a moved-from string, and a later paste action
    // would run on it.
    const std::string pasted = std::move(*app.hotkeys.pasted_text);
    app.hotkeys.pasted_text.reset();
    const std::string wanted = upper_ascii(trim_white_space(pasted));
    const std::string wanted_bare = without_separators(wanted);
    const auto catalogue = app.instruments->snapshot();
    for (const InstrumentInfo& row : *catalogue) {
        if (row.venue_id != column.venue_id) continue;
        const std::string symbol = upper_ascii(row.symbol);
        // The first row of the column's venue that matches in any of three ways wins, so catalogue
        // order decides when a bare base fits several rows. The separator-free comparison lets
        // "btc-usdt" find "BTC_USDT".
        if (symbol == wanted || upper_ascii(row.base) == wanted ||
            without_separators(symbol) == wanted_bare) {
            apply_instrument(column, row);
            return;
        }
    }
    log_line(app, "тикер «" + wanted + "» не найден на бирже колонки");
}

bool is_book_price_action(std::string_view id) {
    return id == "buy_market" || id == "sell_market" || id == "buy_bid" || id == "buy_before_bid" ||
           id == "sell_ask" || id == "sell_before_ask";
}

// Cancels every order of the list copy that `keep` picks.
template <class Pick>
void cancel_orders_where(DudovevoApp& app, Pick keep) {
    // Walking a copy keeps the loop valid if cancelling changes the shared list, and lets each
    // picked row be moved into the call.
    for (OrderRow& row : app.orders->copy()) {
        if (keep(row)) cancel_order_row(app, std::move(row));
    }
}

// Two columns on one connection and symbol close once.
void close_all_columns(DudovevoApp& app) {
    std::set<std::pair<std::uint32_t, std::string>> seen;
    for (std::size_t i = 0; i < app.columns.size(); ++i) {
        const LadderColumn& column = app.columns[i];
        // The position belongs to the connection and symbol, not to the column, so a second close
        // for the same pair could send a second closing order. Columns without a symbol are
        // skipped.
        if (!seen.emplace(column.connection_id, column.symbol).second || column.symbol.empty()) continue;
        close_column_position(app, i);
    }
}

// A counter order for twice the position, at the market price of the side that closes it; the
// column's own order size is put back afterwards.
void reverse_position(DudovevoApp& app, std::size_t index) {
    LadderColumn& column = app.columns[index];
    const VenueInfo* venue = find_venue(column.venue_id);
    // Spot venues are refused because selling twice the holding cannot turn it into a short.
    if (!venue_has_trading(column.venue_id) || venue == nullptr || venue->kind == "S") {
        log_line(app, "разворот: только для фьючерсов на биржах с API-ключами");
        return;
    }
    const std::optional<PositionRow> position =
        app.positions->with_rows([&](const std::vector<PositionRow>& rows) -> std::optional<PositionRow> {
            for (const PositionRow& row : rows) {
                if (row.connection_id == column.connection_id && row.symbol == column.symbol) return row;
            }
            return std::nullopt;
        });
    if (!position) {
        log_line(app, column.symbol + ": нет позиции для разворота");
        return;
    }
    // The action id only selects which side's price to take; the order itself is placed below.
    // Without a price nothing has been changed yet, so returning here is enough.
    const auto price = action_price(column, position->is_long ? "sell_market" : "buy_market", app.log);
    if (!price) return;
    // Twice the size closes the position and opens an equal one the other way: a long of 3 sells 6
    // and ends as a short of 3 once filled. The size travels through the column's own fields, so
    // both must be set before place_column_order and restored after it.
    std::string kept_size = std::exchange(column.size_text, format_trimmed_decimal(position->size * 2));
    // The doubled figure is a position size, so the dollar mode has to be off while the order is
    // built.
    const bool kept_in_usd = std::exchange(column.size_in_usd, false);
    place_column_order(app, index, position->is_long ? "SELL_OPEN" : "BUY_OPEN", price->price);
    column.size_text = std::move(kept_size);
    column.size_in_usd = kept_in_usd;
}

void run_column_action(DudovevoApp& app, std::size_t index, std::string_view id,
                       const CopyToClipboard& copy_text) {
    LadderColumn& column = app.columns[index];
    if (is_book_price_action(id)) {
        // Pricing and side both come from action_price; when it yields nothing, no order is
        // placed.
        if (auto price = action_price(column, id, app.log))
            place_column_order(app, index, price->is_buy ? "BUY_OPEN" : "SELL_OPEN", price->price);
        return;
    }
    const auto of_column = [&](const OrderRow& row) {
        return row.connection_id == column.connection_id && row.symbol == column.symbol;
    };
    // Zero is treated as 1 so that the multiplying steps have something to scale: from 0,
    // compress_10 gives 10.
    const std::uint32_t c = column.compression == 0 ? 1 : column.compression;
    const auto compress = [&](std::uint32_t value) {
        set_column_compression(column, *app.instruments, value);
    };
    if (id == "close_pos") {
        close_column_position(app, index);
    } else if (id == "col_cancel") {
        cancel_orders_where(app, of_column);
    } else if (id == "col_cancel_sells") {
        cancel_orders_where(
            app, [&](const OrderRow& row) { return of_column(row) && row.side.starts_with("SELL"); });
    } else if (id == "col_cancel_buys") {
        // Takes whatever is not a sell, so together with col_cancel_sells it covers each order of
        // the column exactly once. The application-wide cancel_buys instead asks for a "BUY"
        // prefix.
        cancel_orders_where(
            app, [&](const OrderRow& row) { return of_column(row) && !row.side.starts_with("SELL"); });
    } else if (id == "reverse") {
        reverse_position(app, index);
    } else if (id == "compress_10") {
        compress(c * 10);
    } else if (id == "compress_100") {
        compress(c * 100);
    } else if (id == "compress_1000") {
        compress(c * 1000);
    } else if (id == "expand_10") {
        compress(c / 10);
    } else if (id == "expand_100") {
        compress(c / 100);
    } else if (id == "expand_1000") {
        compress(c / 1000);
    } else if (id == "compress_next") {
        compress(next_compression(column.compression));
    } else if (id == "compress_all") {
        // Read once before the loop, because the loop also sets this column and every column
        // should receive the same value.
        const std::uint32_t value = column.compression;
        for (LadderColumn& each : app.columns) set_column_compression(each, *app.instruments, value);
    } else if (id.starts_with("size_")) {
        set_size_preset(column, id);
    } else if (id == "copy_ticker") {
        copy_text(column.symbol);
        log_line(app, "тикер " + column.symbol + " скопирован");
    } else if (id == "paste_ticker") {
        paste_ticker(app, column);
    }
}

}  // namespace

void save_hotkey_bindings(DudovevoApp& app) {
    // The bindings in use are already changed by now, so a failed write costs only their
    // persistence.
    if (auto saved = save_hotkeys(app.hotkeys.hotkey_bindings); !saved)
        log_line(app, "hotkeys.json не сохранён: " + saved.error().text);
}

void run_hotkey_action(DudovevoApp& app, std::string_view id, const CopyToClipboard& copy_text) {
    if (needs_column(id)) {
        // The hovered index is checked against the current count, since a stored index can outlive
        // a removed column and would then read past the end.
        if (!app.hovered_column || *app.hovered_column >= app.columns.size()) {
            log_line(app, std::string(hotkey_title(id)) + ": наведи мышь на колонку");
            return;
        }
        run_column_action(app, *app.hovered_column, id, copy_text);
        return;
    }
    if (id == "center") {
        for (LadderColumn& column : app.columns) {
            column.follow_price = true;
            column.top_price_key = 0;
        }
    } else if (id == "hide_menu") {
        app.top_panel_hidden = !app.top_panel_hidden;
    } else if (id == "win_settings") {
        app.settings_open = !app.settings_open;
    } else if (id == "win_trades") {
        app.trades_open = !app.trades_open;
    } else if (id == "win_finrez") {
        app.finrez_open = !app.finrez_open;
        // Dropping the time of the last pass makes start_finrez_pass refresh at once when the
        // window opens, instead of waiting out the 20 s interval.
        app.finrez_refreshed_at.reset();
    } else if (id == "cancel_all" || id == "cancel_limits") {
        cancel_orders_where(app, [](const OrderRow&) { return true; });
    } else if (id == "cancel_buys") {
        cancel_orders_where(app, [](const OrderRow& row) { return row.side.starts_with("BUY"); });
    } else if (id == "cancel_sells") {
        cancel_orders_where(app, [](const OrderRow& row) { return row.side.starts_with("SELL"); });
    } else if (id == "close_all") {
        close_all_columns(app);
    } else if (id == "equal_widths") {
        for (LadderColumn& column : app.columns) column.width_weight = 1.0f;
    }
}

void dispatch_hotkeys(DudovevoApp& app, const FrameInput& input, const CopyToClipboard& copy_text) {
    const HotkeyFrame frame = hotkey_frame(app.hotkeys, input);
    // Saving comes before the actions, so the file is written even if an action later in the frame
    // goes wrong.
    if (frame.bindings_changed) save_hotkey_bindings(app);
    for (std::string_view id : frame.actions) run_hotkey_action(app, id, copy_text);
}

}  // namespace dudovevo
