/*
 * Lays out house ads as a list of draw items in screen pixels, with y growing upwards. Banners are
 * read from the ad network at each build(), while a full-screen ad depends on format_ and since_,
 * which update() must refresh first. build() and press() share adCloseRect(), so the button drawn
 * is the one that reacts.
 */
#include "platform/window/ad_overlay.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace vp::window {
namespace {

// Lengths for a 1920x1080 screen; they are multiplied by adScale() where used.
constexpr float kMargin = 48.0f;
constexpr float kButton = 120.0f;
constexpr float kSmartHeight = 50.0f;

// Text that does not parse gives opaque white.
Color hex(const char* text) { return Color::parseHex(text).value_or(Color{1, 1, 1, 1}); }

UiDrawItem quad(ScreenRect rect, Color colour, float radius = 0) {
    UiDrawItem item;
    item.rect = rect;
    item.colour = colour;
    item.cornerRadius = radius;
    return item;
}

UiDrawItem label(ScreenRect rect, std::string text, float pixels, Color colour, bool mono = false) {
    UiDrawItem item;
    item.kind = UiDrawKind::Text;
    item.rect = rect;
    item.text = std::move(text);
    // Small scales would round to nothing: 32 * 0.01 is 0.32, which becomes 1.
    item.pixelSize = std::max(1, static_cast<int>(std::lround(pixels)));
    item.colour = colour;
    item.bold = true;
    item.mono = mono;
    item.alignment = TextAnchor::MiddleCenter;
    return item;
}

}  // namespace

// The tighter side decides: 1280x720 gives 0.667, and 2560x1080 gives 1. The floor keeps the scale
// above zero for an empty window.
float adScale(Vec2 screen) { return std::max(0.01f, std::min(screen.x / 1920.0f, screen.y / 1080.0f)); }

// Unknown sizes fall back to 320x50 and unknown positions to bottom centre. On 1280x720 a
// MediumRectangle at TopRight is 200 by 166.7, from (1080, 553.3) to the corner (1280, 720).
ScreenRect bannerRect(int position, int size, Vec2 screen) {
    const float s = adScale(screen);
    Vec2 box{320.0f * s, 50.0f * s};
    switch (static_cast<sdk::AdSize>(size)) {
        case sdk::AdSize::SmartBanner: box = {screen.x, kSmartHeight * s}; break;
        case sdk::AdSize::MediumRectangle: box = {300.0f * s, 250.0f * s}; break;
        case sdk::AdSize::LargeBanner: box = {320.0f * s, 100.0f * s}; break;
        case sdk::AdSize::Leaderboard: box = {728.0f * s, 90.0f * s}; break;
        default: break;
    }
    // Matters only at adScale()'s floor: a Leaderboard is 7.28 wide there, too much for a window 2
    // pixels wide.
    box = {std::min(box.x, screen.x), std::min(box.y, screen.y)};
    float left = 0, centre = (screen.x - box.x) * 0.5f, right = screen.x - box.x;
    float top = screen.y - box.y, middle = (screen.y - box.y) * 0.5f, bottom = 0;
    Vec2 at{centre, bottom};
    switch (static_cast<sdk::AdPosition>(position)) {
        case sdk::AdPosition::Top: at = {centre, top}; break;
        case sdk::AdPosition::TopLeft: at = {left, top}; break;
        case sdk::AdPosition::TopRight: at = {right, top}; break;
        case sdk::AdPosition::BottomLeft: at = {left, bottom}; break;
        case sdk::AdPosition::BottomRight: at = {right, bottom}; break;
        case sdk::AdPosition::Center: at = {centre, middle}; break;
        default: break;
    }
    return {at, at + box};
}

// On 1920x1080 this spans (1752, 912) to (1872, 1032).
ScreenRect adCloseRect(Vec2 screen) {
    const float s = adScale(screen);
    Vec2 max{screen.x - kMargin * s, screen.y - kMargin * s};
    return {max - Vec2{kButton * s, kButton * s}, max};
}

