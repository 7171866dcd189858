// The local ad network's ads as the device would show them over the game: banners at their
// positions and sizes, and a full-screen ad as a covering layer with its format's name, a
// countdown and a close button. Built as draw entries without a GPU, so it can be checked headless.
#pragma once

#include <optional>
#include <vector>

#include "platform/engine/math.h"
#include "platform/sdk/ad_network.h"
#include "platform/ui/ui_rect.h"
#include "platform/window/ui_draw_list.h"

namespace vp::window {

// Real seconds a full-screen ad counts down from when it comes on screen.
inline constexpr double kAdCountdownSeconds = 5.0;

// The pixels-per-reference-pixel of ads on a screen of `screen` pixels (reference 1920x1080).
float adScale(Vec2 screen);
// Where a banner of an AdSize at an AdPosition sits (screen pixels, bottom-left origin). Sizes in
// reference pixels: banner 320x50, smart full width x 50, medium rectangle 300x250, large banner
// 320x100, leaderboard 728x90; unknown sizes draw as a banner, unknown positions at the bottom.
ScreenRect bannerRect(int position, int size, Vec2 screen);
// The close button of a full-screen ad: 120 reference pixels square in the top-right corner,
// inside the 48 px margin.
ScreenRect adCloseRect(Vec2 screen);
// The shown name of a format: "INTERSTITIAL", "REWARDED", "REWARDED INTERSTITIAL", "APP OPEN" ...
std::string adTitle(sdk::AdFormat format);

// Follows what the ad network has on screen and draws it; takes presses while a full-screen ad
// covers the game.
class AdOverlay {
public:
    // Notes, at real time `now` (seconds), a full-screen ad that has come on screen or left it.
    void update(double now);
    // Whole seconds left on the countdown of the full-screen ad on screen (0 when none).
    int secondsLeft(double now) const;
    // The draw entries, back to front: the visible banners, then the full-screen ad's cover,
    // title, countdown and close button.
    std::vector<UiDrawItem> build(Vec2 screen, double now) const;
    // A press at `point` (screen pixels): true when the overlay takes it, which it does for every
    // press while a full-screen ad is on screen; one on the close button closes the ad as
    // `ads close` does.
    bool press(Vec2 point, Vec2 screen);

private:
    std::optional<sdk::AdFormat> format_;
    double since_ = 0;
};

}  // namespace vp::window
