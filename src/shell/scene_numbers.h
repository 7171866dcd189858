// The scene catalogue's numbers, for code that loads a scene by number (content/scenes/catalogue.json
// gives each number its file).
#pragma once

namespace vorthane::scene_numbers {

inline constexpr int kConsent = 0;
inline constexpr int kLoading = 1;
inline constexpr int kMainMenu = 2;
inline constexpr int kModeSelection = 3;
inline constexpr int kLevelSelection = 4;
inline constexpr int kStoryLevel = 5;
inline constexpr int kSecretMode = 7;
inline constexpr int kArcadeMode = 8;

}  // namespace vorthane::scene_numbers
