/*
 * Fills an image with RGBA bytes, either generated from a procedural key or decoded from a file by
 * stb_image, whose functions are compiled privately into this source. The output is emptied first,
 * so a failed load leaves no stale pixels.
 */
#include "platform/render/image_pixels.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/render/procedural_texture.h"

namespace vp {

bool loadImagePixels(const std::string& path, const std::string& contentDir, ImagePixels& out) {
    out = ImagePixels{};
    if (path.empty()) return false;
    if (isProceduralKey(path)) {
        proceduralKeyPixels(path, out);
        return true;
    }
    std::string file = path[0] == '/' ? path : contentDir + "/" + path;
    int w = 0, h = 0, channels = 0;
    // The final 4 forces four channels whatever the file holds; channels receives the file's own
    // count.
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        // Names without an extension are render targets or downloads still to come.
        if (path.find('.') != std::string::npos) log::error("window: cannot read the picture " + file);
        return false;
    }
    // Image files start at the top row.
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<size_t>(w) * h * 4);
    // Rows are flipped to start at the bottom: with h 3, output row 0 copies source row 2.
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels + static_cast<size_t>(h - 1 - y) * w * 4, static_cast<size_t>(w) * 4,
                    out.rgba.data() + static_cast<size_t>(y) * w * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace vp
