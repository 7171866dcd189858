/*
 * Colours a humanoid's outfit and swaps the headwear in its head slot to match a fighter's data.
 * FighterLook does so in start(), looking the name up in the manager's roster first and in the
 * roster file if that gives no match. Dressing the same humanoid again replaces its headwear,
 * which is recognised by its object name.
 */
#include "platform/fighting/fighter_look.h"

#include "platform/controller/outfit.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/fighting/fight_manager.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"

namespace vp::fighting {

namespace {

// A humanoid without this chain of children still gets its colour, but no headwear.
constexpr const char* kHeadSlot = "Hips/Spine/Chest/Neck/Head/HeadAccessory";
constexpr const char* kHeadwearName = "Headwear";

}  // namespace

void dressFighter(SceneObject* humanoid, const FighterData& fighter) {
    if (!humanoid) return;
    if (Outfit* outfit = humanoid->getComponent<Outfit>()) {
        if (auto colour = Color::parseHex(fighter.look)) outfit->setColor(*colour);
        else log::error("dressFighter: look \"" + fighter.look + "\" is not a colour, outfit kept");
    }
    Transform* slot = humanoid->transform().find(kHeadSlot);
    if (!slot) return;
    // Runs before the test for empty headwear, so a bare-headed fighter also loses what was worn
    // before. Other children of the slot stay.
    for (Transform* child : slot->children())
        if (child->object()->name == kHeadwearName) engine().destroy(child->object());
    if (fighter.headwear.empty()) return;
    const SceneObject* hat = resources().loadTemplate(fighter.headwear);
    if (!hat) {
        log::error("dressFighter: no headwear \"" + fighter.headwear + "\" for " + fighter.name);
        return;
    }
    if (SceneObject* worn = engine().instantiate(*hat, slot->object())) {
        // The next call finds the headwear by this name; without it, old pieces would pile up.
        worn->name = kHeadwearName;
        worn->transform().setLocalPosition({0, 0, 0});
    }
}

void FighterLook::start() {
    if (const FightManager* m = FightManager::Instance.get()) {
        if (const FighterData* f = m->roster().find(fighter)) return dressFighter(object(), *f);
    }
    Roster roster;
    if (!loadRosterFile(resources().contentDir() + "/" + rosterPath, roster)) return;
    if (const FighterData* f = roster.find(fighter)) dressFighter(object(), *f);
    else log::error("FighterLook: no fighter \"" + fighter + "\" in the roster");
}

VP_REGISTER(FighterLook) {
    type.base<Behaviour>().VP_FIELD(fighter).VP_FIELD(rosterPath);
}

}  // namespace vp::fighting
