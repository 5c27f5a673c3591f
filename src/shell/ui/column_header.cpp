/*
 * Draws the strip above one ladder column and turns clicks in it into requests for the caller. A
 * HeaderRow carries the pen from widget to widget: each one places the cursor, submits its item,
 * then advances past that item's right edge. Buttons with a menu open a popup by name, and the
 * popup's body runs later in the same call for as long as it is open. The close button stands
 * outside this flow, at a fixed place on the right.
 */
#include "shell/ui/column_header.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

#include "ladder/column_header_model.hpp"
#include "ladder/symbol_search_filter.hpp"
#include "shell/frame_palette.hpp"
#include "shell/ui/column_popups.hpp"
#include "shell/ui/ladder_painter.hpp"
#include "shell/ui/settings_widgets.hpp"

namespace dudovevo {
namespace {

constexpr float kGap = 6.0f;
constexpr float kColourStrip = 3.0f;  // the connection's strip along the top of the header
constexpr float kCompressMinWidth = 48.0f;
constexpr float kVenuePickerMinWidth = 220.0f;
constexpr float kTickerPickerMinWidth = 280.0f;
constexpr float kTickerFieldWidth = 260.0f;
constexpr float kSymbolListMaxHeight = 340.0f;
constexpr std::size_t kSymbolListMaxLines = 500;
constexpr float kCustomFieldWidth = 46.0f;
constexpr ImU32 kBadgeText = IM_COL32(0, 0, 0, 255);
constexpr ImU32 kNoConnectionGrey = IM_COL32(160, 160, 160, 255);

// Asks about the last submitted item, so it has to follow its widget directly. The text goes
// through "%s" so that a percent sign in it is not read as a format.
void hover_text(const std::string& text, ImGuiHoveredFlags flags = 0) {
    if (ImGui::IsItemHovered(flags)) ImGui::SetTooltip("%s", text.c_str());
}

// Lays the header's widgets out left to right, each centred on the row's middle line.
class HeaderRow {
  public:
    HeaderRow(float left, float middle) : x_(left), middle_(middle) {}

    // A widget of height 20 on a middle line at 50 starts at 40. The height has to be the one the
    // widget will really have, so it depends on the font pushed at that moment.
    void place(float height) { ImGui::SetCursorScreenPos({x_, middle_ - height / 2}); }
    void place_frame() { place(ImGui::GetFrameHeight()); }
    void place_text() { place(ImGui::GetTextLineHeight()); }
    // After the widget's own item, before any popup of it takes over the last-item state.
    void advance() { x_ = ImGui::GetItemRectMax().x + kGap; }

  private:
    // Left edge of the next widget, in screen coordinates like the middle line.
    float x_;
    float middle_;
};

void venue_picker(LadderColumn& column, const ColumnHeaderInput& in, ColumnUiResult& result) {
    if (in.switched_on.empty()) {
        ImGui::TextUnformatted("нет подключённых бирж");
        return;
    }
    for (const ConnectionProfile& c : in.switched_on) {
        // Two connections may give the same line of text; the connection's id keeps their ImGui
        // ids apart.
        ImGui::PushID(static_cast<int>(c.id));
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(c.color[0], c.color[1], c.color[2], 255));
        if (ImGui::Selectable(venue_picker_line(c).c_str(), c.id == column.connection_id)) {
            result.new_connection_id = c.id;
        }
        ImGui::PopStyleColor();
        ImGui::PopID();
    }
}

void symbol_list(const LadderColumn& column, const InstrumentCatalog::List& catalogue,
                 const std::vector<const InstrumentInfo*>& matches, ColumnUiResult& result) {
    const std::size_t lines = std::min(matches.size(), kSymbolListMaxLines);
    const float line_height = ImGui::GetTextLineHeightWithSpacing();
    // An empty list still gets the height of one line, which leaves room for the message below.
    // With 17 px lines and 8 px padding, 3 matches want 67 px; long lists stop at the maximum
    // height and scroll.
    const float wanted = static_cast<float>(std::max<std::size_t>(lines, 1)) * line_height +
                         ImGui::GetStyle().WindowPadding.y * 2;
    ImGui::BeginChild("symbols", {kTickerFieldWidth, std::min(wanted, kSymbolListMaxHeight)}, false);
    if (catalogue.empty()) ImGui::TextUnformatted("symbol list not loaded yet");
    for (std::size_t i = 0; i < lines; ++i) {
        const InstrumentInfo& instrument = *matches[i];
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(instrument.symbol.c_str(), instrument.symbol == column.symbol)) {
            result.picked_instrument = instrument;
            // A Selectable closes a popup by itself only when it lies directly in the popup's
            // window. This one lies in a child window, so the popup is closed by hand.
            ImGui::CloseCurrentPopup();
        }
        ImGui::PopID();
    }
    ImGui::EndChild();
}

