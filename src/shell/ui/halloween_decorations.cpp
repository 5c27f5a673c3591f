/*
 * Paints webs, pumpkins and bats straight into the draw list it is given, in that order, so the
 * bats pass over the rest. Webs and pumpkins scale with the shorter side of the display and stand
 * still. A bat's place and wing beat are computed from `time_s` alone, so nothing is kept between
 * frames.
 */
#include "shell/ui/halloween_decorations.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace dudovevo {
namespace {

constexpr ImU32 kWebColour = IM_COL32(220, 220, 230, 90);
constexpr ImU32 kPumpkinColour = IM_COL32(235, 120, 20, 230);
constexpr ImU32 kPumpkinRib = IM_COL32(190, 85, 10, 230);
constexpr ImU32 kStemColour = IM_COL32(70, 110, 40, 230);
constexpr ImU32 kFaceColour = IM_COL32(255, 220, 90, 230);
// Dusky purple: black bats would vanish on the dark theme.
constexpr ImU32 kBatColour = IM_COL32(120, 86, 150, 230);

// A quarter web in the corner at `corner`, its threads pointing along (dx, dy).
void cobweb(ImDrawList& draw, ImVec2 corner, float dx, float dy, float radius) {
    // Six threads split the quarter turn into five steps of 18 degrees, from along the x axis to
    // along the y axis. The signs of `dx` and `dy` mirror the web into another corner.
    constexpr int kThreads = 6;
    std::array<ImVec2, kThreads> dirs{};
    for (int i = 0; i < kThreads; ++i) {
        const float a = static_cast<float>(i) / (kThreads - 1) * std::numbers::pi_v<float> / 2;
        dirs[i] = {std::cos(a) * dx, std::sin(a) * dy};
        draw.AddLine(corner, {corner.x + dirs[i].x * radius, corner.y + dirs[i].y * radius}, kWebColour,
                     1.0f);
    }
    // Rings a quarter of the radius apart, each made of five curves between neighbouring threads.
    for (float r = radius * 0.25f; r <= radius; r += radius * 0.25f) {
        for (int i = 0; i + 1 < kThreads; ++i) {
            // Pulls the control point towards the corner. At r = 100 the straight chord's middle
            // is about 98.8 from the corner and the control point about 86.9; a quadratic curve
            // goes half the way there, so the thread passes at about 92.8.
            const ImVec2 a{corner.x + dirs[i].x * r, corner.y + dirs[i].y * r};
            const ImVec2 b{corner.x + dirs[i + 1].x * r, corner.y + dirs[i + 1].y * r};
            // A thread sags a little between two spokes.
            const ImVec2 mid{(a.x + b.x) / 2 - (dirs[i].x + dirs[i + 1].x) * r * 0.06f,
                             (a.y + b.y) / 2 - (dirs[i].y + dirs[i + 1].y) * r * 0.06f};
            draw.AddBezierQuadratic(a, mid, b, kWebColour, 1.0f);
        }
    }
}

// `c` is the middle of the body, which reaches 1.75 r = 0.56 `size` to either side. The stem comes
// first so that the lobes cover its foot, and the darker outer lobes come before the brighter
// inner ones so that only their edges show.
void pumpkin(ImDrawList& draw, ImVec2 c, float size) {
    const float r = size * 0.32f;
    draw.AddRectFilled({c.x - size * 0.05f, c.y - r * 1.45f}, {c.x + size * 0.05f, c.y - r * 0.8f},
                       kStemColour, 2.0f);
    // Overlapping lobes make the wide, ribbed body.
    draw.AddCircleFilled({c.x - r * 0.75f, c.y}, r, kPumpkinRib);
    draw.AddCircleFilled({c.x + r * 0.75f, c.y}, r, kPumpkinRib);
    draw.AddCircleFilled({c.x - r * 0.35f, c.y}, r * 1.02f, kPumpkinColour);
    draw.AddCircleFilled({c.x + r * 0.35f, c.y}, r * 1.02f, kPumpkinColour);
    const float e = r * 0.35f;
    draw.AddTriangleFilled({c.x - r * 0.75f, c.y - e * 0.2f}, {c.x - r * 0.2f, c.y - e * 0.2f},
                           {c.x - r * 0.47f, c.y - e * 1.4f}, kFaceColour);
    draw.AddTriangleFilled({c.x + r * 0.2f, c.y - e * 0.2f}, {c.x + r * 0.75f, c.y - e * 0.2f},
                           {c.x + r * 0.47f, c.y - e * 1.4f}, kFaceColour);
    // The grin: a band of teeth, one triangle up, one down.
    constexpr int kTeeth = 6;
    const float left = c.x - r * 0.9f, width = r * 1.8f, top = c.y + r * 0.25f, depth = r * 0.35f;
    for (int i = 0; i < kTeeth; ++i) {
        // The sine lowers the teeth towards the middle: its factor is about 0.26 for the first
        // tooth and 0.97 for the third. Screen y grows downwards, so each tip lies below its base.
        const float x0 = left + width * static_cast<float>(i) / kTeeth;
        const float x1 = left + width * static_cast<float>(i + 1) / kTeeth;
        const float sag =
            std::sin((static_cast<float>(i) + 0.5f) / kTeeth * std::numbers::pi_v<float>) * depth;
        draw.AddTriangleFilled({x0, top + sag * 0.6f}, {x1, top + sag * 0.6f},
                               {(x0 + x1) / 2, top + sag + depth * 0.6f}, kFaceColour);
    }
}

void bat(ImDrawList& draw, ImVec2 c, float span, float flap) {
    const float lift = span * 0.25f * flap;
    draw.AddTriangleFilled({c.x, c.y}, {c.x - span * 0.5f, c.y - lift},
                           {c.x - span * 0.2f, c.y + span * 0.12f}, kBatColour);
    draw.AddTriangleFilled({c.x, c.y}, {c.x + span * 0.5f, c.y - lift},
                           {c.x + span * 0.2f, c.y + span * 0.12f}, kBatColour);
    draw.AddCircleFilled(c, span * 0.09f, kBatColour);
}

}  // namespace

void draw_halloween_decorations(ImDrawList& draw, const ImVec2& size, double time_s) {
    const float web = std::min(size.x, size.y) * 0.14f;
    cobweb(draw, {0, 0}, 1, 1, web);
    cobweb(draw, {size.x, 0}, -1, 1, web);

    const float p = std::min(size.x, size.y) * 0.07f;
    pumpkin(draw, {p * 0.9f, size.y - p * 0.75f}, p);
    pumpkin(draw, {size.x - p * 0.9f, size.y - p * 0.75f}, p);

    constexpr int kBats = 3;
    for (int i = 0; i < kBats; ++i) {
        const double speed = 40.0 + 15.0 * i;  // points a second
        // The path is 40 points longer than the display at each end, more than half the widest
        // span of 34, so a bat jumps back to the start while out of sight. At a width of 1200 the
        // path is 1280, and the second bat starts at 1280 / 3 - 40, about 387.
        const double travel = size.x + 80.0;
        const float x = static_cast<float>(std::fmod(time_s * speed + travel * i / kBats, travel)) - 40.0f;
        const float y = size.y * (0.12f + 0.07f * static_cast<float>(i)) +
                        8.0f * static_cast<float>(std::sin(time_s * 1.3 + i));
        bat(draw, {x, y}, 34.0f - 5.0f * static_cast<float>(i),
            static_cast<float>(std::sin(time_s * 9.0 + i * 2)));
    }
}

}  // namespace dudovevo
