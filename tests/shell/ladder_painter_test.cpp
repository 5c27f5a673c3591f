#include "shell/ui/ladder_painter.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <vector>

#include "shell/ui/ui_fonts.hpp"

namespace dudovevo {
namespace {

// ImGui without a window or a renderer: enough for draw lists to fill.
class LadderPainterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = {800, 600};
        load_ui_fonts(*io.Fonts);
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        ImGui::NewFrame();
        draw_ = ImGui::GetBackgroundDrawList();
        start_vtx_ = draw_->VtxBuffer.Size;
    }
    void TearDown() override {
        ImGui::Render();
        ImGui::DestroyContext();
    }

    std::vector<ImDrawCallback> callbacks() const {
        std::vector<ImDrawCallback> out;
        for (const ImDrawCmd& cmd : draw_->CmdBuffer) {
            if (cmd.UserCallback != nullptr) out.push_back(cmd.UserCallback);
        }
        return out;
    }
    int vertices() const { return draw_->VtxBuffer.Size - start_vtx_; }

    ImDrawList* draw_ = nullptr;
    int start_vtx_ = 0;
};

PaintCommand fill(std::uint32_t colour) {
    PaintCommand c;
    c.kind = PaintKind::FillRect;
    c.x0 = 10, c.y0 = 10, c.x1 = 50, c.y1 = 27;
    c.colour = colour;
    return c;
}

PaintCommand text(std::string s, float x, float y, TextAnchor anchor, std::uint32_t colour = kLadderWhite) {
    PaintCommand c;
    c.kind = PaintKind::Text;
    c.x0 = x, c.y0 = y;
    c.font_size = 14;
    c.anchor = anchor;
    c.colour = colour;
    c.text = std::move(s);
    return c;
}

PaintCommand line(float thickness) {
    PaintCommand c;
    c.kind = PaintKind::Line;
    c.x0 = 100, c.y0 = 0, c.x1 = 100, c.y1 = 300;
    c.colour = ladder_rgba(40, 40, 40);
    c.thickness = thickness;
    return c;
}

TEST_F(LadderPainterTest, OpaqueFillsAndLinesNeedNoBlendSwitch) {
    const PaintCommand commands[] = {fill(kLadderBlack), line(1), fill(kOwnBuyRow)};
    paint_ladder(*draw_, commands);
    EXPECT_TRUE(callbacks().empty());
    // Two rectangles of four corners each, and the line's vertices.
    EXPECT_GT(vertices(), 8);
}

TEST_F(LadderPainterTest, TranslucentFillsRunUnderThePremultipliedBlendUntilATextOrTheEnd) {
    const PaintCommand commands[] = {fill(kCancelHover), fill(kCancelHover),
                                     text("1", 20, 20, TextAnchor::LeftCentre), fill(kCancelHover)};
    paint_ladder(*draw_, commands);
    const auto cbs = callbacks();
    ASSERT_EQ(cbs.size(), 4u);
    for (std::size_t i = 0; i < cbs.size(); ++i) {
        SCOPED_TRACE(i);
        // Switch on, back to the toolkit's blend for the text, on again, back at the end.
        EXPECT_EQ(cbs[i] == ImDrawCallback_ResetRenderState, i % 2 == 1);
    }
    // Three rectangles and one glyph.
    EXPECT_EQ(vertices(), 4 * 4);
}

TEST_F(LadderPainterTest, EachLineOfAMultiLineTextIsCentred) {
    const float cx = 300, cy = 200;
    const PaintCommand commands[] = {text("i\nWWWW", cx, cy, TextAnchor::Centre)};
    paint_ladder(*draw_, commands);
    ASSERT_EQ(vertices(), 5 * 4);
    const ImDrawVert* first = draw_->VtxBuffer.Data + start_vtx_;
    auto span_of = [first](int from, int to) {
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (int i = from; i < to; ++i) {
            x0 = std::min(x0, first[i].pos.x), x1 = std::max(x1, first[i].pos.x);
            y0 = std::min(y0, first[i].pos.y), y1 = std::max(y1, first[i].pos.y);
        }
        return ImVec4(x0, y0, x1, y1);
    };
    const ImVec4 short_line = span_of(0, 4), long_line = span_of(4, 20);
    EXPECT_NEAR((short_line.x + short_line.z) / 2, cx, 2);
    EXPECT_NEAR((long_line.x + long_line.z) / 2, cx, 2);
    EXPECT_GT(long_line.z - long_line.x, 3 * (short_line.z - short_line.x));
    // One line above the anchor, one below.
    EXPECT_LT(short_line.w, cy + 1);
    EXPECT_GT(long_line.y, cy - 1);
}

TEST_F(LadderPainterTest, LeftCentredTextStartsAtTheAnchor) {
    const PaintCommand commands[] = {text("WW", 40, 100, TextAnchor::LeftCentre)};
    paint_ladder(*draw_, commands);
    ASSERT_EQ(vertices(), 8);
    const ImDrawVert* first = draw_->VtxBuffer.Data + start_vtx_;
    float x0 = 1e9f, y0 = 1e9f, y1 = -1e9f;
    for (int i = 0; i < 8; ++i) {
        x0 = std::min(x0, first[i].pos.x), y0 = std::min(y0, first[i].pos.y);
        y1 = std::max(y1, first[i].pos.y);
    }
    EXPECT_NEAR(x0, 40, 2);
    EXPECT_LT(y0, 100);
    EXPECT_GT(y1, 100);
}

TEST_F(LadderPainterTest, TextColoursAreDrawnStraight) {
    const PaintCommand commands[] = {
        text("W", 40, 100, TextAnchor::LeftCentre, ladder_rgba(50, 0, 100, 128))};
    paint_ladder(*draw_, commands);
    ASSERT_EQ(vertices(), 4);
    EXPECT_EQ(draw_->VtxBuffer[start_vtx_].col, ladder_rgba(100, 0, 199, 128));
}

TEST_F(LadderPainterTest, MeasureScalesWithSizeAndLength) {
    const TextMeasure measure = ladder_text_measure();
    EXPECT_GT(measure("W", 12), 0);
    EXPECT_NEAR(measure("WW", 12), 2 * measure("W", 12), 0.01);
    EXPECT_GT(measure("W", 16), measure("W", 12));
    EXPECT_EQ(measure("", 12), 0);
}

TEST(StraightColour, DividesByTheOpacity) {
    struct Case {
        std::uint32_t in, out;
    };
    const Case cases[] = {
        {ladder_rgba(200, 100, 50), ladder_rgba(200, 100, 50)},
        {ladder_rgba(100, 50, 25, 128), ladder_rgba(199, 100, 50, 128)},
        {ladder_rgba(0, 0, 0, 60), ladder_rgba(0, 0, 0, 60)},
        {ladder_rgba(0, 0, 0, 0), ladder_rgba(0, 0, 0, 0)},
        // Brighter than its opacity allows: clamped rather than wrapped.
        {ladder_rgba(200, 0, 0, 100), ladder_rgba(255, 0, 0, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(straight_colour(c.in), c.out);
    }
}

}  // namespace
}  // namespace dudovevo
