// The secret mode's stage `stage` in play for the benches: the pack's root "BeatEmUpAll" built
// as the game builds it, the stage chosen through the store, the prisoner put in its busiest
// area with that area's wave switched on, and nobody able to die so the fight never ends.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "brawl/enemy/enemy_manager_nc.h"
#include "brawl/input/nc_input_manager.h"
#include "brawl/stage/enemy_wave_system_nc.h"
#include "brawl/units/nc_health_system.h"
#include "platform/animation/animation_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/engine/time_effects.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_file.h"

namespace bench {

// The pack's root "BeatEmUpAll" built as the game builds it with stage `stage` chosen through the
// store and its first five frames run; false when it did not load.
inline bool startSecretStage(int stage, unsigned seed) {
    vp::engine().reset();
    vp::resources().clear();
    vp::timeEffects().reset();
    vp::engine().setTimeScale(1);
    vorthane::EnemyManagerNC::reset();
    vp::random::seed(seed);
    vp::Physics::resetSettings();
    vp::installPhysics();
    vp::installAnimation();
    vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
    vp::prefs().setInt("PosNum", stage);
    vp::prefs().setInt("PosNum1", stage + 1);
    std::string text;
    const std::string file = std::string(VORTHANE_CONTENT_DIR) + "/packs/assets/templates/BeatEmUpAll.json";
    if (!vp::readTextFile(file, text)) return false;
    nlohmann::json doc;
    vp::SceneError error;
    if (!vp::parseSceneJson(text, "BeatEmUpAll.json", doc, error)) return false;
    vp::SceneObject* root = vp::buildObjectTree(doc, "BeatEmUpAll.json", error);
    if (!root) return false;
    vp::engine().instantiate(*root);
    vp::engine().discardDetached(root);
    for (int i = 0; i < 5; ++i) vp::engine().frame(1.0 / 60.0);
    return true;
}

// The area of `stage` with the most enemies, or -1 when the stage did not load.
inline int playSecretStage(int stage) {
    vp::engine().reset();
    vp::resources().clear();
    vp::timeEffects().reset();
    vp::engine().setTimeScale(1);
    vorthane::EnemyManagerNC::reset();
    vp::random::seed(3);
    vp::Physics::resetSettings();
    vp::installPhysics();
    vp::installAnimation();
    vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
    vp::prefs().setInt("PosNum", stage);
    vp::prefs().setInt("PosNum1", 1);
    std::string text;
    const std::string file = std::string(VORTHANE_CONTENT_DIR) + "/packs/assets/templates/BeatEmUpAll.json";
    if (!vp::readTextFile(file, text)) return -1;
    nlohmann::json doc;
    vp::SceneError error;
    if (!vp::parseSceneJson(text, "BeatEmUpAll.json", doc, error)) return -1;
    vp::SceneObject* root = vp::buildObjectTree(doc, "BeatEmUpAll.json", error);
    if (!root) return -1;
    vp::engine().instantiate(*root);
    vp::engine().discardDetached(root);
    for (int i = 0; i < 5; ++i) vp::engine().frame(1.0 / 60.0);
    auto* waves = vp::engine().findObjectOfType<vorthane::EnemyWaveSystemNC>();
    vp::SceneObject* player = vp::engine().findWithTag("Player");
    if (!waves || !player) return -1;
    int busiest = 0;
    for (size_t w = 0; w < waves->EnemyWaves.size(); ++w)
        if (waves->EnemyWaves[w].EnemyList.size() > waves->EnemyWaves[static_cast<size_t>(busiest)].EnemyList.size())
            busiest = static_cast<int>(w);
    const auto& list = waves->EnemyWaves[static_cast<size_t>(busiest)].EnemyList;
    if (!list.empty() && list.front()) player->transform().setPosition(list.front()->transform().position() + vp::Vec3(4, 0, 0));
    for (size_t w = 0; w < waves->EnemyWaves.size(); ++w) {
        auto& wave = waves->EnemyWaves[w];
        if (wave.AreaCollider) wave.AreaCollider->object()->setActive(false);
        if (static_cast<int>(w) != busiest)
            for (auto& e : wave.EnemyList)
                if (e) e->setActive(false);
    }
    waves->currentWave = busiest;
    waves->StartNewWave();
    for (auto* h : vp::engine().findObjectsOfType<vorthane::NCHealthSystem>(true)) h->invulnerable = true;
    for (int i = 0; i < 60; ++i) vp::engine().frame(1.0 / 60.0);
    return busiest;
}

}  // namespace bench
