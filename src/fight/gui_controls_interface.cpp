/*
 * Turns pointer and touch positions over six fixed screen rectangles into controller input. One
 * table of places feeds both the drawing in start and the hit tests in update, so a button reacts
 * where it is drawn. Each update stores the axes and press flags, and ReadInput just hands out the
 * stored values.
 */
#include "fight/gui_controls_interface.h"

#include <cstring>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace vorthane {

namespace {

struct Place {
    const char* label;
    float x, y;
};
// Corners in pixels, y counted downwards. With 40-pixel buttons U covers x 140 to 180 and L 80 to
// 120; no two buttons overlap, so one pointer holds one button at most.
constexpr Place kPlaces[] = {{"U", 140, 320}, {"D", 140, 400}, {"L", 80, 360},
                             {"R", 200, 360}, {"B1", 440, 360}, {"B2", 500, 360}};

// Whether a finger or the pointer is down inside the button, and whether one went down there now.
void probe(const char* label, bool& held, bool& pressed) {
    held = pressed = false;
    vp::Vec2 corner;
    if (!GUIControlsInterface::buttonPlace(label, corner)) return;
    const vp::Input& in = vp::input();
    const float h = static_cast<float>(in.screenHeight());
    auto inside = [&](vp::Vec2 p) {
        // Input positions count y upwards while the table counts downwards: on a screen 720 pixels
        // high a touch at y 380 is 340 from the top, inside U's 320 to 360.
        const float fromTop = h - p.y;
        return p.x >= corner.x && p.x < corner.x + GUIControlsInterface::kButtonSize && fromTop >= corner.y &&
               fromTop < corner.y + GUIControlsInterface::kButtonSize;
    };
    for (int i = 0; i < in.touchCount(); ++i) {
        const vp::Touch t = in.touch(i);
        // A lifted or cancelled finger may still be listed and must not keep its button held.
        if (t.phase == vp::TouchPhase::Ended || t.phase == vp::TouchPhase::Canceled || !inside(t.position)) continue;
        held = true;
        // A finger that slides onto the button holds it but does not press it.
        if (t.phase == vp::TouchPhase::Began) pressed = true;
    }
    if (!in.simulateTouchFromMouse() && inside(in.mousePosition())) {
        held = held || in.mouseButton(0);
        pressed = pressed || in.mouseButtonDown(0);
    }
}

}  // namespace

bool GUIControlsInterface::buttonPlace(const char* label, vp::Vec2& topLeft) {
    for (const Place& p : kPlaces)
        if (std::strcmp(p.label, label) == 0) {
            topLeft = {p.x, p.y};
            return true;
        }
    return false;
}

void GUIControlsInterface::Initialize() { InputController::Initialize(); }

void GUIControlsInterface::start() {
    Initialize();
    const vp::Canvas* canvas = object()->getComponentInParent<vp::Canvas>();
    if (!canvas) return;
    // Canvas units grow by the scale factor on screen, so pixel sizes are divided by it: at factor
    // 2 a 40-pixel button gets size 20. A factor of 0 or less counts as 1.
    const float scale = canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1;
    for (const Place& p : kPlaces) {
        vp::SceneObject* button = vp::engine().createObject(p.label, object());
        button->layer = object()->layer;
        auto* rect = button->addComponent<vp::UIRect>();
        rect->anchorMin = rect->anchorMax = {0, 1};
        rect->pivot = {0, 1};
        rect->anchoredPosition = {p.x / scale, -p.y / scale};
        rect->sizeDelta = {kButtonSize / scale, kButtonSize / scale};
        auto* image = button->addComponent<vp::Image>();
        image->color = vp::Color{0.169f, 0.184f, 0.2f, 0.8f};
        image->raycastTarget = false;
        auto* text = button->addComponent<vp::Text>();
        text->setText(p.label);
        text->fontSize = static_cast<int>(18 / scale);
        text->alignment = vp::TextAnchor::MiddleCenter;
        text->color = vp::Color{0.957f, 0.945f, 0.918f, 1};
    }
}

void GUIControlsInterface::update() {
    bool up, down, left, right, pressed, held;
    probe("U", up, pressed);
    probe("D", down, pressed);
    probe("L", left, pressed);
    probe("R", right, pressed);
    // Up wins over down and right over left when both are held; the press results of the
    // directions are dropped.
    vAxis = up ? 1.0f : down ? -1.0f : 0.0f;
    hAxis = right ? 1.0f : left ? -1.0f : 0.0f;
    // True just for the update in which the press began, as probe clears both flags first.
    probe("B1", held, b1);
    probe("B2", held, b2);
}

vp::fighting::InputEvent GUIControlsInterface::ReadInput(const vp::fighting::InputReference& reference) {
    using Kind = vp::fighting::InputReference::Kind;
    vp::fighting::InputEvent e;
    if (reference.kind == Kind::Button && reference.button == 4) e.button = b1;
    else if (reference.kind == Kind::Button && reference.button == 5) e.button = b2;
    else if (reference.kind == Kind::VerticalAxis) e.axis = vAxis;
    else if (reference.kind == Kind::HorizontalAxis) e.axis = hAxis;
    return e;
}

VP_REGISTER(GUIControlsInterface) {
    type.base<vp::fighting::InputController>().VP_FIELD(hAxis).VP_FIELD(vAxis).VP_FIELD(b1).VP_FIELD(b2);
}

}  // namespace vorthane
