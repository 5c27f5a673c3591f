#include "shell/ui/ui_fonts.hpp"

#include <imgui.h>

#include "shell/ui/embedded_assets.hpp"

namespace dudovevo {
namespace {

// Pairs of first and last code point, zero-terminated; ImGui keeps the pointer until the atlas is built.
constexpr ImWchar kGlyphRanges[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1 (·, «, »)
    0x0400, 0x052F,  // Cyrillic
    0x2000, 0x206F,  // general punctuation (thin space, dashes, …)
    0x2100, 0x214F,  // letterlike symbols (№)
    0x2190, 0x21FF,  // arrows
    0x2200, 0x22FF,  // mathematical operators (− the minus sign)
    0x2500, 0x25FF,  // box drawing and geometric shapes (▲ ▼ ●)
    0x2600, 0x26FF,  // symbols (☾ ★)
    0,
};

}  // namespace

void load_ui_fonts(ImFontAtlas& atlas) {
    const auto data = embedded_ui_font();
    ImFontConfig config;
    // The bytes live in the binary for the whole run; the atlas must not free them.
    config.FontDataOwnedByAtlas = false;
    config.OversampleH = 2;
    config.OversampleV = 1;
    for (const float size : {kBodyTextSize, kLabelTextSize, kHintTextSize}) {
        // ImGui's signature takes non-const data but only reads it when the atlas does not own it.
        atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(data.data()), static_cast<int>(data.size()),
                                   size, &config, kGlyphRanges);
    }
}

ImFont* ui_font(UiFont which) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    const int index = static_cast<int>(which);
    return index < atlas.Fonts.Size ? atlas.Fonts[index] : ImGui::GetFont();
}

}  // namespace dudovevo
