// StoryModeVideoScreen: a video between the steps of the single-player story, drawn on the
// screen's renderer (or its canvas image); a key (when skippable) or its last picture ends it and
// the story goes on.
#pragma once

#include "fight/video_screen.h"
#include "platform/fighting/story_mode_screen.h"
#include "platform/video/video_player.h"

namespace vorthane {

class StoryModeVideoScreen : public VideoScreen<vp::fighting::StoryModeScreen> {
public:
    StoryModeVideoScreen() : VideoScreen("story video not loaded", "story not continued") {}

    // Sets up the player and its sound and starts the video.
    void LoadMovie() override;
    // Ends on a key (when skippable) or at the last picture; the story then goes on.
    void update() override;

protected:
    // The video's end: noted for the next update.
    void videoEnded(vp::VideoPlayer*) override { ended_ = true; }
    // The story's next screen.
    void leave() override { goToNextScreen(); }

private:
    bool ended_ = false;
};

}  // namespace vorthane
