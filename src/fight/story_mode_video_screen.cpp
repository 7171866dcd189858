#include "fight/story_mode_video_screen.h"

#include "fight/video_screen_setup.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/fighting/fight_manager.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/render/mesh_renderer.h"

namespace vorthane {

using vp::fighting::FightManager;

void StoryModeVideoScreen::OnShow() {
    StoryModeScreen::OnShow();
    vp::Transform& t = object()->transform();
    t.setParent(nullptr, false);
    t.setLocalPosition({0, 0, 0});
    t.setLocalEulerAngles({0, 0, 0});
    t.setLocalScale({1, 1, 1});
    FightManager* m = manager("story video not loaded");
    if (!m) return;
    vp::Ref<StoryModeVideoScreen> self = this;
    m->delayedAction(delayBeforePlayingVideo, [self] {
        if (StoryModeVideoScreen* screen = self.get(); screen && screen->isShown()) screen->LoadMovie();
    });
}

void StoryModeVideoScreen::OnHide() {
    if (vp::VideoPlayer* p = videoPlayer.get()) {
        p->loopPointReached.remove(this, &StoryModeVideoScreen::reachedEnd);
        p->stop();
    }
    videoPlayer = nullptr;
    StoryModeScreen::OnHide();
}

void StoryModeVideoScreen::LoadMovie() {
    // Onto the screen's renderer; the window draws videos on canvas images, so one without a
    // renderer shows it on its image.
    const bool onRenderer = object()->getComponentInChildren<vp::MeshRenderer>(true) != nullptr;
    vp::VideoPlayer* p = video_screens::setUp(object(), loadFromUrl, pathOrUrl, videoClip.get(),
                                              onRenderer ? vp::VideoRenderMode::MaterialOverride
                                                         : vp::VideoRenderMode::RawImage,
                                              audioSource);
    if (!p) return;
    videoPlayer = p;
    ended_ = false;
    p->loopPointReached.remove(this, &StoryModeVideoScreen::reachedEnd);
    p->loopPointReached.add(this, &StoryModeVideoScreen::reachedEnd);
    p->play();
}

void StoryModeVideoScreen::reachedEnd(vp::VideoPlayer*) { ended_ = true; }

void StoryModeVideoScreen::update() {
    vp::VideoPlayer* p = videoPlayer.get();
    if (!p) return;
    const bool skipped = skippable && vp::input().anyKeyDown();
    // Its last picture reached (a video that cannot be played ends at once, after its error).
    const bool over = ended_ || (p->isPrepared() && p->frameCount() > 0 && p->frame() >= p->frameCount());
    if (!skipped && !over) return;
    p->loopPointReached.remove(this, &StoryModeVideoScreen::reachedEnd);
    p->stop();
    videoPlayer = nullptr;
    FightManager* m = manager("story not continued");
    if (!m) return;
    vp::Ref<StoryModeVideoScreen> self = this;
    m->delayedAction(delayAfterSkippingVideo, [self] {
        if (StoryModeVideoScreen* screen = self.get(); screen && screen->isShown()) screen->goToNextScreen();
    });
}

VP_REGISTER(StoryModeVideoScreen) {
    type.base<vp::fighting::StoryModeScreen>()
        .VP_STATIC(Data)
        .VP_STATIC(Persistent)
        .VP_STATIC(StreamingAssets)
        .VP_STATIC(Temp)
        .VP_FIELD(videoClip)
        .VP_FIELD(loadFromUrl)
        .VP_FIELD(pathOrUrl)
        .VP_FIELD(skippable)
        .VP_FIELD(delayBeforePlayingVideo)
        .VP_FIELD(delayAfterSkippingVideo)
        .VP_METHOD(LoadMovie)
        .VP_METHOD(videoLoaded);
}

}  // namespace vorthane