std::string adTitle(sdk::AdFormat format) {
    std::string out;
    for (char c : sdk::formatName(format)) {
        // A capital inside the name starts a new word, so "aB" becomes "A B".
        if (std::isupper(static_cast<unsigned char>(c))) out += ' ';
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (format == sdk::AdFormat::RectBanner) out = "MEDIUM RECTANGLE";
    return out;
}

void AdOverlay::update(double now) {
    std::optional<sdk::AdFormat> showing = sdk::adNetwork().showing();
    // The countdown restarts only when the format changes or an ad appears after none.
    if (showing && showing != format_) since_ = now;
    format_ = showing;
}

int AdOverlay::secondsLeft(double now) const {
    if (!format_) return 0;
    // Rounds up, so 2.3 seconds left reads 3; the tiny subtraction stops rounding noise just above
    // 2 from reading 3. The number is only shown: press() does not consult it.
    return std::max(0, static_cast<int>(std::ceil(kAdCountdownSeconds - (now - since_) - 1e-9)));
}

// Items are added back to front, each quad before its label, and the full-screen ad after the
// banners it covers.
std::vector<UiDrawItem> AdOverlay::build(Vec2 screen, double now) const {
    std::vector<UiDrawItem> out;
    const float s = adScale(screen);
    const Color paper = hex("#F4F1EA"), ink = hex("#1B1D20"), orange = hex("#F28C28"), navy = hex("#22345A");
    for (sdk::AdFormat f : {sdk::AdFormat::Banner, sdk::AdFormat::RectBanner}) {
        auto banner = sdk::adNetwork().visibleBanner(f);
        if (!banner) continue;
        ScreenRect r = bannerRect(banner->position(), banner->size(), screen);
        out.push_back(quad(r, paper));
        // Of the banner sizes only MediumRectangle, 250 high before scaling, passes 120 and gets
        // two lines.
        bool tall = r.size().y > 120.0f * s;
        out.push_back(label(r, tall ? "VORTHANE PRISON\nHOUSE AD" : "VORTHANE PRISON - HOUSE AD",
                            std::min(32.0f * s, r.size().y * 0.5f), navy));
    }
    if (!format_) return out;
    const ScreenRect whole{{0, 0}, screen};
    out.push_back(quad(whole, ink));
    ScreenRect title{{0, screen.y * 0.5f}, {screen.x, screen.y * 0.5f + 140.0f * s}};
    out.push_back(label(title, adTitle(*format_), 72.0f * s, orange));
    ScreenRect sub{{0, screen.y * 0.5f - 80.0f * s}, {screen.x, screen.y * 0.5f}};
    out.push_back(label(sub, "House ad", 32.0f * s, paper));
    const Vec2 size{kButton * s, kButton * s};
    // Mirrors the close button on the left; a radius of half the size makes both round.
    ScreenRect clock{{kMargin * s, screen.y - kMargin * s - size.y}, {kMargin * s + size.x, screen.y - kMargin * s}};
    out.push_back(quad(clock, orange, size.x * 0.5f));
    out.push_back(label(clock, std::to_string(secondsLeft(now)), 48.0f * s, ink, true));
    ScreenRect close = adCloseRect(screen);
    out.push_back(quad(close, paper, size.x * 0.5f));
    out.push_back(label(close, "X", 48.0f * s, ink));
    return out;
}

// Asks the network rather than format_, so an ad opened since the last update() already takes
// presses. While one shows, a press anywhere returns true, but only the button closes it.
bool AdOverlay::press(Vec2 point, Vec2 screen) {
    sdk::AdNetwork& network = sdk::adNetwork();
    if (!network.showing()) return false;
    if (adCloseRect(screen).contains(point)) {
        network.close();
        // Without this, an ad of the same format opened before the next update() would inherit the
        // old countdown.
        format_.reset();
    }
    return true;
}

}  // namespace vp::window
