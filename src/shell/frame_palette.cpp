/*
 * Builds a frame's colours from the theme. Plain slots are premultiplied by their opacity, while
 * the tinted and dimmed ones are mixed from the raw theme colours and come out opaque. Both paths
 * end in one helper that rounds and limits a channel.
 */
#include "shell/frame_palette.hpp"

#include <algorithm>
#include <cmath>

namespace dudovevo {

namespace {

// Clamping comes before the cast because converting a double outside the byte range is undefined.
std::uint8_t channel(double v) { return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0, 255.0)); }

}  // namespace

Rgba premultiplied(Rgba c) {
    // Red 200 at opacity 128 becomes 200 * 128 / 255 = 100.39, stored as 100.
    const double f = c.a / 255.0;
    return Rgba{channel(c.r * f), channel(c.g * f), channel(c.b * f), c.a};
}

// std::round rounds halves away from zero, as the blend asks.
Rgba blend_toward(Rgba a, Rgba b, double f) {
    // The bytes promote to int, so y - x may be negative: from 200 toward 100 by 0.45 gives 155.
    auto mix = [f](std::uint8_t x, std::uint8_t y) { return channel(x + (y - x) * f); };
    return Rgba{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 255};
}

FramePalette build_frame_palette(const Theme& theme) {
    auto slot = [&theme](std::string_view key) { return premultiplied(theme_colour(theme, key)); };
    // Read without premultiplying: the blends ignore opacity, so premultiplied input would darken
    // a translucent colour and then mark it opaque.
    const Rgba header = theme_colour(theme, "header");
    const Rgba text = theme_colour(theme, "text");
    const Rgba bg = theme_colour(theme, "bg");
    FramePalette p;
    p.bg = slot("bg");
    p.bg2 = slot("bg2");
    p.top_panel = slot("top_panel");
    p.top_text = slot("top_text");
    p.header = slot("header");
    p.header_tint = blend_toward(header, text, 0.08);
    p.header_strong = blend_toward(header, text, 0.18);
    p.profit = slot("profit");
    p.sells = slot("sells");
    p.text = slot("text");
    p.dimmed_text = blend_toward(text, bg, 0.45);
    p.buys = slot("buys");
    p.best_ask = slot("best_ask");
    p.best_bid = slot("best_bid");
    p.cluster_buy = slot("cluster_buy");
    p.cluster_sell = slot("cluster_sell");
    p.asks = slot("asks");
    p.bids = slot("bids");
    p.volume = slot("volume");
    p.big_volume = slot("big_volume");
    p.loss = slot("loss");
    p.grid = slot("grid");
    return p;
}

}  // namespace dudovevo
