/*
 * Carries a video screen from opening to hand-over. OnShow queues LoadMovie, which the screens
 * built on this one implement with prepareVideo; endVideo later stops the player and queues leave.
 * Both waits run on the fight manager, so without one neither step is queued.
 */
#include "fight/video_screen.h"

#include "fight/video_screen_setup.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/fighting/fight_manager.h"

namespace vorthane {

template <class Base>
void VideoScreen<Base>::OnShow() {
    Base::OnShow();
    vp::Transform& t = this->object()->transform();
    t.setParent(nullptr, false);
    t.setLocalPosition({0, 0, 0});
    t.setLocalEulerAngles({0, 0, 0});
    t.setLocalScale({1, 1, 1});
    vp::fighting::FightManager* m = this->manager(notLoaded_);
    if (!m) return;
    // The action holds a handle, not a bare this: by the time it runs the screen may be gone or
    // hidden, and then nothing loads.
    vp::Ref<VideoScreen> self = this;
    m->delayedAction(delayBeforePlayingVideo, [self] {
        if (VideoScreen* screen = self.get(); screen && screen->isShown()) screen->LoadMovie();
    });
}

template <class Base>
void VideoScreen<Base>::OnHide() {
    stopVideo();
    Base::OnHide();
}

template <class Base>
vp::VideoPlayer* VideoScreen<Base>::prepareVideo(vp::VideoRenderMode mode) {
    vp::VideoPlayer* p =
        video_screens::setUp(this->object(), loadFromUrl, pathOrUrl, videoClip.get(), mode, audioSource);
    if (!p) return nullptr;
    videoPlayer = p;
    // The same player may come back on a later showing; removing first keeps one end from being
    // reported twice.
    p->loopPointReached.remove(this, &VideoScreen::reachedEnd);
    p->loopPointReached.add(this, &VideoScreen::reachedEnd);
    return p;
}

template <class Base>
void VideoScreen<Base>::stopVideo() {
    if (vp::VideoPlayer* p = videoPlayer.get()) {
        // Detached before stopping, so the stop cannot come back as an end.
        p->loopPointReached.remove(this, &VideoScreen::reachedEnd);
        p->stop();
    }
    videoPlayer = nullptr;
}

template <class Base>
void VideoScreen<Base>::endVideo() {
    stopVideo();
    vp::fighting::FightManager* m = this->manager(notLeft_);
    if (!m) return;
    vp::Ref<VideoScreen> self = this;
    m->delayedAction(delayAfterSkippingVideo, [self] {
        if (VideoScreen* screen = self.get(); screen && screen->isShown()) screen->leave();
    });
}

template class VideoScreen<vp::fighting::IntroScreen>;
template class VideoScreen<vp::fighting::StoryModeScreen>;

}  // namespace vorthane
