// PlacementPointer: a glowing goal marker. Any body passing through it makes it sound; the
// prisoner reaching it does its task (open a door, set the level's task, nothing), shows its
// message, raises its scene event and goes away.
#pragma once

#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_event.h"

namespace vorthane {

class DoorHandler;

// What reaching a goal marker does.
enum class PlacementPointerTasks { DoorOpen = 0, Trigger = 1, DoorHandler = 2, None = 3 };

class PlacementPointer : public vp::Behaviour {
public:
    // What reaching it does.
    PlacementPointerTasks placementPointer = PlacementPointerTasks::None;
    // The door concerned (DoorOpen: its animator; DoorHandler: its door).
    vp::Ref<vp::SceneObject> door;
    // The DoorHandler of `door`, looked up when enabled (type DoorHandler).
    vp::Ref<vorthane::DoorHandler> doorHandler;
    // A current-task message shown on arrival.
    bool isTextShow = false;
    std::string msg;
    // Raised on arrival (wired in the scene).
    vp::SceneEvent abc;

    // Ready to be reached; finds the door's DoorHandler for type DoorHandler.
    void onEnable() override;
    // Every body: the pointer sound. The prisoner: the task, the message, the event, and the
    // marker goes away (once).
    void onTriggerEnter(vp::Collider* other) override;

private:
    bool reached_ = false;
};

}  // namespace vorthane
