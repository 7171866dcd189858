// A fighter's look on a humanoid: its outfit's colour and the headwear it wears. FighterLook
// dresses the humanoid it sits on as a fighter of the catalogue (menus' preview models).
#pragma once

#include <string>

#include "platform/engine/behaviour.h"
#include "platform/fighting/fighter_data.h"

namespace vp {

class SceneObject;

namespace fighting {

// Dresses `humanoid` as `fighter`: the outfit's colour (when it has an Outfit) and the fighter's
// headwear in the head slot, in place of any worn before. Problems are logged and skipped.
void dressFighter(SceneObject* humanoid, const FighterData& fighter);

class FighterLook : public Behaviour {
public:
    // The fighter's name in the catalogue.
    std::string fighter;
    // The roster file read when the scene has no manager.
    std::string rosterPath = "packs/assets/fighting/roster.json";

    // Dresses this humanoid.
    void start() override;
};

}  // namespace fighting
}  // namespace vp