void ticker_picker(LadderColumn& column, const ColumnHeaderInput& in, ColumnUiResult& result) {
    static const InstrumentCatalog::List kNoRows;
    // Without a catalogue the picker works on an empty list. That list is static so that the
    // reference stays valid.
    const InstrumentCatalog::List& catalogue = in.catalogue != nullptr ? *in.catalogue : kNoRows;
    // The focus call acts on the next widget, so it stands before the input field. The flag is
    // cleared at once, as otherwise the field would take the keyboard again in each frame.
    if (column.focus_ticker_query) {
        ImGui::SetKeyboardFocusHere();
        column.focus_ticker_query = false;
    }
    ImGui::SetNextItemWidth(kTickerFieldWidth);
    const bool enter = ImGui::InputTextWithHint("##ticker_query", "тикер: BTC, ETH, DOGE...",
                                                &column.ticker_query, ImGuiInputTextFlags_EnterReturnsTrue);
    const auto matches =
        symbol_search_filter(catalogue, column.venue_id, search_query_of(column.ticker_query));
    // Enter takes the first match and skips the list, since the popup is closing. Without a match
    // the popup stays open and the list is drawn as usual.
    if (enter && !matches.empty()) {
        result.picked_instrument = *matches.front();
        ImGui::CloseCurrentPopup();
        return;
    }
    symbol_list(column, catalogue, matches, result);
}

void custom_compress_field(LadderColumn& column, ColumnUiResult& result) {
    ImGui::SetNextItemWidth(kCustomFieldWidth);
    if (ImGui::InputTextWithHint("##custom_compression", "своё", &column.custom_compression_text,
                                 ImGuiInputTextFlags_EnterReturnsTrue)) {
        const auto value = parse_custom_compression(column.custom_compression_text);
        // The field is emptied whether or not the text could be parsed; the popup closes only on a
        // valid value, so a wrong entry can be typed again.
        column.custom_compression_text.clear();
        if (value) {
            result.new_compression = *value;
            ImGui::CloseCurrentPopup();
        }
    }
    ImGui::SameLine();
    ImGui::TextUnformatted("x");
}

void compress_menu(LadderColumn& column, ColumnUiResult& result) {
    custom_compress_field(column, result);
    // Widens the vertical spacing for the separator alone; the presets below keep the header's own
    // spacing.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 6.0f});
    ImGui::Separator();
    ImGui::PopStyleVar();
    for (const std::uint32_t preset : kCompressionPresets) {
        const std::string label = std::to_string(preset) + "x";
        if (ImGui::Selectable(label.c_str(), preset == column.compression)) result.new_compression = preset;
    }
}

void connection_badge(LadderColumn& column, const ColumnHeaderInput& in, ColumnUiResult& result,
                      HeaderRow& row) {
    const ImU32 fill = in.connection != nullptr ? IM_COL32(in.connection->color[0], in.connection->color[1],
                                                           in.connection->color[2], 255)
                                                : kNoConnectionGrey;
    // ImGui builds the id from "###" onwards and shows only what comes before it. The button
    // therefore stays the same item when the connection, and with it the text, changes.
    const std::string badge =
        (in.connection != nullptr ? venue_badge(in.connection->exchange) : std::string("?")) + "###badge";
    ImGui::PushFont(ladder_font(11));
    // The same fill for all three states keeps the connection's colour under the pointer and while
    // pressed.
    ImGui::PushStyleColor(ImGuiCol_Button, fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, fill);
    ImGui::PushStyleColor(ImGuiCol_Text, kBadgeText);
    row.place(ImGui::GetTextLineHeight());
    const bool clicked = ImGui::SmallButton(badge.c_str());
    ImGui::PopStyleColor(4);
    ImGui::PopFont();
    // Tooltip, advance and popup all use the badge as the last item, so they come before anything
    // else is submitted; the popup takes its position from the badge too.
    hover_text(badge_hover_text(in.connection));
    if (clicked) ImGui::OpenPopup("venues");
    row.advance();
    popup_scope("venues", kVenuePickerMinWidth, [&] { venue_picker(column, in, result); });
}

void ticker_button(LadderColumn& column, const ColumnHeaderInput& in, ColumnUiResult& result,
                   HeaderRow& row) {
    ImGui::PushFont(ladder_font(14));
    row.place_frame();
    const std::string label = ticker_button_text(column.symbol) + "###ticker";
    const bool clicked = ImGui::Button(label.c_str());
    ImGui::PopFont();
    if (clicked) {
        // Each opening starts with an empty query; ticker_picker uses up the focus flag when it
        // first runs.
        column.ticker_query.clear();
        column.focus_ticker_query = true;
        ImGui::OpenPopup("ticker");
    }
    row.advance();
    popup_scope("ticker", kTickerPickerMinWidth, [&] { ticker_picker(column, in, result); });
}

void last_price(const LadderColumn& column, double price, const FramePalette& palette, HeaderRow& row) {
    ImGui::PushFont(ladder_font(15));
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(column.last_price_up ? palette.profit : palette.sells));
    row.place_text();
    ImGui::TextUnformatted(last_price_text(price, column.price_decimals).c_str());
    ImGui::PopStyleColor();
    ImGui::PopFont();
    row.advance();
}

