// Checks a screenshot of the window: it is not one flat colour, and given pixels have given
// colours. Usage: screenshot_check PNG [X Y #RRGGBB]... (X, Y from the top-left, a tolerance of
// 12 per channel). Exits 0 when every check holds, 1 when one fails, 2 on bad arguments.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "platform/engine/math.h"

int main(int argc, char** argv) {
    if (argc < 2 || (argc - 2) % 3 != 0) {
        std::fprintf(stderr, "usage: screenshot_check PNG [X Y #RRGGBB]...\n");
        return 2;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(argv[1], &w, &h, &channels, 3);
    if (!pixels) {
        std::fprintf(stderr, "screenshot_check: cannot read %s\n", argv[1]);
        return 1;
    }
    auto at = [&](int x, int y) { return pixels + (static_cast<size_t>(y) * w + x) * 3; };
    std::set<int> colours;
    for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; x += 4) {
            const unsigned char* p = at(x, y);
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
    int failures = 0;
    if (colours.size() < 3) {
        std::fprintf(stderr, "screenshot_check: %s is blank (%zu colours)\n", argv[1], colours.size());
        ++failures;
    }
    constexpr int kTolerance = 12;
    for (int i = 2; i + 2 < argc; i += 3) {
        int x = std::atoi(argv[i]), y = std::atoi(argv[i + 1]);
        auto want = vp::Color::parseHex(argv[i + 2]);
        if (!want || x < 0 || y < 0 || x >= w || y >= h) {
            std::fprintf(stderr, "screenshot_check: bad check %s %s %s for a %dx%d picture\n", argv[i], argv[i + 1],
                         argv[i + 2], w, h);
            stbi_image_free(pixels);
            return 2;
        }
        const unsigned char* p = at(x, y);
        int expected[3] = {static_cast<int>(want->r * 255 + 0.5f), static_cast<int>(want->g * 255 + 0.5f),
                           static_cast<int>(want->b * 255 + 0.5f)};
        bool close = true;
        for (int c = 0; c < 3; ++c) close = close && std::abs(p[c] - expected[c]) <= kTolerance;
        if (!close) {
            std::fprintf(stderr, "screenshot_check: pixel %d,%d is #%02X%02X%02X, expected %s\n", x, y, p[0], p[1], p[2],
                         argv[i + 2]);
            ++failures;
        }
    }
    stbi_image_free(pixels);
    return failures ? 1 : 0;
}
