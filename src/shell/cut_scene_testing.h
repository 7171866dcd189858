// CutSceneTesting: shows one of its cut-scene roots and hides the others.
#pragma once

#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class CutSceneTesting : public vp::Behaviour {
public:
    // The cut-scene roots (the first three are addressable).
    std::vector<vp::Ref<vp::SceneObject>> CutScenes;

    // For n = 0, 1 or 2: every root off, then root n on; any other n does nothing.
    void CutSceneLoader(int n);
};

}  // namespace vorthane
