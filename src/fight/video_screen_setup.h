// What the arcade mode's two video screens share: the path placeholders of a video's address and
// the set-up of the player on a screen's object.
#pragma once

#include <string>

#include "platform/engine/handle.h"
#include "platform/video/video_clip.h"
#include "platform/video/video_player.h"

namespace vp {
class AudioSource;
class SceneObject;
}  // namespace vp

namespace vorthane::video_screens {

// The folders the placeholders stand for: "%Data%" the game's content, "%Persistent%" the data
// folder, "%StreamingAssets%" the shipped videos (content/videos), "%Temp%" the temporary folder.
struct Folders {
    std::string data, persistent, streamingAssets, temp;
    // The running game's folders.
    static Folders ofGame();
};

// `pathOrUrl` with "%Data%", "%Persistent%", "%StreamingAssets%" and "%Temp%" replaced, in that order.
std::string expandPath(std::string pathOrUrl, const Folders& folders);

// Uses (adding when missing) the player and the audio source on `screen`, points the player at the
// address (loadFromUrl) or the clip, draws it in `mode` (onto a canvas image on the screen, or its
// renderer's material) and sends the sound through the source. The player does not start by itself.
vp::VideoPlayer* setUp(vp::SceneObject* screen, bool loadFromUrl, const std::string& pathOrUrl, vp::VideoClip* clip,
                       vp::VideoRenderMode mode, vp::Ref<vp::AudioSource>& audioSource);

}  // namespace vorthane::video_screens
