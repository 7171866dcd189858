// The UI draw list drawn on the CPU into a picture of the screen, so the UI's layout can be looked
// at (and checked) with no window and no GPU: the headless driver's `uishot` and the tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/image_pixels.h"
#include "platform/window/ui_draw_list.h"

// SDL2_ttf's font (its own declaration), so this header needs no SDL include path.
struct _TTF_Font;

namespace vp::window {

// A picture of the screen: width x height RGBA8 pixels, the top row first (as a PNG keeps them).
struct UiPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // The pixel at screen point (x, y) (origin bottom-left, as the UI's) as 0xRRGGBBAA; 0 outside.
    uint32_t at(int x, int y) const;
};

// The folder of the DejaVu faces the window's texts use.
inline constexpr const char* kUiFontDir = "/usr/share/fonts/truetype/dejavu";

// Draws UI draw lists in software as the window draws them: quads with their fills and rounded
// corners, pictures decoded from the content folder, texts rendered through SDL2_ttf with the
// window's DejaVu faces and placed by their alignment (a filled box per glyph when a face cannot
// be opened). The 3D world is not drawn: what no element covers keeps the background colour.
class UiRasterizer {
public:
    // A rasteriser reading pictures from `contentDir` and faces from `fontDir`.
    explicit UiRasterizer(std::string contentDir, std::string fontDir = kUiFontDir);
    ~UiRasterizer();
    UiRasterizer(const UiRasterizer&) = delete;
    UiRasterizer& operator=(const UiRasterizer&) = delete;

    // The picture of `items` (back to front) over `background`, `width` x `height` pixels
    // (an empty picture when either is not positive or the size is past 16384 a side).
    UiPicture draw(const std::vector<UiDrawItem>& items, int width, int height, Color background);
    // Whether texts are drawn with the fonts; false when SDL2_ttf or the faces are missing and
    // glyphs are drawn as boxes.
    bool fontsAvailable();

private:
    struct Target;  // the picture being drawn, as floats
    void drawQuad(Target& target, const UiDrawItem& item);
    void drawText(Target& target, const UiDrawItem& item);
    void drawGlyphBoxes(Target& target, const UiDrawItem& item);
    const ImagePixels* picture(const std::string& path);
    _TTF_Font* font(int size, bool bold, bool mono);

    std::string contentDir_;
    std::string fontDir_;
    bool ttfStarted_ = false;
    bool ttfFailed_ = false;
    std::map<std::string, ImagePixels> pictures_;
    std::map<std::tuple<int, bool, bool>, _TTF_Font*> fonts_;
};

// Writes `picture` to `path` as a PNG; false, with an error line, when it cannot.
bool writePicturePng(const UiPicture& picture, const std::string& path);

}  // namespace vp::window
