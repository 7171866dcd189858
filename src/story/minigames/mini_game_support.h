// What the three mini-games share with the level around them: suspending and resuming the level
// countdown, failing the level, closing their panel, paying a skip, asking for a skip video,
// their countdown text, their sounds and the position of a UI piece.
#pragma once

#include <functional>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vp {
class SceneObject;
}

namespace vorthane {

class SoundManager;

namespace minigame {

// Whether game time stands still (a pause): the games take no input then.
bool paused();
// Stops the level countdown while a mini-game runs its own (`who` names the game in the log).
void suspendLevelCountdown(const char* who);
// Starts the level countdown again: first tick now, then every second.
void resumeLevelCountdown(const char* who);
// Ends the level in failure through the level manager.
void failLevel(const char* who);
// Shows only the play HUD (the mini-game's panel closes).
void showPlayHud(const char* who);
// Takes `price` from the saved "Cash" when there is that much; false (nothing taken) otherwise.
bool payCash(int price);
// Asks the ads manager for a rewarded video; `onReward` runs when it has been watched.
void askForVideo(const char* who, std::function<void()> onReward);
// The HUD's countdown text for `seconds` ("02:59").
std::string countdownText(float seconds);
// Plays the sound manager's clip `which` once on its sound player.
void playSound(vp::Ref<vp::AudioClip> SoundManager::*which, const char* who);

// A UI piece's "local position": its rectangle's anchored position (x, y), else its transform's.
vp::Vec2 localPosition(const vp::SceneObject* o);
void setLocalPosition(vp::SceneObject* o, vp::Vec2 p);
// A piece's position on the screen (its rectangle's pivot), else its transform's world x, y.
vp::Vec2 screenPosition(const vp::SceneObject* o);
// Moves the piece so that its screenPosition becomes `p`.
void setScreenPosition(vp::SceneObject* o, vp::Vec2 p);

}  // namespace minigame
}  // namespace vorthane
