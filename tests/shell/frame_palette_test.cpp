/*
 * Checks the colour arithmetic that turns a theme into the palette of a frame. Theme slots are
 * multiplied by their opacity, while the tints are first blended from two slots and come out
 * opaque. Expected values are worked out by hand, so a changed blend share or rounding rule shows
 * up here.
 */
#include "shell/frame_palette.hpp"

#include <gtest/gtest.h>

#include <string>

namespace dudovevo {

// gtest finds this by argument-dependent lookup, which does not look into an unnamed namespace, so
// it has to stay outside the one below.
void PrintTo(const Rgba& c, std::ostream* os) { *os << colour_text(c); }

namespace {

TEST(Premultiplied, ScalesTheColourByItsOpacity) {
    struct Case {
        Rgba in;
        Rgba out;
    };
    const Case cases[] = {
        {{200, 100, 50, 255}, {200, 100, 50, 255}},
        {{200, 100, 50, 128}, {100, 50, 25, 128}},
        {{255, 255, 255, 0}, {0, 0, 0, 0}},
        {{1, 255, 3, 127}, {0, 127, 1, 127}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(colour_text(c.in));
        EXPECT_EQ(premultiplied(c.in), c.out);
    }
}

TEST(BlendToward, RoundsHalvesAwayFromZeroAndIsOpaque) {
    // The blended sum is rounded, not the difference: 10 toward 9 gives 9.5 and so 10, while
    // rounding -0.5 first would give 9. 0.5 becoming 1 rules out half-to-even.
    EXPECT_EQ(blend_toward({0, 10, 255, 7}, {1, 9, 0, 7}, 0.5), (Rgba{1, 10, 128, 255}));
    EXPECT_EQ(blend_toward({10, 20, 30, 255}, {200, 100, 0, 255}, 0.0), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(blend_toward({10, 20, 30, 255}, {200, 100, 0, 255}, 1.0), (Rgba{200, 100, 0, 255}));
}

TEST(BuildFramePalette, DerivesTheTintsAndPremultipliesTheNamedSlots) {
    Theme t = default_theme();
    t.app["header"] = Rgba{100, 100, 100, 255};
    t.app["text"] = Rgba{200, 160, 0, 255};
    t.app["bg"] = Rgba{0, 40, 10, 255};
    t.app["sells"] = Rgba{200, 100, 50, 128};
    t.app["grid"] = Rgba{9, 8, 7, 255};
    const FramePalette p = build_frame_palette(t);
    struct Case {
        const char* slot;
        Rgba got;
        Rgba want;
    };
    // header_tint goes 8% from header to text (green 100 + 60 * 0.08 = 104.8, so 105) and
    // header_strong 18%. dimmed_text lies 55% of the way from bg to text: blue 10 - 5.5 = 4.5, so
    // 5.
    const Case cases[] = {
        {"header", p.header, {100, 100, 100, 255}},
        {"header_tint", p.header_tint, {108, 105, 92, 255}},
        {"header_strong", p.header_strong, {118, 111, 82, 255}},
        {"text", p.text, {200, 160, 0, 255}},
        {"dimmed_text", p.dimmed_text, {110, 106, 5, 255}},
        {"bg", p.bg, {0, 40, 10, 255}},
        {"sells", p.sells, {100, 50, 25, 128}},
        {"grid", p.grid, {9, 8, 7, 255}},
        {"cluster_buy", p.cluster_buy, premultiplied(default_theme().app.at("cluster_buy"))},
        {"top_panel", p.top_panel, default_theme().app.at("top_panel")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(BuildFramePalette, TextWithOpacityStillGivesOpaqueDerivedColours) {
    Theme t = default_theme();
    // The blends have to ignore this opacity; only the text slot itself is scaled by it.
    t.app["text"] = Rgba{200, 200, 200, 100};
    const FramePalette p = build_frame_palette(t);
    EXPECT_EQ(p.header_tint.a, 255);
    EXPECT_EQ(p.dimmed_text.a, 255);
    EXPECT_EQ(p.text, premultiplied(Rgba{200, 200, 200, 100}));
}

TEST(PackedColour, PutsRedLowAndOpacityHigh) {
    EXPECT_EQ(packed_colour(Rgba{0x11, 0x22, 0x33, 0x44}), 0x44332211u);
}

}  // namespace
}  // namespace dudovevo
