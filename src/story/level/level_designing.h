// LevelDesigning: everything one story level holds, filled in the story scene by the designer.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

struct LevelDesigning {
    bool CutSceneLevelCheck = false;                   // the level opens with a cut-scene
    vp::Ref<vp::SceneObject> CutSceneLevel;            // the cut-scene object shown at level start
    bool isTrigger = false;                            // completion needs a completion trigger
    vp::Ref<vp::SceneObject> Inventory;                // the inventory shop opened at level start
    bool isTriggerForInventory = false;                // open Inventory at level start
    float levelTime = 0;                               // starting countdown, seconds
    bool isDoor = false;                               // the alarm locks the level's doors
    std::vector<vp::Ref<vp::SceneObject>> Doors;       // the doors, each with a DoorHandler
    bool isCamera = false;                             // the level has security cameras
    vp::Ref<vp::SceneObject> CamEnemyInstance;         // the police group an alarm releases
    bool isNightVision = false;                        // dark level
    std::vector<vp::Ref<vp::SceneObject>> laserNumber; // the security-beam objects
    int totalEnemyKill = 0;                            // kills needed before completion
    std::string objectText;                            // the objective shown at level start
    vp::Ref<vp::SceneObject> playerPos;                // where the player starts
    int levelCash = 0;                                 // designer figure (completion pays flat)
    int experience = 0;                                // experience paid on completion
};

}  // namespace vorthane
