#include "shell/ui/chat_text.hpp"

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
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

std::string box_text(const ImGuiInputTextState& state) {
    std::string out(static_cast<std::size_t>(state.CurLenW) * 4 + 1, '\0');
    const int n = ImTextStrToUtf8(out.data(), static_cast<int>(out.size()), state.TextW.Data,
                                  state.TextW.Data + state.CurLenW);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Puts `text` into the box's own buffer before this frame's keys reach it, the cursor at the end and
// the undo history (which speaks of the old text) dropped.
void load_box_text(ImGuiInputTextState& state, const std::string& text) {
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    const int chars = ImTextCountCharsFromUtf8(begin, end);
    state.TextW.resize(chars + 1);
    ImTextStrFromUtf8(state.TextW.Data, state.TextW.Size, begin, end);
    state.TextW[chars] = 0;
    state.CurLenW = chars;
    state.CurLenA = static_cast<int>(text.size());
    state.TextA.resize(static_cast<int>(text.size()) + 1);
    std::copy(begin, end + 1, state.TextA.Data);
    state.TextAIsValid = true;
    state.Stb.cursor = state.Stb.select_start = state.Stb.select_end = chars;
    state.Stb.undostate.undo_point = 0;
    state.Stb.undostate.undo_char_point = 0;
    state.Stb.undostate.redo_point = STB_TEXTEDIT_UNDOSTATECOUNT;
    state.Stb.undostate.redo_char_point = STB_TEXTEDIT_UNDOCHARCOUNT;
}

// Runs while the box is being edited, after this frame's keys went into its buffer.
int box_callback(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag != ImGuiInputTextFlags_CallbackAlways) return 0;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) && !ImGui::GetIO().KeyShift) {
        int end = data->BufTextLen;
        while (end > 0 && data->Buf[end - 1] == '\n') --end;
        if (end < data->BufTextLen) data->DeleteChars(end, data->BufTextLen - end);
        *static_cast<bool*>(data->UserData) = true;
    }
    return 0;
}

}  // namespace

bool chat_input_box(const char* label, std::string& text, ImVec2 size, std::string_view hint,
                    Rgba hint_colour) {
    const ImGuiID id = ImGui::GetID(label);
    // The box edits a copy of its own while active; at the end of each frame that copy equals the
    // text, unless someone else changed the text meanwhile.
    if (ImGuiInputTextState* state = ImGui::GetInputTextState(id);
        state != nullptr && ImGui::GetActiveID() == id) {
        if (box_text(*state) != text) load_box_text(*state, text);
    }
    bool enter = false;
    const ImVec2 box = ImGui::GetCursorScreenPos();
    ImGui::InputTextMultiline(label, &text, size, ImGuiInputTextFlags_CallbackAlways, box_callback, &enter);
    if (text.empty() && !hint.empty()) {
        const ImVec2 pad = ImGui::GetStyle().FramePadding;
        ImDrawList& draw = *ImGui::GetWindowDrawList();
        draw.PushClipRect(box, {box.x + size.x, box.y + size.y}, true);
        draw.AddText(ui_font(UiFont::Hint), kHintTextSize, {box.x + pad.x, box.y + pad.y},
                     im_colour(hint_colour), hint.data(), hint.data() + hint.size(), size.x - 2 * pad.x);
        draw.PopClipRect();
    }
    return enter;
}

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
