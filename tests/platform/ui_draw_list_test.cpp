// The UI draw list of a hand-built canvas: every entry placed and coloured exactly as its
// element's own rect() and drawColor() say (those climb the parent chain; the list hands
// rectangles and group alphas down its walk), what cannot be seen left out, and a refilled list
// carrying nothing over from the entry that stood in its place before.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "platform/window/ui_draw_list.h"

namespace vp {
namespace {

using window::UiDrawItem;
using window::UiDrawKind;

class UiDrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setOutputEnabled(false);
        engine().reset();
        input().reset();
        input().setScreenSize(1280, 720);
        build();
    }
    void TearDown() override {
        engine().reset();
        input().reset();
        log::setOutputEnabled(true);
    }

    SceneObject* add(const char* name, SceneObject* parent, bool withRect = true) {
        SceneObject* o = engine().createObject(name, parent);
        if (withRect) rects_[name] = o->addComponent<UIRect>();
        return o;
    }
    Image* image(SceneObject* o, Color c) {
        Image* i = o->addComponent<Image>();
        i->color = c;
        return i;
    }

    // World (a group at 0.8, no canvas) > Hud (root canvas):
    //   Panel (stretched with margins, pivot top-left, group 0.5, image)
    //     Holder (no rectangle of its own)
    //       Bar (left half, filled horizontally to 0.25)   Empty (filled to 0)
    //     Label (mono text)   Blank (empty text)   Hidden (inactive image)
    //     Faded (group 0, image)
    //       Loud (group ignoring the ones above, image)
    //   Popup (nested canvas sorting on its own at 2, image)
    //   Icon (raw image)
    void build() {
        SceneObject* world = engine().createObject("World");
        world->addComponent<CanvasGroup>()->alpha = 0.8f;
        SceneObject* hud = engine().createObject("Hud", world);
        hud->addComponent<Canvas>();

        SceneObject* panel = add("Panel", hud);
        rects_["Panel"]->anchorMin = {0.1f, 0.2f};
        rects_["Panel"]->anchorMax = {0.9f, 0.7f};
        rects_["Panel"]->pivot = {0.0f, 1.0f};
        rects_["Panel"]->sizeDelta = {-40, 30};
        rects_["Panel"]->anchoredPosition = {12, -7};
        panel->addComponent<CanvasGroup>()->alpha = 0.5f;
        elements_.push_back(image(panel, Color::fromHex("#2B2F33")));

        SceneObject* holder = add("Holder", panel, false);
        SceneObject* bar = add("Bar", holder);
        rects_["Bar"]->anchorMin = {0.0f, 0.0f};
        rects_["Bar"]->anchorMax = {0.5f, 1.0f};
        rects_["Bar"]->pivot = {0.0f, 0.0f};
        rects_["Bar"]->sizeDelta = {20, -10};
        rects_["Bar"]->anchoredPosition = {5, 5};
        Image* fill = image(bar, Color::fromHex("#F28C28"));
        fill->type = ImageType::Filled;
        fill->fillMethod = FillMethod::Horizontal;
        fill->setFillAmount(0.25f);
        elements_.push_back(fill);
        Image* empty = image(add("Empty", holder), Color::fromHex("#F28C28"));
        empty->type = ImageType::Filled;
        empty->setFillAmount(0.0f);

        SceneObject* label = add("Label", panel);
        rects_["Label"]->stretchToParent();
        Text* text = label->addComponent<Text>();
        text->text = "READY";
        text->fontSize = 40;
        text->font = "DejaVuSansMono";
        elements_.push_back(text);
        add("Blank", panel)->addComponent<Text>();
        SceneObject* hidden = add("Hidden", panel);
        image(hidden, Color{});
        hidden->setActive(false);

        SceneObject* faded = add("Faded", panel);
        faded->addComponent<CanvasGroup>()->alpha = 0.0f;
        image(faded, Color{});
        SceneObject* loud = add("Loud", faded);
        loud->addComponent<CanvasGroup>()->ignoreParentGroups = true;
        elements_.push_back(image(loud, Color{0.2f, 0.4f, 0.6f, 0.9f}));

        SceneObject* popup = add("Popup", hud);
        Canvas* own = popup->addComponent<Canvas>();
        own->overrideSorting = true;
        own->sortOrder = 2;
        popupImage_ = image(popup, Color::fromHex("#E23B3B"));

        RawImage* raw = add("Icon", hud)->addComponent<RawImage>();
        raw->texture = "x.png";
        elements_.push_back(raw);
        elements_.push_back(popupImage_);
    }

    std::map<std::string, UIRect*> rects_;
    std::vector<const UIElement*> elements_;  // what is drawn, in drawing order
    Image* popupImage_ = nullptr;
};

