// The service stand-ins' shared clock, data folder and network reachability. Every stand-in (ads, analytics, remote
// configuration, browser) runs its timers in the engine's Services phase, so they keep going
// while a full-screen ad pauses the game.
#pragma once

#include <functional>
#include <string>

namespace vp::sdk {

// Tells the stand-ins where the application's data folder is (analytics lines and the like go
// there) and makes sure their frame system is installed. Called by the app at start-up.
void setDataDir(std::string dir);
// The data folder given to setDataDir ("" before).
const std::string& dataDir();
// Network reachability, one switch for every download and upload (the driver's `net`): while
// off none starts, and one under way is dropped as failed.
bool networkReachable();
void setNetworkReachable(bool reachable);
// Adds the stand-ins' system to the engine's Services phase (once; later calls do nothing).
void install();
// Runs `task` in the Services phase once `realSeconds` of real time have passed (0: at the end
// of the current frame, or of the next one when called after the Services phase).
void after(double realSeconds, std::function<void()> task);
// Real seconds the services' clock has run.
double serviceTime();
// Every stand-in back to its state at start-up: no pending timer, no ad, no event, no remote
// value, no opened address (tests). Fills and settings are read again from the settings.
void resetAll();

}  // namespace vp::sdk
