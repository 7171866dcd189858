// The saved progress store's keys, by name, and the builders of the computed ones.
#pragma once

#include <string>
#include <string_view>

namespace vorthane::keys {

// Progress and currency.
inline constexpr std::string_view kLevels = "Levels";  // int, highest unlocked story level 0..9
inline constexpr std::string_view kCash = "Cash";      // int, the player's coins
inline constexpr std::string_view kExp = "Exp";        // int, experience points
inline constexpr std::string_view kMode = "Mode";      // int, 0 story, 1 secret, 2 arcade

// Secret mode and its countdown.
inline constexpr std::string_view kPosNum = "PosNum";                          // int, stage 0..7
inline constexpr std::string_view kPosNum1 = "PosNum1";                        // int, stage starts reached
inline constexpr std::string_view kCurrentWave = "currentWave";                // int, never written
inline constexpr std::string_view kSecretModeUnlocked = "SecretModeUnlocked";  // int, 1 once the countdown ran out
inline constexpr std::string_view kGlobalTimerPefs = "GlobalTimerPefs";        // float, countdown seconds left

// Arcade mode.
inline constexpr std::string_view kArcadeLevel = "ArcadeLevel";              // int, fight stage 0..9
inline constexpr std::string_view kTotalLevels = "totalLevels";              // int, readers pass 1
inline constexpr int kTotalLevelsDefault = 1;
inline constexpr std::string_view kSelectedCharacter = "SelectedCharacter";  // int, fighter index

// Main menu, garage and shops.
inline constexpr std::string_view kCar = "Car";                    // int, selected vehicle
inline constexpr std::string_view kCurrentLevel = "CurrentLevel";  // int, garage level button
inline constexpr std::string_view kWeapon = "Weapon";              // int, selected main-menu weapon
inline constexpr std::string_view kEquipped = "Equipped";          // equip-key value of the equipped item
inline constexpr std::string_view kUnEquipped = "UnEquipped";      // equip-key value of the others

// Sound.
inline constexpr std::string_view kMusicVolume = "MusicVolume";  // float 0..1
inline constexpr std::string_view kSoundVolume = "SoundVolume";  // float 0..1

// Services.
inline constexpr std::string_view kUserConsent = "UserConsent";                  // int, presence tested
inline constexpr std::string_view kBundleDowloaded = "Bundle Dowloaded";         // int, content fetched
inline constexpr std::string_view kCanShowReviewPanel = "CanShowReviewPanel";    // int
inline constexpr std::string_view kNextRewardTime = "Next Reward Time";          // string, "null" when unset
inline constexpr std::string_view kNextRewardTimeUnset = "null";
inline constexpr std::string_view kRewardMinutesMultiplier = "Reward Minutes Multiplier";  // int
inline constexpr std::string_view kCurrentRewardIndex = "Current Reward Index";            // int 0..3
inline constexpr std::string_view kCanCheckReward = "Can Check Reward";                    // int, readers pass 1
inline constexpr int kCanCheckRewardDefault = 1;
inline constexpr std::string_view kAdImageLoadSequence = "adImageLoadSequence";  // int
inline constexpr std::string_view kDailyCounter = "DailyCounter";                // int 0..6, absent at first
inline constexpr std::string_view kWeeklyUpdate = "weeklyUpdate";                // int, day of month
inline constexpr std::string_view kFirstTimeCutScenePlayed = "FirstTimeCutScenePlayed";  // int, never written
inline constexpr std::string_view kOpeningCutScenePlayed = "OpeningCutScenePlayed";  // int, 1 once the story's opening handed over to play

// "Car" + n + "Status": 1 once vehicle n is bought.
inline std::string carStatus(int n) { return "Car" + std::to_string(n) + "Status"; }
// "Weapon" + n + "Status": 1 once main-menu weapon n is owned.
inline std::string weaponStatus(int n) { return "Weapon" + std::to_string(n) + "Status"; }
// "IsWeaponEquipped" + n: "Equipped" for the equipped story weapon.
inline std::string isWeaponEquipped(int n) { return "IsWeaponEquipped" + std::to_string(n); }
// "IsApperalEquipped" + n: "Equipped" for the equipped apparel.
inline std::string isApperalEquipped(int n) { return "IsApperalEquipped" + std::to_string(n); }
// "IsAccessoriesEquipped" + n: "Equipped" for the equipped accessory.
inline std::string isAccessoriesEquipped(int n) { return "IsAccessoriesEquipped" + std::to_string(n); }

}  // namespace vorthane::keys
