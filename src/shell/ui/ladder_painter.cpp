#include "shell/ui/ladder_painter.hpp"

#define GL_SILENCE_DEPRECATION
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string_view>
#include <vector>

#include "shell/ui/ui_fonts.hpp"

namespace dudovevo {
namespace {

// Runs on the render thread between draw calls; the backend puts its own blend back on
// ImDrawCallback_ResetRenderState.
void premultiplied_blend(const ImDrawList*, const ImDrawCmd*) { glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); }

enum class Blend { Toolkit, Premultiplied };

class BlendSwitch {
  public:
    explicit BlendSwitch(ImDrawList& draw) : draw_(draw) {}

    void use(Blend b) {
        if (b == current_) return;
        draw_.AddCallback(b == Blend::Premultiplied ? premultiplied_blend : ImDrawCallback_ResetRenderState,
                          nullptr);
        current_ = b;
    }

  private:
    ImDrawList& draw_;
    Blend current_ = Blend::Toolkit;
};

ImVec2 v(float x, float y) { return {x, y}; }

void paint_text(ImDrawList& draw, const PaintCommand& c) {
    ImFont* font = ladder_font(c.font_size);
    const ImU32 colour = straight_colour(c.colour);
    const std::string_view text = c.text;
    int lines = 1;
    for (const char ch : text) lines += ch == '\n' ? 1 : 0;
    float y = c.y0 - static_cast<float>(lines) * c.font_size / 2;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const char* b = text.data() + start;
        const char* e = text.data() + end;
        float x = c.x0;
        if (c.anchor == TextAnchor::Centre) x -= font->CalcTextSizeA(c.font_size, FLT_MAX, 0, b, e).x / 2;
        draw.AddText(font, c.font_size, v(x, y), colour, b, e);
        y += c.font_size;
        start = end + 1;
    }
}

}  // namespace

ImFont* ladder_font(float font_size) {
    const UiFont fonts[] = {UiFont::Hint, UiFont::Label, UiFont::Body};
    const float sizes[] = {kHintTextSize, kLabelTextSize, kBodyTextSize};
    int best = 0;
    for (int i = 1; i < 3; ++i) {
        if (std::abs(sizes[i] - font_size) < std::abs(sizes[best] - font_size)) best = i;
    }
    return ui_font(fonts[best]);
}

TextMeasure ladder_text_measure() {
    return [](std::string_view text, float font_size) {
        return ladder_font(font_size)
            ->CalcTextSizeA(font_size, FLT_MAX, 0, text.data(), text.data() + text.size())
            .x;
    };
}

std::uint32_t straight_colour(std::uint32_t premultiplied) {
    const std::uint32_t a = premultiplied >> 24;
    if (a == 255 || a == 0) return premultiplied;
    std::uint32_t out = a << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t byte = (premultiplied >> shift) & 0xFF;
        out |= std::min<std::uint32_t>(255, (byte * 255 + a / 2) / a) << shift;
    }
    return out;
}

void paint_ladder(ImDrawList& draw, std::span<const PaintCommand> commands) {
    BlendSwitch blend(draw);
    std::vector<ImVec2> points;
    int clips = 0;
    for (const PaintCommand& c : commands) {
        switch (c.kind) {
            case PaintKind::FillRect:
                // An opaque fill blends the same either way, so it needs no switch of its own.
                if (c.colour >> 24 != 255) blend.use(Blend::Premultiplied);
                draw.AddRectFilled(v(c.x0, c.y0), v(c.x1, c.y1), c.colour);
                break;
            case PaintKind::Line:
                blend.use(Blend::Toolkit);
                draw.AddLine(v(c.x0, c.y0), v(c.x1, c.y1), straight_colour(c.colour), c.thickness);
                break;
            case PaintKind::Text:
                blend.use(Blend::Toolkit);
                paint_text(draw, c);
                break;
            case PaintKind::FillCircle:
                blend.use(Blend::Toolkit);
                draw.AddCircleFilled(v(c.x0, c.y0), c.radius, straight_colour(c.colour));
                break;
            case PaintKind::FillConvex:
                blend.use(Blend::Toolkit);
                points.clear();
                for (const LadderPoint& p : c.points) points.push_back(v(p.x, p.y));
                draw.AddConvexPolyFilled(points.data(), static_cast<int>(points.size()),
                                         straight_colour(c.colour));
                break;
            case PaintKind::PushClip:
                draw.PushClipRect(v(c.x0, c.y0), v(c.x1, c.y1), true);
                ++clips;
                break;
            case PaintKind::PopClip:
                // A stray pop would take the caller's own clip rectangle.
                if (clips > 0) {
                    draw.PopClipRect();
                    --clips;
                }
                break;
        }
    }
    for (; clips > 0; --clips) draw.PopClipRect();
    blend.use(Blend::Toolkit);
}

}  // namespace dudovevo
