// CanvasGroup: fades and gates a whole subtree. Nested groups multiply their alpha and AND their
// flags; a group with ignoreParentGroups stops the chain at itself.
#pragma once

#include "platform/engine/component.h"

namespace vp {

class SceneObject;

class CanvasGroup : public Component {
public:
    // 0..1, multiplied into every element below.
    float alpha = 1.0f;
    // Off: buttons and sliders below take no presses.
    bool interactable = true;
    // Off: nothing below takes the pointer (it falls through to what lies underneath).
    bool blocksRaycasts = true;
    // On: the groups above this one have no say below it.
    bool ignoreParentGroups = false;

    // What the enabled groups on an object and above it make of it.
    struct State {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // The combined state over `object` (its own groups included); all on without groups.
    static State stateOf(const SceneObject* object);
};

}  // namespace vp
