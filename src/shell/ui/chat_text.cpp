#include "shell/ui/chat_text.hpp"

#include <cfloat>

#include "shell/ui/settings_widgets.hpp"
#include "shell/ui/ui_fonts.hpp"

namespace dudovevo {
namespace {

// The loaded font nearest in size, scaled by the draw list to the exact size.
ImFont* font_for(float size) {
    if (size >= kBodyTextSize) return ui_font(UiFont::Body);
    if (size >= kLabelTextSize) return ui_font(UiFont::Label);
    return ui_font(UiFont::Hint);
}

}  // namespace

ImVec2 chat_text_size(std::string_view text, float size, float wrap) {
    const char* begin = text.data();
    return font_for(size)->CalcTextSizeA(size, FLT_MAX, wrap, begin, begin + text.size());
}

void chat_text(std::string_view text, float size, Rgba colour, bool strong, float wrap) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImVec2 extent = chat_text_size(text, size, wrap);
    if (strong) extent.x += 1.0f;
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    const char* begin = text.data();
    const char* end = begin + text.size();
    draw.AddText(font_for(size), size, at, im_colour(colour), begin, end, wrap);
    if (strong) draw.AddText(font_for(size), size, {at.x + 1.0f, at.y}, im_colour(colour), begin, end, wrap);
    ImGui::Dummy(extent);
}

}  // namespace dudovevo
