// The synthesiser: every sound of the game is made here from oscillators and noise, by name.
// The same name gives the same samples on every run and every device.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace vp::synth {

// The sample rate of synthesised clips.
inline constexpr int kSampleRate = 22050;

// The clip called `name` (mono, kSampleRate), or nullptr when the synthesiser has no such sound.
std::unique_ptr<AudioClip> make(std::string_view name);
// Whether the synthesiser knows `name`.
bool has(std::string_view name);
// Every name it knows, in a fixed order.
std::vector<std::string> names();

}  // namespace vp::synth
