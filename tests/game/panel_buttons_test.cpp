// The screens' layouts at every shape the game runs at. Every button of every screen takes a tap
// anywhere over its rectangle, stays on the screen and keeps clear of its neighbours: each scene of
// the catalogue is loaded from content/ (scene 0 brings the persistent services), each button's
// panel is shown, and a grid of points over the button must reach the button (or something of
// its own inside it), not a sibling drawn over it or the panel behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "content_test_support.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/services.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "shell/global_timer.h"
#include "ui/drag_scroll.h"

namespace vorthane {
namespace {

class PanelButtonsTest : public content_test::ContentTest {};

// The screens the game is laid out for: 16:9 at two sizes, a 19.5:9 phone, a 4:3 tablet, upright.
struct Shape {
    const char* name;
    int w, h;
};
constexpr Shape kShapes[] = {
    {"1280x720", 1280, 720}, {"1920x1080", 1920, 1080}, {"2340x1080", 2340, 1080}, {"1440x1080", 1440, 1080}, {"800x1280", 800, 1280},
};

std::string where(const Shape& shape, const vp::SceneEntry& scene) {
    return std::string(shape.name) + " scene " + std::to_string(scene.index);
}

// Whether the object sits in a row that scrolls (its far cells are off screen by design).
bool inScrolledRow(vp::SceneObject* o) {
    for (vp::Transform* t = &o->transform(); t; t = t->parent())
        if (t->object()->getComponent<DragScroll>()) return true;
    return false;
}

// Shows `object` and every object above it, and hides the panels after its own on its canvas
// (a screen shows one panel at a time over the HUD); returns what to put back, innermost first.
std::vector<std::pair<vp::SceneObject*, bool>> showChain(vp::SceneObject* object) {
    std::vector<vp::SceneObject*> chain;
    for (vp::Transform* t = &object->transform(); t; t = t->parent()) chain.push_back(t->object());
    std::vector<std::pair<vp::SceneObject*, bool>> undo;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        undo.emplace_back(*it, (*it)->activeSelf());
        (*it)->setActive(true);
        vp::Transform* parent = (*it)->transform().parent();
        if (!parent || !parent->object()->getComponent<vp::Canvas>()) continue;
        const auto siblings = parent->children();
        bool later = false;
        for (vp::Transform* sibling : siblings) {
            if (sibling->object() == *it) later = true;
            else if (later && sibling->object()->activeSelf()) {
                undo.emplace_back(sibling->object(), true);
                sibling->object()->setActive(false);
            }
        }
    }
    std::reverse(undo.begin(), undo.end());
    return undo;
}

// The points of the button's rectangle (inside the screen) that do not reach it.
std::vector<std::string> missedPoints(vp::SceneObject* button) {
    const vp::ScreenRect r = vp::UIRect::rectOf(button);
    const vp::Vec2 screen = vp::Canvas::screenSize();
    std::vector<std::string> missed;
    constexpr int kSteps = 5;
    constexpr float kInset = 3.0f;  // the edge pixels belong to the rectangle's rounding
    for (int i = 0; i < kSteps; ++i) {
        for (int j = 0; j < kSteps; ++j) {
            const float fx = static_cast<float>(i) / (kSteps - 1), fy = static_cast<float>(j) / (kSteps - 1);
            const vp::Vec2 p{r.min.x + kInset + fx * (r.size().x - 2 * kInset), r.min.y + kInset + fy * (r.size().y - 2 * kInset)};
            if (p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y) continue;
            vp::UIElement* hit = vp::eventSystem().elementAt(p);
            vp::SceneObject* h = hit ? hit->object() : nullptr;
            if (h && (h == button || h->transform().isChildOf(&button->transform()))) continue;
            missed.push_back("(" + std::to_string(static_cast<int>(p.x)) + ", " + std::to_string(static_cast<int>(p.y)) +
                             ") goes to " + (h ? h->path() : std::string("nothing")));
        }
    }
    return missed;
}

TEST_F(PanelButtonsTest, EveryButtonTakesATapOverItsWholeRectangle) {
    int checked = 0;
    for (const Shape& shape : kShapes)
    for (const vp::SceneEntry& scene : vp::scenes().catalogue()) {
        vp::input().setScreenSize(shape.w, shape.h);
        if (!vp::scenes().loadNow(scene.index)) continue;  // the catalogue's unused slot
        for (vp::Button* button : vp::engine().findObjectsOfType<vp::Button>(true)) {
            vp::SceneObject* o = button->object();
            const auto undo = showChain(o);
            if (o->activeInHierarchy() && vp::UIRect::rectOf(o).size().x > 0) {
                ++checked;
                for (const std::string& miss : missedPoints(o))
                    ADD_FAILURE() << where(shape, scene) << ": " << o->path() << " at " << miss;
            }
            for (const auto& [obj, was] : undo) obj->setActive(was);
        }
    }
    EXPECT_GT(checked, 50) << "the scenes' buttons were found";
}

// Whether a tap at the button's centre reaches something else: the button sits under a cover.
bool coveredAtCentre(vp::SceneObject* button) {
    const vp::ScreenRect r = vp::UIRect::rectOf(button);
    vp::UIElement* hit = vp::eventSystem().elementAt((r.min + r.max) * 0.5f);
    vp::SceneObject* h = hit ? hit->object() : nullptr;
    return h && h != button && !h->transform().isChildOf(&button->transform());
}

// The gap between two rectangles (0 when they touch or overlap), in screen pixels.
float gapBetween(const vp::ScreenRect& a, const vp::ScreenRect& b) {
    const float dx = std::max({0.0f, b.min.x - a.max.x, a.min.x - b.max.x});
    const float dy = std::max({0.0f, b.min.y - a.max.y, a.min.y - b.max.y});
    return std::max(dx, dy);
}

// The panel a UI object belongs to: its ancestor right under the canvas's object.
vp::SceneObject* panelOf(vp::SceneObject* o) {
    for (vp::Transform* t = &o->transform(); t && t->parent(); t = t->parent())
        if (t->parent()->object()->getComponent<vp::Canvas>()) return t->object();
    return o;
}

// Screen pixels per reference pixel where the object is laid out: its canvas's, shrunk with any
// box fitted to a smaller screen (distances on such a box are in its own reference pixels).
float layoutScale(vp::SceneObject* o) {
    if (const vp::UIRect* r = o->getComponent<vp::UIRect>()) return r->scaleFactor();
    return vp::Canvas::of(o) ? vp::Canvas::of(o)->scaleFactor() : 1.0f;
}

// Touch targets shown together on one panel keep 24 reference pixels apart, so a thumb hits the one it means.
TEST_F(PanelButtonsTest, ButtonsStayOnScreenAndShownTogetherStandAtLeast24ReferencePixelsApart) {
    constexpr float kGap = 24.0f;
    std::set<std::string> tooClose;
    for (const Shape& shape : kShapes)
    for (const vp::SceneEntry& scene : vp::scenes().catalogue()) {
        vp::input().setScreenSize(shape.w, shape.h);
        if (!vp::scenes().loadNow(scene.index)) continue;
        for (vp::Button* button : vp::engine().findObjectsOfType<vp::Button>(true)) {
            vp::SceneObject* o = button->object();
            const auto undo = showChain(o);
            const vp::ScreenRect mine = vp::UIRect::rectOf(o);
            const float scale = layoutScale(o);
            const vp::Vec2 screen = vp::Canvas::screenSize();
            if (o->activeInHierarchy() && !inScrolledRow(o) &&
                (mine.min.x < -0.5f || mine.min.y < -0.5f || mine.max.x > screen.x + 0.5f || mine.max.y > screen.y + 0.5f))
                tooClose.insert(where(shape, scene) + ": " + o->path() + " leaves the screen");
            for (vp::Button* other : vp::engine().findObjectsOfType<vp::Button>()) {
                vp::SceneObject* p = other->object();
                if (p == o || p->transform().isChildOf(&o->transform()) || o->transform().isChildOf(&p->transform())) continue;
                if (panelOf(p) != panelOf(o)) continue;
                // A button under an overlay the shown one brought up (a pause cover, say) is not
                // shown with it: a thumb cannot reach it there.
                if (coveredAtCentre(p)) continue;
                const float gap = gapBetween(mine, vp::UIRect::rectOf(p)) / scale;
                if (gap < kGap - 0.5f) {
                    std::string first = o->path(), second = p->path();
                    if (second < first) std::swap(first, second);
                    tooClose.insert(where(shape, scene) + ": " + first + " and " + second + " stand " +
                                    std::to_string(static_cast<int>(gap)) + " apart");
                }
            }
            for (const auto& [obj, was] : undo) obj->setActive(was);
        }
    }
    for (const std::string& pair : tooClose) ADD_FAILURE() << pair;
}

// The box a button is drawn on: its nearest ancestor with a picture smaller than the screen (a
// panel's backdrop as big as the screen is no box); null when it stands on the screen itself.
vp::SceneObject* boxOf(vp::SceneObject* o) {
    const vp::Vec2 screen = vp::Canvas::screenSize();
    for (vp::Transform* t = o->transform().parent(); t; t = t->parent()) {
        vp::SceneObject* p = t->object();
        if (p->getComponent<vp::Canvas>()) return nullptr;
        const vp::Image* image = p->getComponent<vp::Image>();
        if (!image || !image->enabled() || image->color.a <= 0.0f) continue;
        const vp::ScreenRect r = vp::UIRect::rectOf(p);
        if (r.size().x >= screen.x * 0.95f && r.size().y >= screen.y * 0.95f) continue;
        return p;
    }
    return nullptr;
}

// A button drawn on a box lies inside it, clear of its rounded edge; on the services' panels (the
// offers and notices shown over every scene) it keeps the 48 px safe margin from the box's edge.
TEST_F(PanelButtonsTest, ButtonsOnABoxStayInsideItClearOfItsEdge) {
    constexpr float kClearOfTheEdge = 4.0f, kServicesMargin = 48.0f;
    std::set<std::string> out;
    for (const Shape& shape : kShapes)
    for (const vp::SceneEntry& scene : vp::scenes().catalogue()) {
        vp::input().setScreenSize(shape.w, shape.h);
        if (!vp::scenes().loadNow(scene.index)) continue;
        for (vp::Button* button : vp::engine().findObjectsOfType<vp::Button>(true)) {
            vp::SceneObject* o = button->object();
            const auto undo = showChain(o);
            vp::SceneObject* box = boxOf(o);
            if (box && o->activeInHierarchy() && !inScrolledRow(o)) {
                const float scale = layoutScale(o);
                const vp::ScreenRect b = vp::UIRect::rectOf(box), r = vp::UIRect::rectOf(o);
                const float margin = std::min({r.min.x - b.min.x, r.min.y - b.min.y, b.max.x - r.max.x, b.max.y - r.max.y}) / scale;
                const bool services = box->path().rfind("Services/", 0) == 0;
                if (margin < (services ? kServicesMargin : kClearOfTheEdge) - 0.5f)
                    out.insert(where(shape, scene) + ": " + o->path() + " stands " + std::to_string(static_cast<int>(margin)) +
                               " from the edge of " + box->path());
            }
            for (const auto& [obj, was] : undo) obj->setActive(was);
        }
    }
    for (const std::string& line : out) ADD_FAILURE() << line;
}

bool overlap(const vp::ScreenRect& a, const vp::ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Whether the element draws something on the screen as the scene stands.
bool drawn(const vp::UIElement* e) {
    return e->object()->activeInHierarchy() && e->enabled() && vp::Canvas::of(e->object());
}

// What the secret-mode countdown covers on the screen as it stands: the buttons, the texts
// (`texts`, `buttons`: those drawn) and the pictures under it; empty when it is not shown.
std::vector<std::string> whatTheCountdownCovers(const std::vector<vp::SceneObject*>& texts,
                                                const std::vector<vp::SceneObject*>& buttons) {
    std::vector<std::string> covers;
    const auto related = [](vp::SceneObject* a, vp::SceneObject* b) {
        return a == b || a->transform().isChildOf(&b->transform()) || b->transform().isChildOf(&a->transform());
    };
    GlobalTimer* timer = GlobalTimer::Instance.get();
    vp::SceneObject* countdown = timer && timer->TimerImage ? timer->TimerImage->object() : nullptr;
    if (!countdown || !countdown->activeInHierarchy()) return covers;
    const vp::ScreenRect c = vp::UIRect::rectOf(countdown);
    for (vp::SceneObject* b : buttons)
        if (overlap(c, vp::UIRect::rectOf(b))) covers.push_back("the countdown covers " + b->path());
    for (vp::SceneObject* t : texts)
        if (!related(t, countdown) && overlap(c, vp::UIRect::rectOf(t))) covers.push_back("the countdown covers " + t->path());
    // Pictures it draws over (a health bar, a badge); a backdrop as big as the screen is
    // under everything, and the countdown's own canvas sorts its own pictures.
    const vp::Vec2 screen = vp::Canvas::screenSize();
    const int mine = vp::Canvas::of(countdown)->effectiveSortOrder();
    for (vp::Image* image : vp::engine().findObjectsOfType<vp::Image>()) {
        vp::SceneObject* o = image->object();
        if (!drawn(image) || related(o, countdown) || image->color.a <= 0.0f) continue;
        if (vp::Canvas::of(o)->effectiveSortOrder() >= mine) continue;
        const vp::ScreenRect r = vp::UIRect::rectOf(o);
        if (r.size().x >= screen.x * 0.95f && r.size().y >= screen.y * 0.95f) continue;
        if (overlap(c, r)) covers.push_back("the countdown draws over " + o->path());
    }
    return covers;
}

// The texts on each screen as it first shows, and the secret-mode countdown, which stands in the
// screen's place from its first frame: none covers another text, a button or a bar.
TEST_F(PanelButtonsTest, NoTextOrCountdownCoversAnotherTextOrAButton) {
    for (const Shape& shape : kShapes)
    for (const vp::SceneEntry& scene : vp::scenes().catalogue()) {
        vp::input().setScreenSize(shape.w, shape.h);
        if (!vp::scenes().loadNow(scene.index)) continue;
        vp::engine().frame(1.0 / 60);  // first frames: the screens fill their texts and locks
        // Texts under a panel that opened over the screen (its backdrop takes the pointer at
        // their centre) are out of sight until it closes: the screen as it first shows is the panel.
        const auto underOverlay = [](vp::SceneObject* text) {
            const vp::ScreenRect r = vp::UIRect::rectOf(text);
            vp::UIElement* hit = vp::eventSystem().elementAt((r.min + r.max) * 0.5f);
            return hit && vp::Canvas::of(hit->object()) && panelOf(hit->object()) != panelOf(text) &&
                   vp::Canvas::of(hit->object())->sortOrder > vp::Canvas::of(text)->sortOrder;
        };
        std::vector<vp::SceneObject*> texts;
        for (vp::Text* t : vp::engine().findObjectsOfType<vp::Text>())
            if (drawn(t) && !t->text.empty() && !underOverlay(t->object())) texts.push_back(t->object());
        std::vector<vp::SceneObject*> buttons;
        for (vp::Button* b : vp::engine().findObjectsOfType<vp::Button>())
            if (b->object()->activeInHierarchy()) buttons.push_back(b->object());
        const auto related = [](vp::SceneObject* a, vp::SceneObject* b) {
            return a == b || a->transform().isChildOf(&b->transform()) || b->transform().isChildOf(&a->transform());
        };
        for (size_t i = 0; i < texts.size(); ++i) {
            for (size_t j = i + 1; j < texts.size(); ++j) {
                if (related(texts[i], texts[j])) continue;
                if (overlap(vp::UIRect::rectOf(texts[i]), vp::UIRect::rectOf(texts[j])))
                    ADD_FAILURE() << where(shape, scene) << ": " << texts[i]->path() << " covers " << texts[j]->path();
            }
        }
        for (const std::string& cover : whatTheCountdownCovers(texts, buttons))
            ADD_FAILURE() << where(shape, scene) << ": " << cover;
    }
}

// The beat 'em up test stage over the secret mode's scene: the countdown keeps clear of its health
// bar, its combo count and its buttons at every shape.
TEST_F(PanelButtonsTest, TheCountdownCoversNothingOnTheBeatEmUpTestStage) {
    const std::string file = std::string(VORTHANE_CONTENT_DIR) + "/scenes/brawl_test_stage.json";
    std::ifstream in(file);
    ASSERT_TRUE(in) << "cannot read " << file;
    std::stringstream text;
    text << in.rdbuf();
    for (const Shape& shape : kShapes) {
        vp::input().setScreenSize(shape.w, shape.h);
        ASSERT_TRUE(vp::scenes().loadNow(0));  // the persistent services, the countdown among them
        ASSERT_TRUE(vp::scenes().loadNow(7));
        nlohmann::json doc;
        vp::SceneError error;
        std::vector<vp::SceneObject*> roots;
        ASSERT_TRUE(vp::parseSceneJson(text.str(), file, doc, error) && vp::buildScene(doc, file, roots, error)) << error.text();
        for (vp::SceneObject* r : roots) vp::engine().adoptRoot(r, vp::engine().activeScene());
        vp::engine().activateRoots(roots);
        vp::engine().frame(1.0 / 60);
        std::vector<vp::SceneObject*> texts, buttons;
        for (vp::Text* t : vp::engine().findObjectsOfType<vp::Text>())
            if (drawn(t) && !t->text.empty()) texts.push_back(t->object());
        for (vp::Button* b : vp::engine().findObjectsOfType<vp::Button>())
            if (b->object()->activeInHierarchy()) buttons.push_back(b->object());
        ASSERT_NE(GlobalTimer::Instance.get(), nullptr);
        ASSERT_TRUE(GlobalTimer::Instance->TimerImage && GlobalTimer::Instance->TimerImage->object()->activeInHierarchy())
            << shape.name << ": the countdown shows on the stage";
        for (const std::string& cover : whatTheCountdownCovers(texts, buttons)) ADD_FAILURE() << shape.name << ": " << cover;
    }
}

// A panel opened over a screen hides the countdown: its canvas sorts above the countdown's.
TEST_F(PanelButtonsTest, OpenedPanelsDrawOverTheCountdown) {
    const struct {
        const char* scene;
        const char* panel;
    } kPanels[] = {
        {"Consent", "Consent/ConsentPanel"},         {"MainMenu", "Canvas/Settings"},
        {"MainMenu", "Canvas/Exit"},                 {"LevelSelection", "Canvas/LockNoticePanel"},
        {"StoryLevel", "Canvas/ObjectivePanel"},     {"StoryLevel", "Canvas/PausePanel"},
        {"StoryLevel", "Canvas/LevelCompletePanel"}, {"StoryLevel", "Canvas/LevelFailedPanel"},
        {"ModeSelection", "GlobalTimer/GlobalTimerCanvas/PauseScreen"},
        {"Loading", "GlobalTimer/GlobalTimerCanvas/LoadingScreen"},
        {"SecretMode", "GlobalTimer/GlobalTimerCanvas/ModeUnlockedScreen"},
    };
    for (const auto& row : kPanels) {
        const vp::SceneEntry* entry = nullptr;
        for (const vp::SceneEntry& scene : vp::scenes().catalogue())
            if (scene.name == row.scene) entry = &scene;
        ASSERT_NE(entry, nullptr) << row.scene;
        ASSERT_TRUE(vp::scenes().loadNow(entry->index)) << row.scene;
        vp::engine().frame(1.0 / 60);
        GlobalTimer* timer = GlobalTimer::Instance.get();
        ASSERT_TRUE(timer && timer->TimerImage) << row.scene;
        vp::SceneObject* panel = vp::engine().findByPath(row.panel);
        ASSERT_NE(panel, nullptr) << row.scene << ": " << row.panel;
        const vp::Canvas* countdown = vp::Canvas::of(timer->TimerImage->object());
        EXPECT_GT(vp::Canvas::of(panel)->effectiveSortOrder(), countdown->effectiveSortOrder())
            << row.scene << ": the countdown draws over " << row.panel;
    }
}

}  // namespace
}  // namespace vorthane
