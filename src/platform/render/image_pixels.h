// Pixels of a picture named by a texture path, ready for upload: RGBA8, bottom row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vp {

// A decoded picture: width × height RGBA8 pixels, rows from the bottom up (the UI's and the
// GPU's texture coordinates start at the bottom).
struct ImagePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Decodes the picture at `path` (absolute, or relative to `contentDir`) into `out`; false, with
// `out` empty, when there is nothing to read there. Logs an error for a file that cannot be read.
// A procedural texture key ("procedural:...") is generated instead, and always gives a picture
// (plain white, with an error logged, when the key or its parameters are bad).
bool loadImagePixels(const std::string& path, const std::string& contentDir, ImagePixels& out);

}  // namespace vp
