#include "shell/hotkey_dispatch.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>

#include "core/text.hpp"
#include "ladder/hotkey_actions.hpp"
#include "shell/dudovevo_app.hpp"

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

bool needs_column(std::string_view id) {
    return std::find(kColumnActions.begin(), kColumnActions.end(), id) != kColumnActions.end();
}

std::string upper_ascii(std::string_view text) {
    std::string out(text);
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

std::uint32_t next_compression(std::uint32_t v) {
    for (std::uint32_t step : {2u, 5u, 10u, 20u, 50u, 100u}) {
        if (v < step) return step;
    }
    return 1;
}

// The preset number after "size_": a leading "+" is accepted, anything else unreadable counts as 1.
std::size_t size_preset(std::string_view id) {
    std::string_view digits = id.substr(id.find('_') + 1);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    long n = 1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error != std::errc() || end != digits.data() + digits.size()) n = 1;
    return static_cast<std::size_t>(std::clamp<long>(n, 1, 5));
}

void set_size_preset(LadderColumn& column, std::string_view id) {
    constexpr std::array<std::string_view, 5> kPresets = {"10", "25", "50", "100", "250"};
    column.size_in_usd = true;
    column.size_text = std::string(kPresets[size_preset(id) - 1]);
}

void paste_ticker(DudovevoApp& app, LadderColumn& column) {
    if (!app.hotkeys.pasted_text) return;
    const std::string pasted = std::move(*app.hotkeys.pasted_text);
    app.hotkeys.pasted_text.reset();
    const std::string wanted = upper_ascii(trim_white_space(pasted));
    const std::string wanted_bare = without_separators(wanted);
    const auto catalogue = app.instruments->snapshot();
    for (const InstrumentInfo& row : *catalogue) {
        if (row.venue_id != column.venue_id) continue;
        const std::string symbol = upper_ascii(row.symbol);
        if (symbol == wanted || upper_ascii(row.base) == wanted ||
            without_separators(symbol) == wanted_bare) {
            apply_instrument(column, row);
            return;
        }
    }
    log_line(app, "тикер «" + wanted + "» не найден на бирже колонки");
}

void run_column_action(DudovevoApp& app, std::size_t index, std::string_view id,
                       const CopyToClipboard& copy_text) {
    LadderColumn& column = app.columns[index];
    const std::uint32_t c = column.compression == 0 ? 1 : column.compression;
    const auto compress = [&](std::uint32_t value) {
        set_column_compression(column, *app.instruments, value);
    };
    if (id == "compress_10") {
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
    if (auto saved = save_hotkeys(app.hotkeys.hotkey_bindings); !saved)
        log_line(app, "hotkeys.json не сохранён: " + saved.error().text);
}

void run_hotkey_action(DudovevoApp& app, std::string_view id, const CopyToClipboard& copy_text) {
    if (needs_column(id)) {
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
        app.finrez_refreshed_at.reset();
    } else if (id == "equal_widths") {
        for (LadderColumn& column : app.columns) column.width_weight = 1.0f;
    }
}

void dispatch_hotkeys(DudovevoApp& app, const FrameInput& input, const CopyToClipboard& copy_text) {
    const HotkeyFrame frame = hotkey_frame(app.hotkeys, input);
    if (frame.bindings_changed) save_hotkey_bindings(app);
    for (std::string_view id : frame.actions) run_hotkey_action(app, id, copy_text);
}

}  // namespace dudovevo
