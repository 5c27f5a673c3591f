/*
 * Reads the framebuffer back as packed RGB bytes, turns the rows over and hands them to the PNG
 * writer. The picture is renamed onto the target only after the writer succeeded, and a bad size,
 * a failed write or a failed rename comes back as an Error.
 */
#include "shell/ui/screenshot.hpp"

#define GL_SILENCE_DEPRECATION
#include <GLFW/glfw3.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <vector>

namespace dudovevo {

Result<void> save_framebuffer_png(const std::filesystem::path& file, int width, int height) {
    if (width <= 0 || height <= 0) return Error{"empty framebuffer"};
    const auto row = static_cast<std::size_t>(width) * 3;
    std::vector<unsigned char> pixels(row * static_cast<std::size_t>(height));
    // OpenGL pads rows to 4 bytes by default: a width of 5 would take 16 bytes a row, not 15, and
    // run past `pixels`.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

    // OpenGL's first row is the bottom one; PNG's is the top one.
    std::vector<unsigned char> flipped(pixels.size());
    // With a height of 3, row 0 goes to row 2 and row 1 stays.
    for (int y = 0; y < height; ++y) {
        const auto from = pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y));
        std::copy(
            from, from + static_cast<std::ptrdiff_t>(row),
            flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)));
    }

    // Tests take many pictures in a row; speed matters more than size.
    stbi_write_png_compression_level = 1;
    std::filesystem::path partial = file;
    partial += ".partial";
    if (stbi_write_png(partial.c_str(), width, height, 3, flipped.data(), static_cast<int>(row)) == 0) {
        return Error{"cannot write " + partial.string()};
    }
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    if (ec) return Error{"cannot rename " + partial.string() + ": " + ec.message()};
    return {};
}

}  // namespace dudovevo
