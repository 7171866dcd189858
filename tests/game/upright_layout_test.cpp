// The screens on upright phones and tablets, laid out by the real scenes from content/: the main
// menu's buttons stay on the screen, apart and readable, its title clear of the car on the stand;
// the level row starts at its first cell and still reaches its last; every box keeps what is on
// it 24 reference pixels inside its edge; the arcade's, the secret mode's and the shops' screens
// keep what they draw on the screen, their taps apart, their labels readable and their touch
// controls in the bottom corners.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content_test_support.h"
#include "brawl/input/ui_button_nc.h"
#include "fight/default_character_selection_screen.h"
#include "platform/controller/movement_joystick.h"
#include "services/bundles_retriever.h"
#include "shell/constant_values.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/services.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "ui/drag_scroll.h"

namespace vorthane {
namespace {

class UprightLayoutTest : public content_test::ContentTest {
protected:
    void cleanOwn() override {
        ConstantValues::AssetBundleLoaded = false;
        BundlesRetriever::DownloadStarted = false;
    }
    // The content pack delivered as at start-up, for the scenes built from it (the secret mode).
    static void deliverPack() {
        const auto dir = std::filesystem::path(::testing::TempDir()) / ("upright_pack_" + std::to_string(::getpid()));
        vp::sdk::setDataDir(dir.string());
        vp::engine().createObject("BundlesRetriever")->addComponent<BundlesRetriever>();
        for (int i = 0; i < 120 && !ConstantValues::AssetBundleLoaded; ++i) vp::engine().frame(1.0 / 60);
        ASSERT_TRUE(ConstantValues::AssetBundleLoaded);
    }
    // Loads the named scene over the persistent services at `w` x `h` and runs its first frame.
    static void open(const char* scene, int w, int h) {
        vp::input().setScreenSize(w, h);
        ASSERT_TRUE(vp::scenes().loadNow(0));
        ASSERT_TRUE(vp::scenes().loadNow(scene)) << scene;
        vp::engine().frame(1.0 / 60);
    }
};

struct Shape {
    const char* name;
    int w, h;
};
// An upright phone, a tall upright phone and an upright tablet.
constexpr Shape kUpright[] = {{"800x1280", 800, 1280}, {"1080x2340", 1080, 2340}, {"1536x2048", 1536, 2048}};
// Those and the landscape shapes the menu was made for.
constexpr Shape kEveryShape[] = {{"1280x720", 1280, 720},   {"1920x1080", 1920, 1080}, {"800x1280", 800, 1280},
                                 {"1080x2340", 1080, 2340}, {"1536x2048", 1536, 2048}};

bool overlap(const vp::ScreenRect& a, const vp::ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The screen rectangle the shown car covers, from the corners of every part's shape as the main
// camera projects them (screen pixels, origin bottom-left).
vp::ScreenRect carOnScreen(vp::SceneObject* car) {
    const vp::Vec2 screen = vp::Canvas::screenSize();
    const vp::Camera* camera = vp::Camera::main();
    vp::ScreenRect box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    if (!camera) return box;
    for (vp::MeshRenderer* part : car->getComponentsInChildren<vp::MeshRenderer>()) {
        const bool tall = part->mesh == vp::MeshPrimitive::Capsule || part->mesh == vp::MeshPrimitive::Cylinder;
        const vp::Mat4 world = part->transform().localToWorldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            const vp::Vec4 local{corner & 1 ? 0.5f : -0.5f, (corner & 2 ? 0.5f : -0.5f) * (tall ? 2.0f : 1.0f),
                                 corner & 4 ? 0.5f : -0.5f, 1.0f};
            const vp::Vec3 v = camera->worldToViewportPoint(vp::Vec3(world * local), screen.x / screen.y);
            const vp::Vec2 p{v.x * screen.x, v.y * screen.y};
            box.min = glm::min(box.min, p);
            box.max = glm::max(box.max, p);
        }
    }
    return box;
}

// The smallest text a phone held at arm's length still reads, in screen pixels.
constexpr float kReadablePixels = 18.0f;

TEST_F(UprightLayoutTest, TheMainMenusButtonsStayOnScreenApartAndReadable) {
    for (const Shape& shape : kUpright) {
        open("MainMenu", shape.w, shape.h);
        vp::SceneObject* home = vp::engine().findByPath("Canvas/Home");
        ASSERT_NE(home, nullptr);
        const vp::Vec2 screen = vp::Canvas::screenSize();
        std::vector<vp::SceneObject*> buttons;
        for (vp::Button* b : home->getComponentsInChildren<vp::Button>())
            if (b->object()->activeInHierarchy()) buttons.push_back(b->object());
        ASSERT_GE(buttons.size(), 10u) << shape.name << ": the menu's buttons were found";
        for (size_t i = 0; i < buttons.size(); ++i) {
            const vp::ScreenRect r = vp::UIRect::rectOf(buttons[i]);
            const std::string what = std::string(shape.name) + " " + buttons[i]->path();
            EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= screen.x && r.max.y <= screen.y) << what << " leaves the screen";
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(overlap(r, vp::UIRect::rectOf(buttons[j]))) << what << " over " << buttons[j]->path();
            for (vp::Text* label : buttons[i]->getComponentsInChildren<vp::Text>())
                EXPECT_GE(label->effectiveFontSize() * label->object()->getComponent<vp::UIRect>()->scaleFactor(), kReadablePixels)
                    << what << ": its label is too small to read";
        }
    }
}

TEST_F(UprightLayoutTest, TheTitleStaysClearOfTheCarOnTheStandAtEveryShapeAndTurn) {
    for (const Shape& shape : kEveryShape) {
        open("MainMenu", shape.w, shape.h);
        vp::SceneObject* title = vp::engine().findByPath("Canvas/Home/Title");
        vp::SceneObject* car = vp::engine().findByPath("Stand/Cars/PrisonVan");
        ASSERT_TRUE(title && car && car->activeInHierarchy()) << shape.name;
        const vp::Text* text = title->getComponent<vp::Text>();
        EXPECT_GE(text->effectiveFontSize() * title->getComponent<vp::UIRect>()->scaleFactor(), 2 * kReadablePixels) << shape.name;
        const vp::ScreenRect t = vp::UIRect::rectOf(title);
        // The stand turns the car round: every heading it shows.
        for (int yaw = 0; yaw < 360; yaw += 30) {
            car->transform().setEulerAngles({0, static_cast<float>(yaw), 0});
            const vp::ScreenRect c = carOnScreen(car);
            EXPECT_FALSE(overlap(t, c)) << shape.name << " at " << yaw << " degrees: the title (" << t.min.y << ".." << t.max.y
                                        << ") is over the car (" << c.min.y << ".." << c.max.y << ")";
        }
    }
}

TEST_F(UprightLayoutTest, TheLevelRowStartsAtItsFirstCellAndReachesItsLast) {
    for (const Shape& shape : kEveryShape) {
        open("LevelSelection", shape.w, shape.h);
        vp::SceneObject* viewport = vp::engine().findByPath("Canvas/LevelListPanel/Viewport");
        ASSERT_NE(viewport, nullptr);
        DragScroll* scroll = viewport->getComponent<DragScroll>();
        vp::SceneObject* container = vp::engine().findByPath("Canvas/LevelListPanel/Viewport/Container");
        ASSERT_TRUE(scroll && container && container->transform().childCount() >= 2);
        const auto cell = [&](size_t i) {
            vp::SceneObject* level = container->transform().child(i)->object();
            vp::UIRect* rect = level->getComponentInChildren<vp::UIRect>(true);
            return vp::UIRect::rectOf(rect ? rect->object() : level);
        };
        const vp::ScreenRect view = vp::UIRect::rectOf(viewport);
        const size_t last = container->transform().childCount() - 1;
        // A fresh start shows the first level.
        EXPECT_GE(cell(0).min.x, view.min.x - 0.5f) << shape.name;
        EXPECT_LE(cell(0).max.x, view.max.x + 0.5f) << shape.name;
        // Dragged to the far end, the last cell is in the viewport.
        scroll->scrollTo(-1e6f);
        EXPECT_GE(cell(last).min.x, view.min.x - 0.5f) << shape.name;
        EXPECT_LE(cell(last).max.x, view.max.x + 0.5f) << shape.name << ": the last level cannot be reached";
    }
}

// Shows `object` and everything above it; returns what to put back.
std::vector<std::pair<vp::SceneObject*, bool>> show(vp::SceneObject* object) {
    std::vector<std::pair<vp::SceneObject*, bool>> undo;
    for (vp::Transform* t = &object->transform(); t; t = t->parent()) {
        undo.emplace_back(t->object(), t->object()->activeSelf());
        t->object()->setActive(true);
    }
    return undo;
}

// Whether the rectangle is stretched over its parent both ways (a fill or a label the size of its
// box, drawn to the box's shape by design).
bool fillsItsParent(const vp::UIRect& r) {
    const vp::RectPlacement p = r.effectivePlacement();
    return p.anchorMin.x <= 0.0f && p.anchorMin.y <= 0.0f && p.anchorMax.x >= 1.0f && p.anchorMax.y >= 1.0f;
}

// A box: a picture smaller than the screen standing on a backdrop as big as the screen (a dialog's
// frame), not itself a button, with a text or a button on it.
bool isBox(vp::SceneObject* o) {
    const vp::Image* image = o->getComponent<vp::Image>();
    const vp::Transform* parent = o->transform().parent();
    if (!image || image->color.a <= 0.0f || !parent || o->getComponent<vp::Button>()) return false;
    bool holds = false;
    for (vp::Transform* child : o->transform().children())
        holds = holds || child->object()->getComponent<vp::Button>() || child->object()->getComponent<vp::Text>();
    if (!holds) return false;
    const vp::Vec2 screen = vp::Canvas::screenSize();
    const vp::ScreenRect own = vp::UIRect::rectOf(o), under = vp::UIRect::rectOf(parent->object());
    const bool small = own.size().x < screen.x * 0.95f || own.size().y < screen.y * 0.95f;
    const vp::Image* backdrop = parent->object()->getComponent<vp::Image>();
    const bool onBackdrop = backdrop && backdrop->color.a > 0.0f && under.size().x >= screen.x * 0.95f &&
                            under.size().y >= screen.y * 0.95f;
    return small && onBackdrop && !parent->object()->getComponent<vp::Canvas>();
}

// Whether the object draws something of its own: a picture, a text with words or a button.
bool drawsSomething(vp::SceneObject* o) {
    if (const vp::Text* t = o->getComponent<vp::Text>(); t && t->enabled() && !t->text.empty() && t->text != " ") return true;
    if (const vp::Image* i = o->getComponent<vp::Image>(); i && i->enabled() && i->color.a > 0.0f) return true;
    return o->getComponent<vp::Button>() != nullptr;
}

TEST_F(UprightLayoutTest, WhatStandsOnABoxKeeps24ReferencePixelsFromItsEdge) {
    constexpr float kMargin = 24.0f;
    std::set<std::string> tight;
    int boxes = 0;
    for (const Shape& shape : kEveryShape)
    for (const vp::SceneEntry& scene : vp::scenes().catalogue()) {
        vp::input().setScreenSize(shape.w, shape.h);
        if (!vp::scenes().loadNow(scene.index)) continue;
        for (vp::Image* image : vp::engine().findObjectsOfType<vp::Image>(true)) {
            vp::SceneObject* box = image->object();
            const auto undo = show(box);
            if (isBox(box)) {
                ++boxes;
                const vp::ScreenRect b = vp::UIRect::rectOf(box);
                for (vp::Transform* child : box->transform().children()) {
                    vp::SceneObject* c = child->object();
                    const vp::UIRect* own = c->getComponent<vp::UIRect>();
                    if (!c->activeSelf() || !own || fillsItsParent(*own) || !drawsSomething(c)) continue;
                    const vp::ScreenRect r = vp::UIRect::rectOf(c);
                    const float scale = c->getComponent<vp::UIRect>()->scaleFactor();
                    const float margin = std::min({r.min.x - b.min.x, r.min.y - b.min.y, b.max.x - r.max.x, b.max.y - r.max.y}) / scale;
                    if (margin < kMargin - 0.5f)
                        tight.insert(std::string(shape.name) + " " + scene.name + ": " + c->path() + " stands " +
                                     std::to_string(static_cast<int>(margin)) + " from the edge");
                }
            }
            for (auto it = undo.rbegin(); it != undo.rend(); ++it) it->first->setActive(it->second);
        }
    }
    EXPECT_GT(boxes, 20) << "the dialogs' boxes were found";
    for (const std::string& line : tight) ADD_FAILURE() << line;
}

// A screen of a scene as the game shows it: `show` made active (with what is above it), `parts`
// the subtrees drawn together; `touch` when the parts are touch controls.
struct ScreenCase {
    std::string scene;
    std::string show;
    std::vector<std::string> parts;
    bool touch = false;
};
const std::string kBrawl = "SecretModeRoot/ModeStage/BeatEmUpAll/NewUI/";
const std::vector<ScreenCase> kScreens = {
    {"ArcadeMode", "Intro", {"Intro"}},
    {"ArcadeMode", "ArcadeModeRoot/StoryVideo", {"ArcadeModeRoot/StoryVideo"}},
    {"ArcadeMode", "ArcadeModeRoot/CharacterSelect/SelectCanvas", {"ArcadeModeRoot/CharacterSelect/SelectCanvas"}},
    {"ArcadeMode", "ArcadeModeRoot/BattleHud", {"ArcadeModeRoot/BattleHud"}},
    {"ArcadeMode", "ArcadeModeRoot/BattleHud/TouchControls", {"ArcadeModeRoot/BattleHud/TouchControls"}, true},
    {"ArcadeTraining", "TrainingRoot/Canvas", {"TrainingRoot/Canvas"}},
    {"SecretMode", "SecretModeRoot/Canvas", {"SecretModeRoot/Canvas", kBrawl + "HUD"}},
    {"SecretMode", kBrawl + "Controls", {kBrawl + "Controls"}, true},
    {"SecretMode", kBrawl + "Menus/PausePanel", {kBrawl + "Menus/PausePanel"}},
    {"SecretMode", kBrawl + "Menus/TutorialPanel", {kBrawl + "Menus/TutorialPanel"}},
    {"SecretMode", kBrawl + "Menus/GameOverPanel", {kBrawl + "Menus/GameOverPanel"}},
    {"SecretMode", kBrawl + "Menus/StageCompletePanel", {kBrawl + "Menus/StageCompletePanel"}},
    {"SecretMode", kBrawl + "Menus/Offers/ExtraHealthPopup", {kBrawl + "Menus/Offers/ExtraHealthPopup"}},
    {"SecretMode", kBrawl + "Menus/Offers/AskSpecialPower", {kBrawl + "Menus/Offers/AskSpecialPower"}},
    {"SecretMode", kBrawl + "Menus/Offers/GiftOffer", {kBrawl + "Menus/Offers/GiftOffer"}},
    {"SecretMode", kBrawl + "Menus/Offers/ConnectInternet", {kBrawl + "Menus/Offers/ConnectInternet"}},
    {"MainMenu", "InventoryShop/Weapons", {"InventoryShop/Window", "InventoryShop/Weapons"}},
    {"MainMenu", "InventoryShop/Outfits", {"InventoryShop/Window", "InventoryShop/Outfits"}},
    {"MainMenu", "InventoryShop/Accessories", {"InventoryShop/Window", "InventoryShop/Accessories"}},
    {"MainMenu", "WeaponShop/Panel", {"WeaponShop/Panel"}},
};
// Texts left smaller upright, each with its reason: the training room's frame data is one line of
// some seventy characters that has to fit the width.
const std::set<std::string> kSmallPrint = {"TrainingRoot/Canvas/FrameDataPanel/FrameData"};

// Whether the object takes a tap: a button, a fight button, a stick.
bool tappable(const vp::SceneObject* o) {
    return o->getComponent<vp::Button>() || o->getComponent<UIButtonNC>() || o->getComponent<vp::MovementJoystick>();
}

TEST_F(UprightLayoutTest, TheArcadeSecretModeAndShopScreensFitApartAndReadable) {
    for (const Shape& shape : kUpright) {
        std::string loaded;
        for (const ScreenCase& screen : kScreens) {
            if (loaded != screen.scene) {
                clean();
                vp::input().setScreenSize(shape.w, shape.h);
                if (screen.scene == "SecretMode") deliverPack();
                open(screen.scene.c_str(), shape.w, shape.h);
                loaded = screen.scene;
            }
            const std::string where = std::string(shape.name) + " " + screen.show;
            vp::SceneObject* shown = vp::engine().findByPath(screen.show);
            ASSERT_NE(shown, nullptr) << where;
            const auto undo = show(shown);
            const vp::Vec2 size = vp::Canvas::screenSize();
            std::vector<vp::SceneObject*> taps;
            for (const std::string& part : screen.parts) {
                vp::SceneObject* root = vp::engine().findByPath(part);
                ASSERT_NE(root, nullptr) << where << ": " << part;
                for (vp::UIRect* rect : root->getComponentsInChildren<vp::UIRect>()) {
                    vp::SceneObject* o = rect->object();
                    if (!o->activeInHierarchy() || !drawsSomething(o)) continue;
                    const vp::ScreenRect r = vp::UIRect::rectOf(o);
                    const std::string what = where + ": " + o->path();
                    EXPECT_TRUE(r.min.x >= -0.5f && r.min.y >= -0.5f && r.max.x <= size.x + 0.5f && r.max.y <= size.y + 0.5f)
                        << what << " leaves the screen (" << r.min.x << "," << r.min.y << " .. " << r.max.x << "," << r.max.y << ")";
                    if (const vp::Text* t = o->getComponent<vp::Text>();
                        t && !t->text.empty() && t->text != " " && !kSmallPrint.count(o->path())) {
                        EXPECT_GE(t->effectiveFontSize() * rect->scaleFactor(), kReadablePixels - 0.01f)
                            << what << ": too small to read";
                    }
                    if (tappable(o)) taps.push_back(o);
                }
            }
            for (size_t i = 0; i < taps.size(); ++i)
                for (size_t j = i + 1; j < taps.size(); ++j)
                    EXPECT_FALSE(overlap(vp::UIRect::rectOf(taps[i]), vp::UIRect::rectOf(taps[j])))
                        << where << ": " << taps[i]->path() << " over " << taps[j]->path();
            if (screen.touch) {
                ASSERT_GE(taps.size(), 6u) << where << ": the controls were found";
                // The stick at the bottom left, the buttons at the bottom right, all under the
                // fighters in the lower third or so of the screen.
                for (vp::SceneObject* tap : taps) {
                    const vp::ScreenRect r = vp::UIRect::rectOf(tap);
                    const bool stick = tap->getComponent<vp::MovementJoystick>() != nullptr;
                    EXPECT_LE(r.max.y, size.y * 0.36f) << where << ": " << tap->path() << " is out of the thumbs' reach";
                    if (stick) EXPECT_LE(r.max.x, size.x * 0.5f) << where << ": the stick is not at the left";
                    else EXPECT_GE(r.min.x, size.x * 0.4f) << where << ": " << tap->path() << " is not at the right";
                }
            }
            for (auto it = undo.rbegin(); it != undo.rend(); ++it) it->first->setActive(it->second);
        }
    }
}

// The selection's cursors sit on the fighter they point at wherever the grid stands.
TEST_F(UprightLayoutTest, TheFighterCursorsFollowTheirCellsUpright) {
    for (const Shape& shape : kEveryShape) {
        open("ArcadeMode", shape.w, shape.h);
        vp::SceneObject* select = vp::engine().findByPath("ArcadeModeRoot/CharacterSelect");
        ASSERT_NE(select, nullptr);
        const auto undo = show(select);
        auto* screen = select->getComponent<DefaultCharacterSelectionScreen>();
        ASSERT_NE(screen, nullptr);
        const std::string grid = "ArcadeModeRoot/CharacterSelect/SelectCanvas/Grid/";
        for (int cell : {4, 0}) {
            screen->MoveCursor(1, cell);
            vp::engine().frame(1.0 / 60);
            const vp::ScreenRect cursor = vp::UIRect::rectOf(vp::engine().findByPath(grid + "P1Cursor"));
            const vp::ScreenRect fighter = vp::UIRect::rectOf(vp::engine().findByPath(grid + "Fighter" + std::to_string(cell)));
            EXPECT_NEAR(cursor.centre().x, fighter.centre().x, 0.5f) << shape.name << " fighter " << cell;
            EXPECT_NEAR(cursor.centre().y, fighter.centre().y, 0.5f) << shape.name << " fighter " << cell;
        }
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) it->first->setActive(it->second);
    }
}

}  // namespace
}  // namespace vorthane
