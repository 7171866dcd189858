// SimpleBlobShadowNC: a flat shadow kept on the ground under a bone, growing as the bone rises.
#pragma once

#include <cstdint>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class SimpleBlobShadowNC : public vp::Behaviour {
public:
    vp::Ref<vp::SceneObject> FollowBone;   // the bone; without it nothing happens
    float BlobShadowSize = 1;              // base scale
    float DistanceScale = 2;               // height divisor of the growth
    float Yoffset = 0;                     // lift above the ground
    int32_t GroundLayerMask = 1 << 17;     // what counts as ground (the environment)
    bool followTerrainRotation = true;     // lie along the ground's slope

    // Finds the ground under the bone and sits there (hidden with no ground in reach).
    void lateUpdate() override;

private:
    float rayDist_ = 10;
};

}  // namespace vorthane
