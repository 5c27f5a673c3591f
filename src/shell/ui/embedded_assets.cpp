#include "shell/ui/embedded_assets.hpp"

#include <cstddef>

namespace dudovevo {

namespace embedded {
// Defined by the files that the build generates from the assets (cmake/EmbedBinary.cmake).
extern const unsigned char dejavu_sans_data[];
extern const std::size_t dejavu_sans_size;
extern const unsigned char icon_png_data[];
extern const std::size_t icon_png_size;
}  // namespace embedded

std::span<const unsigned char> embedded_ui_font() {
    return {embedded::dejavu_sans_data, embedded::dejavu_sans_size};
}

std::span<const unsigned char> embedded_icon_png() {
    return {embedded::icon_png_data, embedded::icon_png_size};
}

}  // namespace dudovevo
