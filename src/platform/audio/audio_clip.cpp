#include "platform/audio/audio_clip.h"

#include <string>

#include "platform/audio/synth.h"
#include "platform/engine/log.h"
#include "platform/reflect/registry.h"

namespace vp {

std::unique_ptr<Asset> loadAudioClipAsset(std::string_view name) {
    std::unique_ptr<AudioClip> clip = synth::make(name);
    if (!clip) {
        log::error("No audio clip named \"" + std::string(name) + "\"");
        return nullptr;
    }
    return clip;
}

VP_REGISTER(AudioClip) {
    type.VP_FIELD(sampleRate).VP_FIELD(channels).VP_METHOD(length).VP_METHOD(frames).assetLoader<&loadAudioClipAsset>();
}

}  // namespace vp
