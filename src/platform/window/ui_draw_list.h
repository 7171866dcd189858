// The UI model as a list of things to draw, back to front, in screen pixels (bottom-left
// origin, +Y up). Built from the live canvases without touching a GPU, so the window's picture
// of the UI can be checked headless.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace vp::window {

// What an entry draws.
enum class UiDrawKind : uint8_t { Quad, Text };
// The outline of a quad entry: its rectangle, or an arrow inside it.
enum class UiShape : uint8_t { Rect, Arrow };

// One element to draw.
struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Quad;
    ScreenRect rect;               // screen pixels
    Color colour;                  // colour x tint x canvas-group alpha
    std::string texture;           // Quad: texture file relative to the content folder, "" for none
    bool filled = false;           // Quad: drawn only up to fillAmount
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;       // 0..1
    int fillOrigin = 0;
    bool fillClockwise = true;
    float cornerRadius = 0.0f;     // Quad: rounded corners in screen pixels (0: square)
    std::string text;              // Text: what is shown
    int pixelSize = 0;             // Text: font size in screen pixels
    bool bold = false;             // Text: the bold face
    bool mono = false;             // Text: the monospaced face
    TextAnchor alignment = TextAnchor::UpperLeft;
    UiShape shape = UiShape::Rect; // Quad: an arrow points along `rotation` inside the rectangle
    float rotation = 0.0f;         // Quad arrows: radians anticlockwise from +X
    float depth = 0.0f;            // world canvases' entries: clip depth against the scene
};

// Every visible element of every live root canvas: canvases by sort order (then hierarchy
// order), elements parent first, children in order. Nested canvases with overrideSorting are
// sorted on their own. Fully transparent elements and empty texts are left out. Plain coloured
// images smaller than the screen are panels and buttons: they get rounded corners
// (kCornerRadius reference pixels, at most half their shorter side).
std::vector<UiDrawItem> buildUiDrawList();
// The same list into `out`, whose entries and their strings' storage are reused.
void buildUiDrawList(std::vector<UiDrawItem>& out);
// The entries of every live world canvas seen through `view` and `projection` on a picture of
// `width` x `height` pixels whose object's layer is in `cullingMask`: canvases farthest first,
// each laid out in its placed rectangle at its scale, every entry carrying its canvas's depth.
void buildWorldCanvasList(const Mat4& view, const Mat4& projection, int width, int height, int32_t cullingMask,
                          std::vector<UiDrawItem>& out);
// The corner radius of panels and buttons, in reference pixels.
inline constexpr float kCornerRadius = 16.0f;

// One vertex of the UI's triangles: screen pixels, texture coordinates, colour, and for rounded
// corners the offset from the rectangle's centre, its half size and the radius; world sprites
// (particles, labels) also their depth against the scene (-1 near .. 1 far).
struct UiVertex {
    float x, y, u, v;
    float r, g, b, a;
    float cx = 0, cy = 0, halfW = 0, halfH = 0, radius = 0;
    float depth = 0;
};

// The triangles of a quad entry, its fill applied (horizontal and vertical fills crop the
// rectangle from their origin; radial fills sweep from theirs), appended to `out`. An arrow is a
// solid head on a short shaft, filling the rectangle's shorter side, turned by its rotation.
void appendQuadTriangles(const UiDrawItem& item, std::vector<UiVertex>& out);

}  // namespace vp::window
