// characterSprite: the touch way's preview on the fighter selection — the tapped fighter's picture
// and its 3D model on the stand.
#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"

namespace vorthane {

class characterSprite : public vp::Behaviour {
public:
    // One picture per fighter.
    std::vector<vp::Ref<vp::Sprite>> sprites;
    // The preview models (the children of "Characters", filled when enabled).
    std::vector<vp::Ref<vp::SceneObject>> CharactersModels;
    // Shows the tapped fighter's picture.
    vp::Ref<vp::Image> image;
    // The confirm and back sound.
    vp::Ref<vp::AudioClip> SelectBtn;
    // The objects named "Characters" (the models) and "Square" (its first child is the stand).
    vp::Ref<vp::SceneObject> Characters, Square;

    // Finds "Characters" and "Square", shows the stand and the remembered fighter's model.
    void onEnable() override;
    // Shows fighter `index`'s picture and model only.
    void SpriteChange(int index);
    // Hides every model; the stand goes 0.2 s later.
    void AllCharactersOff();
    // Hides the stand.
    void SquareOff();

private:
    void hideModels();
};

}  // namespace vorthane
