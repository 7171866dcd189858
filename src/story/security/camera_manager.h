// CameraManager: the scene's security-camera desk: the camera the last camera pointer chose,
// and a control that switches every camera off.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"

namespace vorthane {

class CameraHandler;

class CameraManager : public vp::Behaviour {
public:
    // The scene's camera manager.
    static inline vp::Ref<CameraManager> Instance;
    // The camera chosen by the last camera pointer.
    vp::Ref<CameraHandler> activeCamHandler;

    // Registers (a second manager removes its object); a new scene starts with no alarm flag
    // left over from an earlier one.
    void awake() override;
    // Frees the Instance slot when this is the registered manager.
    void onDestroy() override;
    // Sets the cameras' shared flag: every camera switches itself off.
    void disableCamera();
};

}  // namespace vorthane
