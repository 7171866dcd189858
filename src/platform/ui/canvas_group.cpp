/*
 * Climbs from an object to its root and folds each enabled group into one state, so two nested
 * groups at alpha 0.5 give 0.25. Out-of-range alphas are clamped before they are multiplied.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>

#include "platform/engine/object.h"
#include "platform/reflect/registry.h"

namespace vp {

CanvasGroup::State CanvasGroup::stateOf(const SceneObject* object) {
    State s;
    for (const SceneObject* o = object; o; o = o->transform().parent() ? o->transform().parent()->object() : nullptr) {
        bool stop = false;
        for (const CanvasGroup* g : o->getComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            s.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            // The climb ends after the whole object is read, so other groups beside this one still
            // count.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return s;
}

VP_REGISTER(CanvasGroup) {
    type.base<Component>().VP_FIELD(alpha).VP_FIELD(interactable).VP_FIELD(blocksRaycasts).VP_FIELD(ignoreParentGroups);
}

}  // namespace vp
