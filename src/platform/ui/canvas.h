// Canvas: the root of a UI tree. It maps reference pixels (the size screens are designed at) to
// the real screen, and orders whole canvases against each other.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/live_list.h"
#include "platform/engine/math.h"

namespace vp {

// How a canvas turns reference pixels into screen pixels.
enum class CanvasScaleMode : uint8_t {
    ConstantPixelSize,    // scale = scaleFactor field
    ScaleWithScreenSize,  // scale follows the screen against referenceResolution (matchWidthOrHeight)
    FitScreen             // the reference rectangle fits inside the screen, whatever its shape
};

class Canvas : public Component {
public:
    // Leaves the list of live canvases.
    ~Canvas() override;

    // How reference pixels become screen pixels. Fitting the screen keeps a layout that holds at
    // the reference shape free of overlaps on every other shape: the screen is then at least the
    // reference size in reference pixels both ways.
    CanvasScaleMode scaleMode = CanvasScaleMode::FitScreen;
    // The screen size the UI is designed at.
    Vec2 referenceResolution{1920.0f, 1080.0f};
    // The size the UI is designed at for upright screens (taller than wide), used in place of
    // referenceResolution there; 0 by 0 keeps referenceResolution at every shape. Rectangles
    // with an upright placement (UIRect::upright) take it on those screens.
    Vec2 uprightReferenceResolution{0.0f, 0.0f};
    // With ScaleWithScreenSize: 0 scales with the width only, 1 with the height only, between
    // blends them (logarithmically).
    float matchWidthOrHeight = 0.5f;
    // The scale with ConstantPixelSize.
    float scaleFactorConstant = 1.0f;
    // Higher draws on top and takes the pointer first.
    int sortOrder = 0;
    // A canvas inside another one uses its own sortOrder only with this on.
    bool overrideSorting = false;

    // Screen pixels per reference pixel, from the root canvas's mode and the current screen.
    float scaleFactor() const;
    // The reference size in force on the current screen: the upright one on an upright screen
    // when the root canvas has one, else referenceResolution.
    Vec2 activeReferenceResolution() const;
    // The screen size in pixels (from the input model).
    static Vec2 screenSize();
    // Whether the screen is taller than wide.
    static bool screenUpright();
    // Whether no enabled canvas sits above this one.
    bool isRootCanvas() const;
    // The topmost enabled canvas of this one's chain (itself for a root).
    const Canvas* rootCanvas() const;
    // The sort order that decides drawing and the pointer: own with overrideSorting or at the
    // root, else the enclosing canvas's.
    int effectiveSortOrder() const;
    // The nearest enabled canvas on `object` or above it; nullptr when there is none.
    static Canvas* of(const SceneObject* object);
    // Every live canvas under the active scene's roots and the persistent ones, in hierarchy
    // order (parents before children, siblings in order), into `out` (cleared first).
    static void liveCanvases(std::vector<Canvas*>& out);

protected:
    void liveChanged(bool nowLive) override;

private:
    LiveSlot liveSlot_;  // its place among the live canvases
};

}  // namespace vp
