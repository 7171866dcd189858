/*
 * awake walks the children of button_parent and fills icon_positions and anim in child order, so
 * one index stands for a button, its picture and its animation. UpdateIcons records in link_index
 * which icon each button shows, and GameLinks follows that from a pressed button to its link. The
 * rotation redraws at once and then every 5 game seconds until it is stopped.
 */
#include "services/random_icons_handling.h"

#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"
#include "platform/sdk/browser.h"
#include "platform/ui/button.h"

namespace vorthane {

namespace {
constexpr double kRotationPeriod = 5.0;
}  // namespace

void RandomIconsHandling::awake() {
    icon_positions.clear();
    anim.clear();
    vp::SceneObject* parent = button_parent.get();
    if (!parent) {
        vp::log::error("RandomIconsHandling: no button_parent");
        return;
    }
    int index = 0;
    for (vp::Transform* child : parent->transform().children()) {
        vp::SceneObject* button = child->object();
        button->name = std::to_string(index);
        // Both lists get an entry for each child, even if no component is found, because skipping
        // one would shift the later indexes.
        icon_positions.emplace_back(button->getComponentInChildren<vp::RawImage>());
        anim.emplace_back(button->getComponentInChildren<vp::ClipAnimation>());
        if (vp::Button* b = button->getComponent<vp::Button>()) {
            // The listener keeps a handle and its own copy of index, so a press after this object
            // is gone does nothing.
            const vp::Ref<RandomIconsHandling> me(this);
            b->onClick.addListener([me, index] {
                if (RandomIconsHandling* icons = me.get()) icons->GameLinks(index);
            });
        }
        ++index;
    }
    // -1 marks a button that shows no icon.
    link_index.assign(icon_positions.size(), -1);
    icons_count = static_cast<int>(icon_info.size());
}

void RandomIconsHandling::StartUpdateIcon() {
    if (icon_info.empty()) return;
    // A second start replaces the running rotation instead of adding another beside it.
    stopRoutine("rotate");
    startRoutine(rotate(), "rotate");
}

// Ends the redraws only; the current pictures and their links stay in place.
void RandomIconsHandling::StopUpdateIcon() { stopAllRoutines(); }

vp::Routine RandomIconsHandling::rotate() {
    for (;;) {
        UpdateIcons();
        co_await vp::waitSeconds(kRotationPeriod);
    }
}

// Every button is blanked before any is filled. With 5 buttons and 3 icons, buttons 0 to 2 get
// different icons while 3 and 4 stay empty at -1.
void RandomIconsHandling::UpdateIcons() {
    const int buttons = static_cast<int>(icon_positions.size());
    link_index.assign(static_cast<size_t>(buttons), -1);
    for (int i = 0; i < buttons; ++i) {
        if (vp::RawImage* image = icon_positions[static_cast<size_t>(i)].get()) image->texture.clear();
        if (vp::ClipAnimation* a = anim[static_cast<size_t>(i)].get()) a->stop();
    }
    const int icons = static_cast<int>(icon_info.size());
    for (int i = 0; i < buttons && i < icons; ++i) {
        // A uniform draw over every icon, again until no earlier button shows it; with i < icons
        // a free one always exists.
        int pick;
        // Only the first i entries are searched. With 2 and 0 already taken and i = 2, a draw of 0
        // is repeated and a draw of 1 is kept.
        do pick = vp::random::range(0, icons);
        while (std::find(link_index.begin(), link_index.begin() + i, pick) != link_index.begin() + i);
        link_index[static_cast<size_t>(i)] = pick;
        if (vp::RawImage* image = icon_positions[static_cast<size_t>(i)].get())
            image->texture = icon_info[static_cast<size_t>(pick)].icon;
        if (vp::ClipAnimation* a = anim[static_cast<size_t>(i)].get()) a->playDefault();
    }
}

// index is the button's number, not the icon's. The second test turns away blank buttons, whose
// entry is -1.
void RandomIconsHandling::GameLinks(int index) {
    if (index < 0 || index >= static_cast<int>(link_index.size())) return;
    const int shown = link_index[static_cast<size_t>(index)];
    if (shown < 0 || shown >= static_cast<int>(icon_info.size())) return;
    vp::sdk::browser().open(icon_info[static_cast<size_t>(shown)].link);
}

VP_REGISTER(IconInfo) { type.VP_FIELD(icon).VP_FIELD(link); }

VP_REGISTER(RandomIconsHandling) {
    type.base<vp::Behaviour>()
        .VP_FIELD(button_parent)
        .VP_FIELD(icon_info)
        .VP_FIELD(icon_positions)
        .VP_FIELD(anim)
        .VP_FIELD(link_index)
        .VP_FIELD(icons_count)
        .VP_METHOD(StartUpdateIcon)
        .VP_METHOD(StopUpdateIcon)
        .VP_METHOD(GameLinks);
}

}  // namespace vorthane
