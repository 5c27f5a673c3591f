#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

#include "ladder/column_header_model.hpp"
#include "ladder/symbol_search_filter.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/frame_palette.hpp"
#include "shell/ui/column_header.hpp"
#include "shell/ui/column_popups.hpp"
#include "shell/ui/settings_widgets.hpp"

namespace dudovevo {
namespace {

constexpr float kColumnsMenuMinWidth = 240.0f;
constexpr float kSearchFieldWidth = 200.0f;
constexpr float kSearchListWidth = 260.0f;
constexpr float kSearchListMaxHeight = 340.0f;
constexpr std::size_t kSearchMaxLines = 50;
constexpr const char* kSearchListWindow = "##top_ticker_matches";

void columns_menu(DudovevoApp& app) {
    const ColumnsMenuState state = columns_menu_state(app.columns.size());
    ImGui::BeginDisabled(!state.can_add);
    if (ImGui::Selectable("Добавить колонку")) app.column_requests.add_column = true;
    ImGui::EndDisabled();
    ImGui::BeginDisabled(!state.can_close_others);
    if (ImGui::Selectable("Закрыть все, кроме первой")) app.column_requests.close_others = true;
    ImGui::EndDisabled();
    if (ImGui::Selectable("Центрировать все (Shift)")) {
        for (LadderColumn& column : app.columns) {
            column.follow_price = true;
            column.top_price_key = 0;
        }
    }
}

void pick(DudovevoApp& app, const TickerSearchMatch& match, std::string& query) {
    app.column_requests.ticker_pick = TickerPick{match.connection->id, *match.instrument};
    query.clear();
}

// The matches as a list under the field. It is a plain window rather than a popup, so that typing
// goes on in the field while the list is shown.
void search_list(DudovevoApp& app, const std::vector<TickerSearchMatch>& matches, std::string& query,
                 const ImVec2& at, const FramePalette& palette) {
    ImGui::SetNextWindowPos(at, ImGuiCond_Always);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, im_colour(palette.bg2));
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(palette.text));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    constexpr ImGuiWindowFlags kFlags =
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
        ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove;
    if (ImGui::Begin(kSearchListWindow, nullptr, kFlags)) {
        // Over the columns and the floating windows for as long as it is shown.
        ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
        const float line = ImGui::GetTextLineHeightWithSpacing();
        const float wanted = static_cast<float>(matches.size()) * line;
        ImGui::BeginChild("lines", {kSearchListWidth, std::min(wanted, kSearchListMaxHeight)}, false);
        for (std::size_t i = 0; i < matches.size(); ++i) {
            const TickerSearchMatch& m = matches[i];
            const auto& rgb = m.connection->color;
            ImGui::PushID(static_cast<int>(i));
            ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(rgb[0], rgb[1], rgb[2], 255));
            const bool clicked = ImGui::Selectable(ticker_search_line(m).c_str());
            ImGui::PopStyleColor();
            ImGui::PopID();
            if (clicked) {
                pick(app, m, query);
                break;
            }
        }
        ImGui::EndChild();
    }
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
}

}  // namespace

void add_column_menu(DudovevoApp& app) {
    if (ImGui::Button("+###columns_menu_button")) ImGui::OpenPopup("columns_menu");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("колонки");
    popup_scope("columns_menu", kColumnsMenuMinWidth, [&] { columns_menu(app); });
}

void top_bar_ticker_search(DudovevoApp& app, const FramePalette& palette) {
    std::string& query = app.top_ticker_query;
    ImGui::SetNextItemWidth(kSearchFieldWidth);
    const bool enter = ImGui::InputTextWithHint("##top_ticker_search", "тикер: BTC, ETH, DOGE...", &query,
                                                ImGuiInputTextFlags_EnterReturnsTrue);
    const bool typing = ImGui::IsItemActive();
    const ImVec2 below{ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y + 2.0f};
    if (query.empty()) return;

    const auto rows = app.instruments->snapshot();
    const auto matches =
        ticker_search_matches(app.connections, *rows, search_query_of(query), kSearchMaxLines);
    if (enter) {
        if (!matches.empty()) pick(app, matches.front(), query);
        return;
    }
    // Shown while the field has the keyboard or the list is under the mouse or was clicked; a click
    // anywhere else, or Escape, hides it and leaves the text for the next time. The field gives the
    // keyboard up in the very frame the mouse goes down on the list, so the hover has to count too.
    const ImGuiWindow* list = ImGui::FindWindowByName(kSearchListWindow);
    const auto is_list = [list](const ImGuiWindow* w) {
        return list != nullptr && w != nullptr && w->RootWindow == list;
    };
    const bool list_in_use =
        list != nullptr && list->WasActive && (is_list(GImGui->NavWindow) || is_list(GImGui->HoveredWindow));
    if (matches.empty() || (!typing && !list_in_use)) return;
    search_list(app, matches, query, below, palette);
}

}  // namespace dudovevo
