/*
 * Draws one framed block per saved connection: a header strip that folds the block, resets its
 * starting point or undoes that, and below it a table of figures or a line saying why there is
 * none. For each connection the header runs first and may alter the fold list and the settings in
 * `app`; the body then reads both. Figures come from `summaries` and are only formatted here.
 * Clicks that touch settings also raise `changed`, which is never lowered here, so one click
 * survives the blocks drawn after it; folding leaves it alone.
 */
#include "shell/ui/finrez_window.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "pnl/finrez_start.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/finrez_model.hpp"
#include "shell/ui/pnl_widgets.hpp"
#include "shell/ui/settings_widgets.hpp"

namespace dudovevo {
namespace {

// Fixed badge colours that do not follow the palette.
constexpr Rgba kProfitBadge{140, 224, 140, 255};
constexpr Rgba kLossBadge{232, 128, 128, 255};

bool is_folded(const DudovevoApp& app, std::uint32_t id) {
    return std::find(app.finrez_collapsed_ids.begin(), app.finrez_collapsed_ids.end(), id) !=
           app.finrez_collapsed_ids.end();
}

// Paints the strip first and the widgets over it, since a draw list paints in call order. `start`
// was worked out before this call, so after a reset or an undo the old starting time stays on
// screen until the next frame.
void finrez_header(DudovevoApp& app, const ConnectionProfile& connection, const FramePalette& palette,
                   std::int64_t start, std::int64_t now_ms, bool& changed) {
    const bool folded = is_folded(app, connection.id);
    // Pushed only to be measured: the frame height is the font size plus twice the vertical
    // padding, so a 16-point font gives 16 + 10 + 10 = 36. It is popped before any button is
    // drawn, and the button widths below use the style's own padding.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {8.0f, 5.0f});
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const float height = ImGui::GetFrameHeight() + 10.0f;
    ImGui::GetWindowDrawList()->AddRectFilled(top_left, {top_left.x + width, top_left.y + height},
                                              im_colour(palette.header), 3.0f, ImDrawFlags_RoundCornersTop);
    ImGui::SetCursorScreenPos({top_left.x + 8.0f, top_left.y + 5.0f});
    ImGui::PopStyleVar();

    if (ImGui::SmallButton(folded ? "v" : "^")) toggle_finrez_fold(app.finrez_collapsed_ids, connection.id);
    ImGui::SameLine();
    paint_colour_box(connection.color, false, 16.0f, palette);
    ImGui::SameLine();
    badge(venue_badge_text(connection.exchange), rgb(connection.color), UiFont::Hint);
    ImGui::SameLine();
    font_text(connection.name, palette.text, UiFont::Label);
    ImGui::SameLine();
    font_text(finrez_since_text(start, app.utc_offset_hours), palette.dimmed_text, UiFont::Hint);

    // Right to left: "отмена" rightmost, "Сбросить финрез" before it.
    FinrezSettings& settings = app.finrez_settings[connection.id];
    const ImGuiStyle& style = ImGui::GetStyle();
    const float undo_width = ImGui::CalcTextSize("отмена").x + style.FramePadding.x * 2;
    const float reset_width = ImGui::CalcTextSize("Сбросить финрез").x + style.FramePadding.x * 2;
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetCursorPosX() + width - 16.0f - undo_width -
                                                         reset_width - style.ItemSpacing.x -
                                                         (ImGui::GetCursorScreenPos().x - top_left.x)));
    // This absolute position settles where the pair starts. With a strip 600 wide, buttons 120 and
    // 60 wide and a spacing of 8 it is 600 - 8 - 60 - 120 - 8 = 404 from the left; the reset
    // button ends at 524, the undo button runs from 532 to 592, and 8 remain to the edge.
    ImGui::SetCursorScreenPos(
        {top_left.x + width - 8.0f - undo_width - reset_width - style.ItemSpacing.x, top_left.y + 5.0f});
    if (ImGui::SmallButton("Сбросить финрез")) {
        finrez_reset(settings, start, now_ms);
        changed = true;
    }
    item_hover("считать финрез с этого момента");
    ImGui::SameLine();
    // Asked after the reset button, so a reset clicked in this frame already counts.
    const bool can_undo = finrez_can_undo(settings);
    ImGui::BeginDisabled(!can_undo);
    if (ImGui::SmallButton("отмена")) {
        finrez_undo(settings);
        changed = true;
    }
    ImGui::EndDisabled();
    item_hover("вернуть предыдущую точку отсчёта");
    // Moves to the strip's lower edge whatever height the widgets took; the empty item makes the
    // surrounding group reach it, so a folded block is still framed around the full strip.
    ImGui::SetCursorScreenPos({top_left.x, top_left.y + height});
    ImGui::Dummy({width, 0.0f});
}

