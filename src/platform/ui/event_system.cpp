/*
 * Turns each frame's input snapshot into calls on the handler interfaces of scene objects.
 * process() keeps one record per finger, or one for the mouse, and takes it through pointerDown,
 * pointerMove and pointerUp; the targets found at the press stay in the record, so later steps
 * reach them wherever the pointer goes. elementAt() decides what lies under a point, clickable()
 * builds on it, and move() uses that to choose selection targets. Handlers may destroy objects or
 * call reset() in the middle of this, so targets are held as Refs and a reset waits for process()
 * to end.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_rect.h"

namespace vp {

namespace {

SceneObject* parentObject(const SceneObject* o) {
    const Transform* p = o->transform().parent();
    return p ? p->object() : nullptr;
}

// The live components of `o` that implement I.
template <class I>
std::vector<Ref<Component>> handlersOn(const SceneObject* o) {
    // Held as Refs, because a handler called from this list may destroy a later one.
    std::vector<Ref<Component>> out;
    for (const auto& c : o->components())
        if (c->alive() && c->live() && dynamic_cast<I*>(c.get())) out.emplace_back(c.get());
    return out;
}

// The nearest object from `from` up its parents with a live handler of I.
template <class I>
SceneObject* handlerObject(SceneObject* from) {
    for (SceneObject* o = from; o; o = parentObject(o))
        if (o->alive() && !handlersOn<I>(o).empty()) return o;
    return nullptr;
}

// Calls `call` on every live handler of I on `o`, over a snapshot; returns how many got it.
template <class I, class F>
int sendTo(SceneObject* o, F&& call) {
    if (!o || !o->alive()) return 0;
    int n = 0;
    for (const Ref<Component>& ref : handlersOn<I>(o)) {
        Component* c = ref.get();
        // Checked again for each handler: an earlier one in the snapshot may have destroyed or
        // disabled this one.
        if (!c || !c->live()) continue;
        call(*dynamic_cast<I*>(c));
        ++n;
    }
    return n;
}

// The nearest live selectable on `from` or above it.
Selectable* selectableAbove(SceneObject* from) {
    for (SceneObject* o = from; o; o = parentObject(o))
        for (Selectable* s : o->getComponents<Selectable>())
            if (s->live()) return s;
    return nullptr;
}

// One handler that declines the threshold turns it off for every drag handler on the object; with
// no handler the answer stays true.
bool usesThreshold(SceneObject* o) {
    bool uses = true;
    sendTo<DragHandler>(o, [&](DragHandler& h) { uses = uses && h.useDragThreshold(); });
    return uses;
}

int sortOrderOf(const SceneObject* o) {
    const Canvas* c = Canvas::of(o);
    return c ? c->effectiveSortOrder() : 0;
}

}  // namespace

EventSystem& eventSystem() {
    static EventSystem system;
    return system;
}

void installEventSystem() {
    // Removing first keeps a second call from running process() twice a frame.
    engine().removeSystem(kEventSystemName);
    engine().addSystem(Phase::Input, std::string(kEventSystemName), [] { eventSystem().process(); });
}

// ---- Queries ---------------------------------------------------------------------------------

UIElement* EventSystem::elementAt(Vec2 screen) const {
    // With elements of order 0, 5, 5 and 2 under the point, in hierarchy order, the second 5 is
    // returned.
    UIElement* best = nullptr;
    int bestOrder = 0;
    for (UIElement* e : engine().findObjectsOfType<UIElement>()) {
        if (!e->takesPointer() || !e->rect().contains(screen)) continue;
        int order = sortOrderOf(e->object());
        // Later in hierarchy order is drawn on top, so it wins a tie.
        if (!best || order >= bestOrder) {
            best = e;
            bestOrder = order;
        }
    }
    return best;
}

bool EventSystem::isPointerOverUI() const {
    const Input& in = input();
    if (in.touchCount() > 0) {
        for (const Touch& t : in.touches())
            if (elementAt(t.position)) return true;
        return false;
    }
    return elementAt(in.mousePosition()) != nullptr;
}

bool EventSystem::isPointerOverUI(int pointerId) const {
    const Input& in = input();
    if (pointerId < 0) return elementAt(in.mousePosition()) != nullptr;
    for (const Touch& t : in.touches())
        if (t.fingerId == pointerId) return elementAt(t.position) != nullptr;
    return false;
}

bool EventSystem::clickable(SceneObject* object, std::string& why) const {
    if (!object || !object->alive() || object->destroyed()) {
        why = "missing";
        return false;
    }
    if (!object->activeInHierarchy()) {
        why = "not active";
        return false;
    }
    if (Selectable* s = object->getComponent<Selectable>(); s && !s->isInteractable()) {
        why = "not interactable";
        return false;
    }
    if (!Canvas::of(object)) {
        why = "not on a canvas";
        return false;
    }
    ScreenRect r = UIRect::rectOf(object);
    Vec2 c = r.centre();
    // The negated comparison refuses a NaN size as well as zero.
    if (!(r.size().x > 0) || !(r.size().y > 0)) {
        why = "has no area";
        return false;
    }
    if (!ScreenRect{Vec2(0.0f, 0.0f), Canvas::screenSize()}.contains(c)) {
        why = "off screen";
        return false;
    }
    UIElement* hit = elementAt(c);
    if (!hit) {
        why = "takes no pointer at its centre";
        return false;
    }
    SceneObject* h = hit->object();
    bool inside = h == object || h->transform().isChildOf(&object->transform());
    // Being a descendant is not enough when the object handles clicks: the nearest click handler
    // up from the hit must be the object itself. For a clickable panel with a button at its
    // centre, the button is found first and the panel counts as covered.
    if (inside && !handlersOn<PointerClickHandler>(object).empty() && handlerObject<PointerClickHandler>(h) != object)
        inside = false;  // a control of its own inside it takes the tap
    if (!inside) {
        why = "covered by " + h->path();
        return false;
    }
    return true;
}

Vec2 EventSystem::centreOf(SceneObject* object) const {
    if (!object || !object->alive()) {
        log::error("UI centre asked of a missing object");
        return Vec2(0.0f, 0.0f);
    }
    if (!Canvas::of(object)) {
        log::error("UI centre asked of \"" + object->path() + "\", which is not on a canvas");
        return Vec2(0.0f, 0.0f);
    }
    return UIRect::rectOf(object).centre();
}

// ---- Selection -------------------------------------------------------------------------------

void EventSystem::setSelected(SceneObject* object) {
    // The old selection is looked up before selected_ changes and its tint refreshed after, since
    // currentState() compares against selected().
    Selectable* before = selectedSelectable();
    selected_ = object;
    if (before) before->refreshTint();
    if (Selectable* now = selectedSelectable()) now->refreshTint();
}

// An inactive object stays in selected_ but gives no selectable here, so submit() and move() act
// as if nothing were selected until it is active again.
Selectable* EventSystem::selectedSelectable() const {
    SceneObject* o = selected_.get();
    if (!o || !o->activeInHierarchy()) return nullptr;
    for (Selectable* s : o->getComponents<Selectable>())
        if (s->live()) return s;
    return nullptr;
}

bool EventSystem::reachable(Selectable* s) const {
    std::string why;
    return s && s->isInteractable() && clickable(s->object(), why);
}

bool EventSystem::submit() {
    Selectable* s = selectedSelectable();
    if (!s || !s->isInteractable()) return false;
    return sendTo<SubmitHandler>(s->object(), [](SubmitHandler& h) { h.onSubmit(); }) > 0;
}

bool EventSystem::move(Vec2 direction) {
    // Refuses a zero or NaN direction before normalize divides by its length.
    if (!(glm::length(direction) > 0)) return false;
    Vec2 dir = glm::normalize(direction);
    Selectable* current = selectedSelectable();
    if (current && current->onMove(dir)) return true;

    Selectable* best = nullptr;
    float bestCost = 0;
    bool bestAhead = false;
    int bestOrder = 0;
    ScreenRect from = current ? UIRect::rectOf(current->object()) : ScreenRect{};
    // Unit vector across the move. Moving up gives (-1, 0), which swaps the order of a rectangle's
    // projected min and max, hence the min and max calls below.
    Vec2 side(-dir.y, dir.x);
    for (Selectable* s : engine().findObjectsOfType<Selectable>()) {
        if (s == current || !reachable(s)) continue;
        if (!current) {
            // Nothing selected yet: the first reachable one of the topmost canvas.
            int order = sortOrderOf(s->object());
            if (!best || order > bestOrder) {
                best = s;
                bestOrder = order;
            }
            continue;
        }
        ScreenRect to = UIRect::rectOf(s->object());
        float along = glm::dot(to.centre() - from.centre(), dir);
        if (!(along > 0)) continue;
        // Sideways distance counts between the edges: a target overlapping the current one's span
        // across the move is straight ahead, and any straight-ahead target beats the others.
        float fromLo = glm::dot(from.min, side), fromHi = glm::dot(from.max, side);
        float toLo = glm::dot(to.min, side), toHi = glm::dot(to.max, side);
        // The gap is the empty space between the two spans across the move, 0 when they overlap.
        // Moving right from a span of y 0..40 to one of 60..100, it is max(0, 60 - 40, 0 - 100) =
        // 20; with centres 100 apart along the move the cost is 100 + 2 * 20 = 140. An overlapping
        // target 500 away still beats it.
        float gap = std::max({0.0f, std::min(toLo, toHi) - std::max(fromLo, fromHi),
                              std::min(fromLo, fromHi) - std::max(toLo, toHi)});
        bool ahead = gap <= 0;
        float cost = along + 2.0f * gap;
        // A tie goes to the earlier in hierarchy order.
        if (!best || (ahead && !bestAhead) || (ahead == bestAhead && cost < bestCost - 1e-3f)) {
            best = s;
            bestCost = cost;
            bestAhead = ahead;
        }
    }
    if (!best) return false;
    setSelected(best->object());
    return true;
}

void EventSystem::navigate() {
    const Input& in = input();
    if (in.getKeyDown(Key::Return) || in.getKeyDown(Key::KeypadEnter) || in.getKeyDown(Key::Space) ||
        in.getKeyDown(Key::JoystickButton0))
        submit();

    float x = (in.getKey(Key::RightArrow) ? 1.0f : 0.0f) - (in.getKey(Key::LeftArrow) ? 1.0f : 0.0f);
    float y = (in.getKey(Key::UpArrow) ? 1.0f : 0.0f) - (in.getKey(Key::DownArrow) ? 1.0f : 0.0f);
    float sx = in.getAxisRaw("Joypad Left-Right"), sy = in.getAxisRaw("Joypad Up-Down");
    // The stick fills an axis only while the keys leave it at 0, and only from half deflection.
    if (x == 0 && std::abs(sx) >= 0.5f) x = sx > 0 ? 1.0f : -1.0f;
    if (y == 0 && std::abs(sy) >= 0.5f) y = sy > 0 ? 1.0f : -1.0f;
    // One axis at a time: the stronger one (horizontal on a tie of keys).
    Vec2 d(0.0f, 0.0f);
    // The comparison uses the stick's raw values even where a key set the axis: the Right key with
    // the stick up at 0.8 gives x = 1 and y = 1, and 0 < 0.8 picks up. Two keys with the stick at
    // rest compare 0 >= 0 and go horizontal.
    if (x != 0 && (y == 0 || std::abs(sx) >= std::abs(sy))) d.x = x;
    else if (y != 0) d.y = y;

    double now = engine().time().unscaledTime;
    if (d == Vec2(0.0f, 0.0f)) {
        heldDirection_ = d;
        return;
    }
    // A new direction moves at once, then waits repeatDelay. With the defaults, one held from t =
    // 0 moves at about 0, 0.5, 0.6 and 0.7 seconds.
    if (d != heldDirection_) {
        heldDirection_ = d;
        nextRepeat_ = now + repeatDelay;
        move(d);
    } else if (now >= nextRepeat_) {
        nextRepeat_ = now + repeatInterval;
        move(d);
    }
}

// ---- Pointers --------------------------------------------------------------------------------

EventSystem::Pointer& EventSystem::pointer(int id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return p;
    // Adding may reallocate pointers_, so a Pointer& from an earlier call must not be used after
    // asking for a new id.
    pointers_.push_back(Pointer{});
    pointers_.back().id = id;
    return pointers_.back();
}

PointerEvent EventSystem::eventFor(const Pointer& p, Vec2 delta, SceneObject* hit) const {
    PointerEvent e;
    e.position = p.position;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    e.pointerId = p.id;
    e.pressed = p.press.get();
    e.hit = hit;
    e.dragging = p.dragging;
    return e;
}

void EventSystem::pointerDown(Pointer& p, Vec2 position) {
    UIElement* element = elementAt(position);
    SceneObject* hit = element ? element->object() : nullptr;
    p.down = true;
    p.dragging = false;
    p.position = position;
    p.pressPosition = position;

    // A press elsewhere than the selection clears it; a selectable pressed selects itself.
    Selectable* pressedSelectable = selectableAbove(hit);
    // A newly pressed Selectable selects itself in onPointerDown, sent below; one that is not
    // interactable leaves nothing selected.
    if (!pressedSelectable || pressedSelectable->object() != selected_.get()) setSelected(nullptr);

    // The three targets are looked up separately and may be different objects: a button inside a
    // scrolling list can take the press and the click while the list takes the drag.
    SceneObject* press = handlerObject<PointerDownHandler>(hit);
    p.press = press;
    p.clickOn = handlerObject<PointerClickHandler>(hit);
    p.drag = handlerObject<DragHandler>(hit);
    PointerEvent e = eventFor(p, Vec2(0.0f, 0.0f), hit);
    sendTo<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.onPointerDown(e); });
    // Set after the down is sent: with no down handler, the click handler's object stands as the
    // pressed one in later events.
    if (!press) p.press = p.clickOn.get();
}

void EventSystem::pointerMove(Pointer& p, Vec2 position) {
    Vec2 delta = position - p.position;
    if (delta == Vec2(0.0f, 0.0f)) return;
    p.position = position;
    SceneObject* drag = p.drag.get();
    if (!p.down || !drag) return;
    if (!p.dragging) {
        // Distance is measured from the press, not per frame. With the default of 10, a press at
        // (100, 100) moved to (106, 100) is 6 away and waits; on to (106, 108) it is exactly 10
        // and the drag begins, with a delta of (0, 8) for the last step only.
        if (usesThreshold(drag) && glm::length(position - p.pressPosition) < dragThreshold) return;
        p.dragging = true;
        SceneObject* hitNow = nullptr;
        if (UIElement* e = elementAt(position)) hitNow = e->object();
        PointerEvent begin = eventFor(p, delta, hitNow);
        sendTo<DragHandler>(drag, [&](DragHandler& h) { h.onBeginDrag(begin); });
        // Dragging something else than what was pressed lets go of the press: no click.
        if (SceneObject* press = p.press.get(); press && press != drag) {
            PointerEvent up = eventFor(p, delta, hitNow);
            sendTo<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.onPointerUp(up); });
            // Cleared so that pointerUp() sends neither a second up nor a click. When the pressed
            // object is itself the one dragged, both stay, and a release over the click handler
            // still clicks.
            p.press = nullptr;
            p.clickOn = nullptr;
        }
    }
    // Looked up afresh, as the begin and up handlers may have changed what lies under the pointer.
    SceneObject* hitNow = nullptr;
    if (UIElement* e = elementAt(position)) hitNow = e->object();
    PointerEvent e = eventFor(p, delta, hitNow);
    sendTo<DragHandler>(p.drag.get(), [&](DragHandler& h) { h.onDrag(e); });
}

void EventSystem::pointerUp(Pointer& p, Vec2 position, bool canceled) {
    // The last movement is delivered first, so a release that also moved can still begin a drag,
    // and that may drop the click, before the up is sent.
    pointerMove(p, position);
    UIElement* element = elementAt(position);
    SceneObject* hit = element ? element->object() : nullptr;
    PointerEvent e = eventFor(p, Vec2(0.0f, 0.0f), hit);
    sendTo<PointerUpHandler>(p.press.get(), [&](PointerUpHandler& h) { h.onPointerUp(e); });
    SceneObject* clickOn = p.clickOn.get();
    if (!canceled && clickOn && handlerObject<PointerClickHandler>(hit) == clickOn)
        sendTo<PointerClickHandler>(clickOn, [&](PointerClickHandler& h) { h.onPointerClick(e); });
    if (p.dragging) sendTo<DragHandler>(p.drag.get(), [&](DragHandler& h) { h.onEndDrag(e); });
    p.down = false;
    p.dragging = false;
    p.press = nullptr;
    p.clickOn = nullptr;
    p.drag = nullptr;
}

void EventSystem::process() {
    processing_ = true;
    const Input& in = input();
    // Records still unseen after the walk have no touch or mouse behind them this frame; they are
    // released and dropped below.
    for (Pointer& p : pointers_) p.seen = false;
    if (in.touchCount() > 0) {
        for (const Touch& t : in.touches()) {
            Pointer& p = pointer(t.fingerId);
            p.seen = true;
            switch (t.phase) {
                case TouchPhase::Began:
                    // A press that begins while the record is still down means the earlier end
                    // never arrived; the old press is closed as cancelled at its last position, so
                    // it cannot click.
                    if (p.down) pointerUp(p, p.position, true);
                    pointerDown(p, t.position);
                    break;
                case TouchPhase::Moved:
                case TouchPhase::Stationary:
                    if (p.down) pointerMove(p, t.position);
                    else p.position = t.position;
                    break;
                case TouchPhase::Ended:
                case TouchPhase::Canceled:
                    if (p.down) pointerUp(p, t.position, t.phase == TouchPhase::Canceled);
                    break;
            }
        }
    } else {
        // The mouse record is refreshed only on frames without touches: a first touch leaves it
        // unseen, so a held mouse press is cancelled.
        Pointer& p = pointer(-1);
        p.seen = true;
        Vec2 at = in.mousePosition();
        if (in.mouseButtonDown(0)) {
            if (p.down) pointerUp(p, p.position, true);
            pointerDown(p, at);
        } else if (in.mouseButtonUp(0) && p.down) {
            pointerUp(p, at, false);
        } else if (p.down) {
            pointerMove(p, at);
        } else {
            p.position = at;
        }
    }
    // A pointer that vanished without coming up (input reset, focus lost) lets go quietly.
    for (size_t i = 0; i < pointers_.size() && !resetRequested_; ++i)
        if (!pointers_[i].seen && pointers_[i].down) pointerUp(pointers_[i], pointers_[i].position, true);
    // Erasing follows the release loop, since a record dropped while down would leave its handlers
    // without an up or an end of drag.
    if (!resetRequested_) std::erase_if(pointers_, [](const Pointer& p) { return !p.seen; });
    if (sendNavigationEvents && !resetRequested_) navigate();
    processing_ = false;
    if (resetRequested_) reset();
}

void EventSystem::reset() {
    if (processing_) {
        // Pointers are being walked; forget them once the walk is over.
        resetRequested_ = true;
        return;
    }
    resetRequested_ = false;
    pointers_.clear();
    selected_ = nullptr;
    heldDirection_ = Vec2(0.0f, 0.0f);
    nextRepeat_ = 0;
}

}  // namespace vp
