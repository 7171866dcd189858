/*
 * Swaps preview models and a picture by one shared index, which is also the number saved in the
 * preference store. Enabling finds the scene objects by name and collects the models, so it has to
 * run before SpriteChange or AllCharactersOff can affect them. A later change hides every model
 * first and then shows at most one.
 */
#include "fight/character_sprite.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "shell/progress_keys.h"  // meets: the store's keys

namespace vorthane {

namespace {

// Gives null for a missing or childless object, so callers need a single check.
vp::SceneObject* firstChild(vp::SceneObject* o) {
    if (!o || o->transform().children().empty()) return nullptr;
    return o->transform().children().front()->object();
}

}  // namespace

void characterSprite::onEnable() {
    Characters = vp::engine().find("Characters");
    Square = vp::engine().find("Square");
    if (vp::SceneObject* stand = firstChild(Square.get())) stand->setActive(true);
    if (vp::SceneObject* models = Characters.get()) {
        // Emptied first so that enabling again does not append the same children twice; a model's
        // index is its child order.
        CharactersModels.clear();
        for (vp::Transform* child : models->transform().children()) CharactersModels.push_back(child->object());
        const int saved = vp::prefs().getInt(keys::kSelectedCharacter);
        if (saved >= 0 && saved < static_cast<int>(CharactersModels.size())) {
            if (vp::SceneObject* model = CharactersModels[saved].get()) model->setActive(true);
        } else {
            vp::log::error("characterSprite: no preview model " + std::to_string(saved));
        }
    }
}

void characterSprite::hideModels() {
    for (const vp::Ref<vp::SceneObject>& model : CharactersModels)
        if (vp::SceneObject* o = model.get()) o->setActive(false);
}

void characterSprite::SpriteChange(int index) {
    hideModels();
    // A negative index leaves all models hidden and the picture as it was.
    if (index < 0) return;
    if (vp::Image* picture = image.get(); picture && index < static_cast<int>(sprites.size()))
        picture->sprite = sprites[index];
    // Pictures and models are bounded separately, so an index past one list can still update the
    // other.
    if (index < static_cast<int>(CharactersModels.size()))
        if (vp::SceneObject* model = CharactersModels[index].get()) model->setActive(true);
}

void characterSprite::AllCharactersOff() {
    hideModels();
    // The delayed call finds its target by name, so this text must change if SquareOff is renamed.
    invoke("SquareOff", 0.2);
}

void characterSprite::SquareOff() {
    if (vp::SceneObject* stand = firstChild(Square.get())) stand->setActive(false);
    vp::log::error("SquareOff func working");
}

VP_REGISTER(characterSprite) {
    type.base<vp::Behaviour>()
        .VP_FIELD(sprites)
        .VP_FIELD(CharactersModels)
        .VP_FIELD(image)
        .VP_FIELD(SelectBtn)
        .VP_FIELD(Characters)
        .VP_FIELD(Square)
        .VP_METHOD(SpriteChange)
        .VP_METHOD(AllCharactersOff)
        .VP_METHOD(SquareOff);
}

}  // namespace vorthane
