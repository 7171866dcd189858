/*
 * Prepares the components that play a video on a screen's object. setUp finds or adds the player
 * and its audio source, then fills in source, drawing target and sound. For an address, expandPath
 * first swaps the placeholders for the running game's folders. Starting playback is left to the
 * caller.
 */
#include "fight/video_screen_setup.h"

#include <filesystem>
#include <system_error>

#include "platform/audio/audio_source.h"
#include "platform/engine/object.h"
#include "platform/reflect/type_slot.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/resources.h"
#include "platform/sdk/services.h"
#include "platform/ui/raw_image.h"

namespace vorthane::video_screens {

namespace {

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    // The search resumes behind the inserted text, so a replacement that holds the placeholder
    // itself cannot loop for ever. `what` must not be empty: an empty text is found everywhere and
    // the loop would not end.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

Folders Folders::ofGame() {
    Folders f;
    f.data = vp::resources().contentDir();
    f.persistent = vp::sdk::dataDir();
    f.streamingAssets = f.data + "/videos";
    std::error_code ec;
    // With an error code the call does not throw on a failed lookup; the path is then empty.
    f.temp = std::filesystem::temp_directory_path(ec).string();
    return f;
}

std::string expandPath(std::string pathOrUrl, const Folders& folders) {
    replaceAll(pathOrUrl, "%Data%", folders.data);
    replaceAll(pathOrUrl, "%Persistent%", folders.persistent);
    replaceAll(pathOrUrl, "%StreamingAssets%", folders.streamingAssets);
    replaceAll(pathOrUrl, "%Temp%", folders.temp);
    return pathOrUrl;
}

vp::VideoPlayer* setUp(vp::SceneObject* screen, bool loadFromUrl, const std::string& pathOrUrl, vp::VideoClip* clip,
                       vp::VideoRenderMode mode, vp::Ref<vp::AudioSource>& audioSource) {
    vp::VideoPlayer* player = screen->getComponent<vp::VideoPlayer>();
    // Added through its registration: the player's decoder stays inside the video module.
    if (!player) player = dynamic_cast<vp::VideoPlayer*>(screen->addComponent(*vp::TypeSlot<vp::VideoPlayer>::info));
    // On this path audioSource keeps its old value.
    if (!player) return nullptr;
    vp::AudioSource* sound = screen->getComponent<vp::AudioSource>();
    if (!sound) sound = screen->addComponent<vp::AudioSource>();
    audioSource = sound;
    player->playOnAwake = false;
    if (loadFromUrl) {
        player->source = vp::VideoSource::Url;
        player->url = expandPath(pathOrUrl, Folders::ofGame());
    } else {
        player->source = vp::VideoSource::VideoClip;
        player->clip = clip;
    }
    player->renderMode = mode;
    // Modes other than the two tested here leave the player's targets as they were.
    if (mode == vp::VideoRenderMode::RawImage) player->targetImage = screen->getComponentInChildren<vp::RawImage>(true);
    if (mode == vp::VideoRenderMode::MaterialOverride) {
        player->targetMaterialRenderer = screen->getComponentInChildren<vp::MeshRenderer>(true);
        player->targetMaterialProperty = "_MainTex";
    }
    if (sound) {
        sound->playOnAwake = false;
        player->audioSource = sound;
    }
    return player;
}

}  // namespace vorthane::video_screens
