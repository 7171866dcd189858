#include "fight/video_intro_screen.h"

#include "fight/video_screen_setup.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/fighting/fight_manager.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"

namespace vorthane {

using vp::fighting::FightManager;

void VideoIntroScreen::OnShow() {
    IntroScreen::OnShow();
    vp::Transform& t = object()->transform();
    t.setParent(nullptr, false);
    t.setLocalPosition({0, 0, 0});
    t.setLocalEulerAngles({0, 0, 0});
    t.setLocalScale({1, 1, 1});
    FightManager* m = manager("intro video not loaded");
    if (!m) return;
    vp::Ref<VideoIntroScreen> self = this;
    m->delayedAction(delayBeforePlayingVideo, [self] {
        if (VideoIntroScreen* screen = self.get(); screen && screen->isShown()) screen->LoadMovie();
    });
}

void VideoIntroScreen::OnHide() {
    if (vp::VideoPlayer* p = videoPlayer.get()) {
        p->loopPointReached.remove(this, &VideoIntroScreen::CheckOver);
        p->stop();
    }
    videoPlayer = nullptr;
    IntroScreen::OnHide();
}

void VideoIntroScreen::LoadMovie() {
    vp::VideoPlayer* p = video_screens::setUp(object(), loadFromUrl, pathOrUrl, videoClip.get(), videoRenderMode,
                                              audioSource);
    if (!p) return;
    videoPlayer = p;
    if (endHandlerAdded_) p->loopPointReached.remove(this, &VideoIntroScreen::CheckOver);
    p->loopPointReached.add(this, &VideoIntroScreen::CheckOver);
    endHandlerAdded_ = true;
    if (const FightManager* m = FightManager::Instance.get(); m && !m->soundEffects) p->setDirectAudioMute(0, true);
    p->play();
}

void VideoIntroScreen::update() {
    vp::VideoPlayer* p = videoPlayer.get();
    if (!p) return;
    const vp::Input& in = vp::input();
    if (skippable && in.anyKeyDown()) {
        CheckOver(p);
        return;
    }
    for (int i = 0; i < in.touchCount(); ++i)
        if (in.touch(i).fingerId == 0) {
            CheckOver(p);
            return;
        }
}

void VideoIntroScreen::CheckOver(vp::VideoPlayer*) {
    vp::VideoPlayer* p = videoPlayer.get();
    if (!p) return;
    p->loopPointReached.remove(this, &VideoIntroScreen::CheckOver);
    endHandlerAdded_ = false;
    p->stop();
    videoPlayer = nullptr;
    FightManager* m = manager("main menu not opened");
    if (!m) return;
    vp::Ref<VideoIntroScreen> self = this;
    m->delayedAction(delayAfterSkippingVideo, [self] {
        if (VideoIntroScreen* screen = self.get(); screen && screen->isShown()) screen->goToMainMenu();
    });
}

VP_REGISTER(VideoIntroScreen) {
    type.base<vp::fighting::IntroScreen>()
        .VP_STATIC(Data)
        .VP_STATIC(Persistent)
        .VP_STATIC(StreamingAssets)
        .VP_STATIC(Temp)
        .VP_FIELD(videoRenderMode)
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