void compress_button(LadderColumn& column, std::size_t index, ColumnUiResult& result, HeaderRow& row) {
    const std::string label = std::to_string(column.compression) + "x###compress" + std::to_string(index);
    // The last argument leaves the part from "###" out of the measurement: compression 10 in
    // column 2 gives "10x###compress2", measured as "10x". The minimum width keeps the button from
    // shrinking with short texts.
    const float natural =
        ImGui::CalcTextSize(label.c_str(), nullptr, true).x + ImGui::GetStyle().FramePadding.x * 2;
    row.place_frame();
    if (ImGui::Button(label.c_str(), {std::max(natural, kCompressMinWidth), 0}))
        ImGui::OpenPopup("compress_menu");
    hover_text(compression_hover_text(column.compression, column.tick));
    row.advance();
    popup_scope("compress_menu", 0, [&] { compress_menu(column, result); });
}

void centre_button(LadderColumn& column, HeaderRow& row) {
    row.place_frame();
    // The button has nothing to do while the column already follows the price. EndDisabled is
    // called in either case, because BeginDisabled opens a scope even when given false.
    ImGui::BeginDisabled(column.follow_price);
    if (ImGui::Button("центр")) {
        column.follow_price = true;
        column.top_price_key = 0;
    }
    ImGui::EndDisabled();
    // ImGui reports a disabled item as not hovered unless this flag is given, and the tooltip is
    // wanted then too.
    hover_text("следовать за ценой (Shift)", ImGuiHoveredFlags_AllowWhenDisabled);
    row.advance();
}

void live_dot(bool live, const FramePalette& palette, HeaderRow& row) {
    constexpr float kSide = 8.0f;
    row.place(kSide);
    // The circle is only paint on the draw list; the Dummy gives advance() an item to measure.
    ImGui::Dummy({kSide, kSide});
    const ImVec2 min = ImGui::GetItemRectMin();
    ImGui::GetWindowDrawList()->AddCircleFilled({min.x + kSide / 2, min.y + kSide / 2}, kSide / 2,
                                                im_colour(live ? palette.profit : palette.sells));
    row.advance();
}

void latency(const ColumnHeaderInput& in, const FramePalette& palette, HeaderRow& row) {
    ImGui::PushFont(ladder_font(11));
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(palette.dimmed_text));
    row.place_text();
    ImGui::TextUnformatted(latency_text(in.latency_ms).c_str());
    ImGui::PopStyleColor();
    ImGui::PopFont();
    hover_text(in.live ? "live" : "offline");
    row.advance();
}

void close_column_button(ColumnUiResult& result) {
    if (ImGui::SmallButton("x")) result.close_column = true;
    hover_text("закрыть колонку");
}

void column_header(LadderColumn& column, const FramePalette& palette, const ColumnHeaderInput& in,
                   ColumnUiResult& result, HeaderRow& row) {
    connection_badge(column, in, result, row);
    ticker_button(column, in, result, row);
    // Without a known trade price nothing is placed, and the widgets after it move left.
    if (in.last_trade_price) last_price(column, *in.last_trade_price, palette, row);
    compress_button(column, in.index, result, row);
    centre_button(column, row);
    live_dot(in.live, palette, row);
    latency(in, palette, row);
}

}  // namespace

void column_header_box(LadderColumn& column, const LadderRect& rect, const FramePalette& palette,
                       const ColumnHeaderInput& in, ColumnUiResult& result) {
    // Every column uses the same widget and popup names; the index in the id stack keeps them
    // apart.
    ImGui::PushID("colhdr");
    ImGui::PushID(static_cast<int>(in.index));
    ImGui::PushFont(ladder_font(13));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {kGap, 4.0f});
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {5.0f, 2.0f});

    // The row is centred in the part below the colour strip: a header from 0 to 32 has its middle
    // at 17.5.
    const float middle = (rect.y0 + kColourStrip + rect.y1) / 2;
    // The close button keeps its place at the right end; the rest of the row is cut off before it
    // in a narrow column rather than covering it.
    const float close_width = ImGui::CalcTextSize("x").x + ImGui::GetStyle().FramePadding.x * 2;
    const float close_x = rect.x1 - kGap - close_width;
    // With the column's right edge at 300 and a button 17 px wide, the button starts at 277 and
    // the row is cut at 271. ImGui also tests the mouse against this rectangle, so a hidden part
    // of the row takes no clicks. The max keeps the rectangle from turning inside out in a very
    // narrow column.
    ImGui::PushClipRect({rect.x0, rect.y0}, {std::max(rect.x0, close_x - kGap), rect.y1}, true);
    HeaderRow row(rect.x0 + kGap, middle);
    column_header(column, palette, in, result, row);
    ImGui::PopClipRect();

    ImGui::PushClipRect({rect.x0, rect.y0}, {rect.x1, rect.y1}, true);
    // A SmallButton has no vertical padding, so its height is that of a text line.
    ImGui::SetCursorScreenPos({close_x, middle - ImGui::GetTextLineHeight() / 2});
    close_column_button(result);
    ImGui::PopClipRect();

    ImGui::PopStyleVar(2);
    ImGui::PopFont();
    ImGui::PopID();
    ImGui::PopID();
}

}  // namespace dudovevo