TEST_F(UiDrawListTest, EntriesMatchTheirElementsAndLeaveOutWhatCannotBeSeen) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
        input().setScreenSize(w, h);
        auto list = window::buildUiDrawList();
        ASSERT_EQ(list.size(), elements_.size()) << w << "x" << h;
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].rect, elements_[i]->rect()) << "entry " << i << " at " << w << "x" << h;
            EXPECT_EQ(list[i].colour, elements_[i]->drawColor()) << "entry " << i << " at " << w << "x" << h;
        }
    }
    input().setScreenSize(1280, 720);
    const float scale = std::sqrt(1280 / 1920.0f * (720 / 1080.0f));
    auto list = window::buildUiDrawList();
    ASSERT_EQ(list.size(), 6u);
    // Both groups, the one above the canvas too, fade the panel.
    EXPECT_FLOAT_EQ(list[0].colour.a, 0.8f * 0.5f);
    // The bar sits in the panel's rectangle through the holder, which has none of its own.
    const ScreenRect panel = rects_["Panel"]->rect();
    EXPECT_NEAR(list[1].rect.min.x, panel.min.x + 5 * scale, 1e-3f);
    EXPECT_NEAR(list[1].rect.size().x, panel.size().x * 0.5f + 20 * scale, 1e-3f);
    EXPECT_TRUE(list[1].filled);
    EXPECT_EQ(list[1].fillMethod, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(list[1].fillAmount, 0.25f);
    EXPECT_EQ(list[2].kind, UiDrawKind::Text);
    EXPECT_EQ(list[2].text, "READY");
    EXPECT_TRUE(list[2].mono);
    EXPECT_EQ(list[2].pixelSize, static_cast<int>(std::lround(40 * scale)));
    // A group that ignores the ones above shows under a fully faded one.
    EXPECT_FLOAT_EQ(list[3].colour.a, 0.9f);
    EXPECT_EQ(list[4].texture, "x.png");
    EXPECT_EQ(list[5].colour.r, Color::fromHex("#E23B3B").r);  // the popup draws above the rest
}

// A box fitted to a screen too small for it draws shrunk with what is on it: places as its
// elements' own rect() says, and its text at the shrunk size.
TEST_F(UiDrawListTest, AFittedBoxDrawsShrunkWithItsText) {
    SceneObject* hud = rects_["Panel"]->object()->transform().parent()->object();
    SceneObject* box = add("Box", hud);
    rects_["Box"]->sizeDelta = {2400, 600};
    rects_["Box"]->fitMargin = 48;
    const Image* frame = image(box, Color::fromHex("#2B2F33"));
    SceneObject* title = add("Title", box);
    rects_["Title"]->sizeDelta = {800, 100};
    rects_["Title"]->anchoredPosition = {0, 200};
    Text* text = title->addComponent<Text>();
    text->text = "PAUSED";
    text->fontSize = 72;
    input().setScreenSize(1280, 720);
    const float canvasScale = std::sqrt(1280 / 1920.0f * (720 / 1080.0f));
    const float shrink = (1920.0f - 96) / 2400;  // 1920 reference pixels across, 48 each side
    auto list = window::buildUiDrawList();
    const UiDrawItem* drawnFrame = nullptr;
    const UiDrawItem* drawnTitle = nullptr;
    for (const UiDrawItem& item : list) {
        if (item.kind == UiDrawKind::Text && item.text == "PAUSED") drawnTitle = &item;
        if (item.rect == frame->rect()) drawnFrame = &item;
    }
    ASSERT_TRUE(drawnFrame && drawnTitle);
    EXPECT_NEAR(drawnFrame->rect.size().x, 2400 * shrink * canvasScale, 1e-2f);
    EXPECT_EQ(drawnTitle->rect, text->rect());
    EXPECT_EQ(drawnTitle->pixelSize, static_cast<int>(std::lround(72 * shrink * canvasScale)));
}

// A text with an upright size draws at it on a screen taller than wide, at its own size on a
// wide one; one without keeps its size on both.
TEST_F(UiDrawListTest, ATextDrawsAtItsUprightSizeOnlyOnATallScreen) {
    SceneObject* hud = rects_["Panel"]->object()->transform().parent()->object();
    Text* small = add("Small", hud)->addComponent<Text>();
    small->text = "RUN";
    small->fontSize = 26;
    small->uprightFontSize = 30;
    Text* plain = add("Plain", hud)->addComponent<Text>();
    plain->text = "JUMP";
    plain->fontSize = 26;
    const auto drawn = [](const std::string& words) {
        for (const UiDrawItem& item : window::buildUiDrawList())
            if (item.kind == UiDrawKind::Text && item.text == words) return item.pixelSize;
        return -1;
    };
    for (const auto& [w, h, upright] : {std::tuple{1280, 720, false}, std::tuple{720, 1280, true}, std::tuple{720, 720, false}}) {
        input().setScreenSize(w, h);
        const float scale = small->object()->getComponent<UIRect>()->scaleFactor();
        EXPECT_EQ(drawn("RUN"), static_cast<int>(std::lround((upright ? 30 : 26) * scale))) << w << "x" << h;
        EXPECT_EQ(drawn("JUMP"), static_cast<int>(std::lround(26 * scale))) << w << "x" << h;
    }
}

TEST_F(UiDrawListTest, ARefilledListKeepsNothingOfTheEntriesItReuses) {
    std::vector<UiDrawItem> list;
    window::buildUiDrawList(list);
    ASSERT_EQ(list.size(), 6u);
    ASSERT_EQ(list[2].kind, UiDrawKind::Text);
    // With the label gone, the image after it takes its entry.
    rects_["Label"]->object()->setActive(false);
    popupImage_->object()->setActive(false);
    window::buildUiDrawList(list);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2].kind, UiDrawKind::Quad);
    EXPECT_TRUE(list[2].text.empty());
    EXPECT_EQ(list[2].pixelSize, 0);
    EXPECT_FALSE(list[2].mono);
    EXPECT_EQ(list[2].colour, elements_[3]->drawColor());
    // Nor do the bar's fill and corners linger on the raw image that takes its entry.
    ASSERT_TRUE(list[1].filled);
    ASSERT_GT(list[1].cornerRadius, 0.0f);
    rects_["Bar"]->object()->setActive(false);
    rects_["Faded"]->object()->setActive(false);
    window::buildUiDrawList(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].texture, "x.png");
    EXPECT_FALSE(list[1].filled);
    EXPECT_FLOAT_EQ(list[1].fillAmount, 1.0f);
    EXPECT_EQ(list[1].cornerRadius, 0.0f);
}

}  // namespace
}  // namespace vp
