// RandomIconsHandling: a row of promotion icons with fixed links. Every 5 s of game time each
// button shows another icon, no two buttons alike; a press opens the link of the icon shown.
#pragma once

#include <string>
#include <vector>

#include "platform/animation/clip_animation.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/raw_image.h"

namespace vorthane {

// One promotion: its picture and the address it opens.
struct IconInfo {
    std::string icon;
    std::string link;
};

class RandomIconsHandling : public vp::Behaviour {
public:
    // The parent of the icon buttons.
    vp::Ref<vp::SceneObject> button_parent;
    // The promotions.
    std::vector<IconInfo> icon_info;
    // Each button's picture and animation (collected from button_parent's children).
    std::vector<vp::Ref<vp::RawImage>> icon_positions;
    std::vector<vp::Ref<vp::ClipAnimation>> anim;
    // Which icon_info entry each button shows, -1 for none.
    std::vector<int> link_index;
    int icons_count = 0;

    // Collects the buttons, names each by its index and makes its press call GameLinks with it.
    void awake() override;
    // Starts the rotation (when there are icons) / stops it.
    void StartUpdateIcon();
    void StopUpdateIcon();
    // Opens the link of the icon on button `index`.
    void GameLinks(int index);
    // One rotation step: every button cleared, then each given an icon no earlier button shows.
    // With fewer icons than buttons the buttons past the last icon stay empty.
    void UpdateIcons();

private:
    vp::Routine rotate();
};

}  // namespace vorthane
