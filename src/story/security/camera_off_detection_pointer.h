// CameraOffDetectionPointer: the marker in front of a wire board. The prisoner reaching it opens
// the wire board panel set to switch off the cameras or the beams, and the marker goes away.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "story/security/wire_board_type.h"

namespace vorthane {

class CameraHandler;

class CameraOffDetectionPointer : public vp::Behaviour {
public:
    // The camera this board concerns.
    vp::Ref<CameraHandler> camHandler;
    // What winning the board switches off.
    wireBoardType boardType = wireBoardType::Camera;
    // The scene's pointer (the first one created).
    static inline vp::Ref<CameraOffDetectionPointer> Instance;

    // Registers; a pointer created while another is registered removes its own object.
    void awake() override;
    // Frees the Instance slot when this is the registered pointer.
    void onDestroy() override;
    // The prisoner: wire board panel, its type (and camera), marker off, night vision off.
    void onTriggerEnter(vp::Collider* other) override;
    // Deactivates its own object.
    void ThisColliderDeactive();
};

}  // namespace vorthane
