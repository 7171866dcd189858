// DoorHandler: a sliding door. Its object moves along its local y between 0 (closed) and 100
// (open); the player walking into its volume opens it, or offers the lock pick.
#pragma once

#include <string_view>

#include "platform/engine/behaviour.h"

namespace vorthane {

class DoorHandler : public vp::Behaviour {
public:
    // The door's number (designer data).
    int doorNumber = 0;
    // Locked: held closed.
    bool islocked = false;
    // Wants to be open.
    bool isOpen = false;
    // Stays open instead of closing 2 s after opening.
    bool remainOpen = false;
    // Opens only through lock picking.
    bool isPickLock = false;

    // The door starts shut.
    void onEnable() override;
    // Slides towards open or closed.
    void update() override;
    // The player (not on level 0): the lock-pick button, or opening with the gate sound; the
    // door shuts 2 s after the latest entry unless it remains open.
    void onTriggerEnter(vp::Collider* other) override;
    // The player left: the door button is hidden.
    void onTriggerExit(vp::Collider* other) override;

    // islocked = val.
    void setLockBool(bool val);
    // Closes the door (timed call after opening).
    void doorClose();
};

// Whether a collider belongs to a body tagged `tag` (the tag on it or on its rigidbody's object).
bool isTaggedCollider(const vp::Collider* other, std::string_view tag);
// Whether a collider belongs to the player character (tag "Player" on it or its body).
bool isPlayerCollider(const vp::Collider* other);

}  // namespace vorthane
