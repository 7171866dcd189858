#include "fight/story_mode_video_screen.h"

#include "platform/engine/object.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/render/mesh_renderer.h"

namespace vorthane {

void StoryModeVideoScreen::LoadMovie() {
    // Onto the screen's renderer; the window draws videos on canvas images, so one without a
    // renderer shows it on its image.
    const bool onRenderer = object()->getComponentInChildren<vp::MeshRenderer>(true) != nullptr;
    vp::VideoPlayer* p =
        prepareVideo(onRenderer ? vp::VideoRenderMode::MaterialOverride : vp::VideoRenderMode::RawImage);
    if (!p) return;
    ended_ = false;
    p->play();
}

void StoryModeVideoScreen::update() {
    vp::VideoPlayer* p = videoPlayer.get();
    if (!p) return;
    const bool skipped = skippable && vp::input().anyKeyDown();
    // Its last picture reached (a video that cannot be played ends at once, after its error).
    const bool over = ended_ || (p->isPrepared() && p->frameCount() > 0 && p->frame() >= p->frameCount());
    if (skipped || over) endVideo();
}

VP_REGISTER(StoryModeVideoScreen) {
    type.base<vp::fighting::StoryModeScreen>();
    Self::registerVideo(type);
}

}  // namespace vorthane