void finrez_balances_table(DudovevoApp& app, const ConnectionProfile& connection, const FramePalette& palette,
                           const std::map<std::uint32_t, FinrezSummary>& summaries, bool& changed) {
    // A connection without an entry is drawn from a default summary.
    const auto found = summaries.find(connection.id);
    const FinrezSummary summary = found == summaries.end() ? FinrezSummary{} : found->second;
    const std::string coin = finrez_coin_label(connection.exchange);
    // A copy taken before the clicks below: hiding a coin is stored in `app` at once, but the row
    // and the button under the table follow in the next frame.
    const FinrezSettings hidden = app.finrez_settings.count(connection.id) != 0
                                      ? app.finrez_settings.at(connection.id)
                                      : FinrezSettings{};
    ImGui::PushID("fin");
    ImGui::PushID(static_cast<int>(connection.id));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, {1.0f, 3.0f});
    constexpr int kColumns = 7;
    constexpr const char* kTitles[kColumns] = {"Монета",   "Финрез",        "Комиссия", "Средства",
                                               "Доступно", "Заблокировано", "Скрыть"};
    if (ImGui::BeginTable("##finrez_grid", kColumns, ImGuiTableFlags_SizingFixedFit)) {
        // At least 100 wide, wider for a title that needs it.
        for (const char* title : kTitles) {
            // The columns get no names, because the titles are drawn by hand as an ordinary first
            // row. A title 130 wide gives a column of 134, one 60 wide gives 100.
            ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed,
                                    std::max(100.0f, ImGui::CalcTextSize(title).x + 4.0f));
        }
        ImGui::TableNextRow();
        ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, im_colour(palette.header_tint));
        for (const char* title : kTitles) {
            ImGui::TableNextColumn();
            coloured_text(title, palette.dimmed_text);
        }
        // Until the figures are loaded, one line of text stands in for them in the first column.
        // Once they are, a hidden coin leaves just the title row.
        if (!summary.loaded) {
            ImGui::TableNextRow();
            ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, im_colour(palette.bg));
            ImGui::TableNextColumn();
            coloured_text(finrez_pending_text(connection.exchange, app.vornex_session_live->load()),
                          palette.dimmed_text);
        } else if (!finrez_coin_hidden(hidden, coin)) {
            const FinrezRowTexts row = finrez_row_texts(summary, coin);
            ImGui::TableNextRow();
            ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, im_colour(palette.bg));
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(row.coin.c_str());
            ImGui::TableNextColumn();
            badge(row.badge, row.profit ? kProfitBadge : kLossBadge, UiFont::Body);
            item_hover(row.badge_hover);
            // This order must match titles three to six, as the cells are filled by position.
            for (const std::string* figure : {&row.fees, &row.total, &row.available, &row.locked}) {
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(figure->c_str());
            }
            ImGui::TableNextColumn();
            if (ImGui::SmallButton("−")) {
                finrez_hide_coin(app.finrez_settings[connection.id], coin);
                changed = true;
            }
            item_hover("скрыть монету");
        }
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
    // Empties the whole list, so this connection's hidden coins come back together.
    if (!hidden.hidden.empty() && ImGui::SmallButton(show_hidden_label(hidden).c_str())) {
        app.finrez_settings[connection.id].hidden.clear();
        changed = true;
    }
    // Does not depend on `loaded`, so figures and an error can stand together.
    if (summary.error) font_text(*summary.error, palette.sells, UiFont::Hint);
    ImGui::PopID();
    ImGui::PopID();
}

void finrez_connection_block(DudovevoApp& app, const ConnectionProfile& connection,
                             const FramePalette& palette,
                             const std::map<std::uint32_t, FinrezSummary>& summaries, bool& changed) {
    const bool connected = app.trading.connection_clients.count(connection.id) != 0;
    // The group keeps the 8-point indent for each line inside it; without it the second line would
    // fall back to the window's left edge.
    ImGui::SetCursorPos({ImGui::GetCursorPosX() + 8.0f, ImGui::GetCursorPosY() + 8.0f});
    ImGui::BeginGroup();
    switch (finrez_body(connection.exchange, connected)) {
        case FinrezBody::Table: finrez_balances_table(app, connection, palette, summaries, changed); break;
        case FinrezBody::NeedsKeys:
            coloured_text("нужны API-ключи: Настройки → Подключения", palette.dimmed_text);
            break;
        case FinrezBody::NotSupported:
            coloured_text("для этой биржи финрез ещё не подключён", palette.dimmed_text);
            break;
    }
    ImGui::EndGroup();
    ImGui::Dummy({0.0f, 8.0f});
}

}  // namespace

void finrez_window(DudovevoApp& app, const FramePalette& palette,
                   const std::map<std::uint32_t, FinrezSummary>& summaries, std::int64_t now_ms,
                   bool& changed) {
    if (app.connections.empty()) {
        coloured_text("нет подключений", palette.dimmed_text);
        return;
    }
    // A copy: the body may not change the list, but the loop must not depend on that.
    const std::vector<ConnectionProfile> connections = app.connections;
    for (const ConnectionProfile& connection : connections) {
        ImGui::PushID(static_cast<int>(connection.id));
        const std::int64_t start = finrez_start_ms(app.finrez_settings, connection.id,
                                                   static_cast<int>(app.utc_offset_hours), now_ms);
        const ImVec2 top_left = ImGui::GetCursorScreenPos();
        const float width = ImGui::GetContentRegionAvail().x;
        ImGui::BeginGroup();
        finrez_header(app, connection, palette, start, now_ms, changed);
        // Asked again after the header, so a click on the fold button opens or closes the body in
        // this same frame, while the sign on the button changes in the next.
        if (!is_folded(app, connection.id))
            finrez_connection_block(app, connection, palette, summaries, changed);
        ImGui::EndGroup();
        // The group closed just above is now the last item, so its corner gives the block's
        // bottom, known only after the contents are laid out. Another item in between would be
        // measured instead.
        const ImVec2 bottom = ImGui::GetItemRectMax();
        ImGui::GetWindowDrawList()->AddRect(top_left, {top_left.x + width, bottom.y}, im_colour(palette.grid),
                                            3.0f);
        ImGui::Dummy({0.0f, 8.0f});
        ImGui::PopID();
    }
}

}  // namespace dudovevo
