/*
 * Feeds hand-made paint commands to paint_ladder and inspects the ImGui draw list it fills: vertex
 * counts, positions, colours, blend callbacks and clip rectangles. The small builder functions
 * make one command each, and the fixture supplies a draw list within an open ImGui frame. Fill
 * colours come premultiplied by their opacity, so translucent rectangles need a blend switch,
 * while text, circles and outlines are converted to straight colours and use the toolkit's blend.
 * The last test checks that conversion on its own.
 */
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
    // The order matters: ImGui needs a display size and a built font atlas before NewFrame, and
    // asking for the texture data is what builds the atlas. A null IniFilename keeps ImGui from
    // reading or writing a settings file.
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
        // Counting starts here, so anything the list holds before the test paints is left out.
        start_vtx_ = draw_->VtxBuffer.Size;
    }
    // The frame opened in SetUp is ended by Render before the context goes. draw_ belongs to the
    // context and must not be used after this.
    void TearDown() override {
        ImGui::Render();
        ImGui::DestroyContext();
    }

    // Blend switches show up in the list as commands with a callback and no geometry. They are
    // returned in drawing order, which lets tests check each switch against its neighbours.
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
    // The first two fills share one switch, so four callbacks are expected. Switching on and off
    // around each of the three fills would give six.
    const PaintCommand commands[] = {fill(kCancelHover), fill(kCancelHover),
                                     text("1", 20, 20, TextAnchor::LeftCentre), fill(kCancelHover)};
    paint_ladder(*draw_, commands);
    const auto cbs = callbacks();
    ASSERT_EQ(cbs.size(), 4u);
    for (std::size_t i = 0; i < cbs.size(); ++i) {
        // Indices 0 and 2 must be the painter's own blend callback, 1 and 3 ImGui's reset.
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
    // One glyph in the first line and four in the second, at four vertices each; the line break
    // itself draws nothing.
    ASSERT_EQ(vertices(), 5 * 4);
    // Taken after painting, because the vertex buffer may move when it grows.
    const ImDrawVert* first = draw_->VtxBuffer.Data + start_vtx_;
    // Bounding box of the vertices from `from` up to but not including `to`. In the returned
    // vector z is the right edge and w the bottom edge.
    auto span_of = [first](int from, int to) {
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (int i = from; i < to; ++i) {
            x0 = std::min(x0, first[i].pos.x), x1 = std::max(x1, first[i].pos.x);
            y0 = std::min(y0, first[i].pos.y), y1 = std::max(y1, first[i].pos.y);
        }
        return ImVec4(x0, y0, x1, y1);
    };
    // Glyphs are written in text order: vertices 0 to 3 are the "i", 4 to 19 the four "W".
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
    // The tolerance leaves room for the blank space a glyph has at its left side. Vertically the
    // anchor only has to lie between the top and the bottom of the glyphs.
    EXPECT_NEAR(x0, 40, 2);
    EXPECT_LT(y0, 100);
    EXPECT_GT(y1, 100);
}

TEST_F(LadderPainterTest, TextColoursAreDrawnStraight) {
    const PaintCommand commands[] = {
        text("W", 40, 100, TextAnchor::LeftCentre, ladder_rgba(50, 0, 100, 128))};
    paint_ladder(*draw_, commands);
    ASSERT_EQ(vertices(), 4);
    // Dividing by the opacity: 50 * 255 / 128 is 99.6, drawn as 100, and 100 * 255 / 128 is 199.2,
    // drawn as 199. The opacity itself stays 128.
    EXPECT_EQ(draw_->VtxBuffer[start_vtx_].col, ladder_rgba(100, 0, 199, 128));
}

PaintCommand circle(std::uint32_t colour) {
    PaintCommand c;
    c.kind = PaintKind::FillCircle;
    c.x0 = 150, c.y0 = 100;
    c.radius = 10;
    c.colour = colour;
    return c;
}

// The winding matters: ImGui's anti-aliased convex fill expects clockwise points, and puts the
// fringe on the wrong side otherwise.
PaintCommand outline(std::uint32_t colour) {
    PaintCommand c;
    c.kind = PaintKind::FillConvex;
    c.points = {{200, 100}, {210, 120}, {200, 140}, {190, 120}};  // clockwise on screen
    c.colour = colour;
    return c;
}

// The coordinates count for PushClip only, which is why they can be left out for PopClip.
PaintCommand clip(PaintKind kind, float x0 = 0, float y0 = 0, float x1 = 0, float y1 = 0) {
    PaintCommand c;
    c.kind = kind;
    c.x0 = x0, c.y0 = y0, c.x1 = x1, c.y1 = y1;
    return c;
}

TEST_F(LadderPainterTest, CirclesAndOutlinesAreAntiAliasedOnTheToolkitBlend) {
    const std::uint32_t translucent = ladder_rgba(50, 0, 100, 128);
    const std::uint32_t straight = ladder_rgba(100, 0, 199, 128);
    struct Case {
        const char* name;
        PaintCommand shape;
    };
    const Case cases[] = {{"circle", circle(translucent)}, {"outline", outline(translucent)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases paint into the same list, so each one counts from where the previous one
        // ended.
        const int before = draw_->VtxBuffer.Size;
        const std::size_t callbacks_before = callbacks().size();
        const PaintCommand commands[] = {c.shape};
        paint_ladder(*draw_, commands);
        EXPECT_EQ(callbacks().size(), callbacks_before);
        // Solid inner vertices in the straight colour, and a transparent fringe around them.
        int solid = 0, fringe = 0;
        for (int i = before; i < draw_->VtxBuffer.Size; ++i) {
            const ImU32 col = draw_->VtxBuffer[i].col;
            solid += col == straight;
            // The mask clears the top byte, which holds the opacity: a fringe vertex has the same
            // red, green and blue as a solid one but is fully transparent.
            fringe += col == (straight & 0x00FFFFFFu);
        }
        EXPECT_GT(solid, 3);
        // Each solid vertex has one fringe partner, and together they account for the whole shape,
        // so no vertex has kept the premultiplied colour.
        EXPECT_EQ(solid, fringe);
        EXPECT_EQ(solid + fringe, draw_->VtxBuffer.Size - before);
    }
}

TEST_F(LadderPainterTest, ShapeAfterATranslucentFillGoesBackToTheToolkitBlend) {
    const PaintCommand commands[] = {fill(kCancelHover), circle(kLadderWhite)};
    paint_ladder(*draw_, commands);
    const auto cbs = callbacks();
    // One switch on for the fill and one back before the circle. The blend is already restored
    // when the commands end, so no third callback follows.
    ASSERT_EQ(cbs.size(), 2u);
    EXPECT_NE(cbs[0], ImDrawCallback_ResetRenderState);
    EXPECT_EQ(cbs[1], ImDrawCallback_ResetRenderState);
}

TEST_F(LadderPainterTest, ClipCommandsNarrowTheCurrentClipRectangle) {
    // The clip in force before painting, here as wide as the display. The clips pushed below are
    // measured against it.
    const ImVec4 outer = draw_->_CmdHeader.ClipRect;
    ASSERT_EQ(outer.z, 800);
    const PaintCommand commands[] = {clip(PaintKind::PushClip, 100, 50, 300, 250),
                                     circle(kLadderWhite),
                                     clip(PaintKind::PopClip),
                                     clip(PaintKind::PushClip, -100, 60, 1000, 2000),
                                     outline(kLadderWhite),
                                     clip(PaintKind::PopClip),
                                     fill(kLadderBlack)};
    paint_ladder(*draw_, commands);
    std::vector<ImVec4> clips;
    // Commands without elements draw nothing, so they are passed over. What remains is one command
    // each for the circle, the outline and the last fill.
    for (const ImDrawCmd& cmd : draw_->CmdBuffer)
        if (cmd.ElemCount > 0) clips.push_back(cmd.ClipRect);
    ASSERT_EQ(clips.size(), 3u);
    auto same = [](const ImVec4& a, const ImVec4& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    };
    EXPECT_TRUE(same(clips[0], ImVec4(100, 50, 300, 250)));
    EXPECT_TRUE(same(clips[1], ImVec4(outer.x, 60, outer.z, outer.w)));  // within the list's own clip
    EXPECT_TRUE(same(clips[2], outer));
}

TEST_F(LadderPainterTest, UnbalancedClipsLeaveTheCallersClipAsItWas) {
    const ImVec4 outer = draw_->_CmdHeader.ClipRect;
    const int depth = draw_->_ClipRectStack.Size;
    // The first command pops a clip that was never pushed, and the two pushes after it are never
    // popped. The painter must ignore the first and undo the other two, or the caller's clip stack
    // would end at a different depth.
    const PaintCommand commands[] = {clip(PaintKind::PopClip), clip(PaintKind::PushClip, 10, 10, 20, 20),
                                     clip(PaintKind::PushClip, 0, 0, 15, 15), circle(kLadderWhite)};
    paint_ladder(*draw_, commands);
    EXPECT_EQ(draw_->_ClipRectStack.Size, depth);
    const ImVec4 now = draw_->_CmdHeader.ClipRect;
    EXPECT_EQ(now.x, outer.x);
    EXPECT_EQ(now.z, outer.z);
    EXPECT_EQ(now.w, outer.w);
}

TEST_F(LadderPainterTest, MeasureScalesWithSizeAndLength) {
    const TextMeasure measure = ladder_text_measure();
    EXPECT_GT(measure("W", 12), 0);
    // Width adds up glyph by glyph, so two equal letters take twice the room of one.
    EXPECT_NEAR(measure("WW", 12), 2 * measure("W", 12), 0.01);
    EXPECT_GT(measure("W", 16), measure("W", 12));
    EXPECT_EQ(measure("", 12), 0);
}

TEST(StraightColour, DividesByTheOpacity) {
    struct Case {
        std::uint32_t in, out;
    };
    // In the second case 100, 50 and 25 at opacity 128 become 199.2, 99.6 and 49.8, rounded to
    // 199, 100 and 50. Opacity 0 leaves nothing to divide by and must give 0. In the last case 200
    // * 255 / 100 is 510, which would wrap to 254 in a byte.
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
