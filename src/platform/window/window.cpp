#include "platform/window/window.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/input/input.h"
#include "platform/scene/resources.h"
#include "platform/audio/audio_system.h"
#include "platform/render/screen_capture.h"
#include "platform/video/video_player.h"
#include "platform/window/ad_overlay.h"
#include "platform/window/gl_renderer.h"
#include "platform/window/sdl_audio_backend.h"
#include "platform/window/sdl_events.h"
#include "platform/window/sdl_input.h"

namespace vp {
namespace {

// The settings file can start the window in desktop fullscreen and turn vsync off.
Setting<bool> kFullscreenSetting{"window.fullscreen", false};
Setting<bool> kVsyncSetting{"window.vsync", true};

// Frame time handed to the engine is capped (a stall or a debugger stop is not a leap in time).
constexpr double kMaxFrameSeconds = 1.0 / 3.0;
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu";

// What the loop keeps between events: the window and the open controllers.
struct DeviceState {
    SDL_Window* window = nullptr;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    window::SdlEventFeeder feeder;
    window::AdOverlay ads;
    std::set<SDL_FingerID> fingersOnAd;  // touches that began on a full-screen ad stay with it
    bool closed = false;
    int windowedWidth = 0, windowedHeight = 0;  // the client size before going full screen
    bool fullscreenAsked = false;               // F11 was pressed in a frame since the last look

    Vec2 drawableSize() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    // A window point (top-left origin) in drawable pixels (bottom-left origin).
    Vec2 screenPoint(int x, int y) const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return window::windowToScreen({static_cast<float>(x), static_cast<float>(y)},
                                      {static_cast<float>(w), static_cast<float>(h)}, drawableSize());
    }
    void updateSizes() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        feeder.setSizes({static_cast<float>(w), static_cast<float>(h)}, drawableSize());
    }
};

// F11: full screen and back. Going full screen the window is first grown to the desktop (with no
// window manager nothing else grows it, and SDL would report a size never drawn); coming back it
// takes the size it had.
void toggleFullscreen(DeviceState& d) {
    if (SDL_GetWindowFlags(d.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
        SDL_SetWindowFullscreen(d.window, 0);
        if (d.windowedWidth > 0 && d.windowedHeight > 0) {
            SDL_SetWindowSize(d.window, d.windowedWidth, d.windowedHeight);
            SDL_SetWindowPosition(d.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    } else {
        SDL_GetWindowSize(d.window, &d.windowedWidth, &d.windowedHeight);
        SDL_DisplayMode desktop;
        int display = std::max(0, SDL_GetWindowDisplayIndex(d.window));
        if (SDL_GetDesktopDisplayMode(display, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
            SDL_SetWindowPosition(d.window, 0, 0);
            SDL_SetWindowSize(d.window, desktop.w, desktop.h);
        }
        SDL_SetWindowFullscreen(d.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    d.updateSizes();
}

// The window's own events; everything else goes to the input feeder.
void handle(const SDL_Event& e, DeviceState& d) {
    switch (e.type) {
        case SDL_QUIT: d.closed = true; return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) d.updateSizes();
            break;
        // A full-screen ad covers the game: presses go to it (its close button) and not below.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                d.ads.press(d.screenPoint(e.button.x, e.button.y), d.drawableSize()))
                return;
            break;
        case SDL_FINGERDOWN:
            if (d.ads.press(window::touchToScreen({e.tfinger.x, e.tfinger.y}, d.drawableSize()), d.drawableSize())) {
                d.fingersOnAd.insert(e.tfinger.fingerId);
                return;
            }
            break;
        case SDL_FINGERMOTION:
            if (d.fingersOnAd.count(e.tfinger.fingerId)) return;
            break;
        case SDL_FINGERUP:
            if (d.fingersOnAd.erase(e.tfinger.fingerId)) return;
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
                d.controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = d.controllers.find(e.cdevice.which); it != d.controllers.end()) {
                SDL_GameControllerClose(it->second);
                d.controllers.erase(it);
            }
            break;
        default: break;
    }
    d.feeder.feed(e);
}

// The screenshot asked for the next drawn frame, while a window is open.
bool gWindowOpen = false;
std::string gPendingShot;
int gPendingShrink = 1;
bool gShotFailed = false;
// The client size asked for the next frame (0 x 0: none).
int gPendingWidth = 0, gPendingHeight = 0;
// Called once, right after the next window presents its first frame.
std::function<void()> gFirstFrame;

int fail(const std::string& what) {
    log::error("window: " + what + ": " + SDL_GetError());
    return 1;
}

}  // namespace

bool requestWindowScreenshot(std::string path, int shrink) {
    if (!gWindowOpen || path.empty() || shrink < 1 || shrink > 8) return false;
    gPendingShot = std::move(path);
    gPendingShrink = shrink;
    return true;
}

bool requestWindowSize(int width, int height) {
    if (!gWindowOpen || width <= 0 || height <= 0) return false;
    gPendingWidth = width;
    gPendingHeight = height;
    return true;
}

bool windowScreenshotsWritten() { return !gShotFailed; }

void onFirstWindowFrame(std::function<void()> handler) { gFirstFrame = std::move(handler); }

int runWindow(const WindowOptions& options) {
    // Controllers are looked for once the first frame shows (see below).
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start SDL");
    if (TTF_Init() != 0) {
        SDL_Quit();
        return fail("cannot start SDL_ttf");
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
#ifdef __ANDROID__
    const bool es = true;
#else
    const bool es = options.glES;
#endif
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int width = std::max(1, options.width), height = std::max(1, options.height);
    if (options.fullscreen || kFullscreenSetting.get()) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made at the desktop's size: without a window manager to grow it (a bare X server), a
        // fullscreen window keeps the size it was made at while SDL reports the desktop's.
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
            width = desktop.w;
            height = desktop.h;
        }
    }
    DeviceState d;
    d.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!d.window) {
        TTF_Quit();
        SDL_Quit();
        return fail("cannot open the window");
    }
    SDL_GLContext context = SDL_GL_CreateContext(d.window);
    if (!context) {
        SDL_DestroyWindow(d.window);
        TTF_Quit();
        SDL_Quit();
        return fail("cannot create an OpenGL 3.3 context");
    }
    SDL_GL_SetSwapInterval(options.vsync && kVsyncSetting.get() ? 1 : 0);
    d.updateSizes();
    log::info(std::string("window: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // Real sound when there is a device; without one the silent backend keeps time. The device
    // (and SDL2_mixer with it) opens once the first frame shows, or before it when a sound starts
    // first. The window holds the audio subsystem until SDL quits: shutting it down after a device
    // that does not open waits for ALSA's device watcher to wake (about 100 ms).
    audio().setBackendWhenNeeded([]() -> std::unique_ptr<AudioBackend> {
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        return openSdlAudio();
    });
    // Videos play against the real clock here (a late picture is skipped, never waited for),
    // unless the frames move on by a fixed time (a script, the video maker): then the game clock
    // is not the real one, and each picture is waited for as it is headless.
    VideoPlayer::setLockstep(options.fixedFrameSeconds > 0);
    // The game's own screenshots (the F key) come out of this window.
    screenCapture().setHandler([](const std::string& path) { return requestWindowScreenshot(path); });

    int status = 0;
    {
        window::GlRenderer renderer;
        if (!renderer.init(es, kFontDir, resources().contentDir())) {
            log::error("window: the renderer could not start");
            status = 1;
        }
        gWindowOpen = true;
        // F11 is read from every frame's input, a script's frames included, so a scripted press
        // does what a real one does; the window acts on it between frames.
        engine().addSystem(Phase::Input, "window.fullscreenKey", [&d] {
            if (input().getKeyDown(Key::F11)) d.fullscreenAsked = !d.fullscreenAsked;
        });
        gPendingShot.clear();
        gPendingWidth = gPendingHeight = 0;
        gShotFailed = false;
        bool scriptDone = !options.betweenFrames;
        bool buildingAhead = true;
        bool firstShown = false;
        ImagePixels recorded;
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        const Uint64 start = SDL_GetPerformanceCounter();
        Uint64 last = start;
        while (status == 0 && !d.closed && !engine().quitRequested()) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) handle(e, d);
            if (d.closed) break;
            if (!scriptDone) scriptDone = !options.betweenFrames();
            if (engine().quitRequested()) break;
            if (gPendingWidth > 0) {
                // A size asked for by a script: out of fullscreen, then the new client size.
                if (SDL_GetWindowFlags(d.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) SDL_SetWindowFullscreen(d.window, 0);
                SDL_SetWindowSize(d.window, gPendingWidth, gPendingHeight);
                gPendingWidth = gPendingHeight = 0;
                d.updateSizes();
            }
            Vec2 drawable = d.drawableSize();
            int w = static_cast<int>(drawable.x), h = static_cast<int>(drawable.y);
            if (w > 0 && h > 0 && (w != input().screenWidth() || h != input().screenHeight())) {
                input().setScreenSize(w, h);
                d.updateSizes();
            }

            Uint64 now = SDL_GetPerformanceCounter();
            double dt = options.fixedFrameSeconds > 0
                            ? options.fixedFrameSeconds
                            : std::min(static_cast<double>(now - last) / static_cast<double>(frequency), kMaxFrameSeconds);
            last = now;
            engine().frame(dt);
            if (engine().quitRequested()) break;
            // Read from the frame's input, so a script's key press does it as a real one does.
            if (d.fullscreenAsked) {
                d.fullscreenAsked = false;
                toggleFullscreen(d);
            }

            double elapsed = static_cast<double>(now - start) / static_cast<double>(frequency);
            d.ads.update(elapsed);
            renderer.draw(w, h, d.ads.build(drawable, elapsed));
            if (options.onFrameDrawn) {
                renderer.readPixels(w, h, recorded);
                options.onFrameDrawn(recorded);
            }
            if (!gPendingShot.empty()) {
                glFinish();
                if (!renderer.writeScreenshot(gPendingShot, w, h, gPendingShrink)) {
                    log::error("window: cannot write the screenshot " + gPendingShot);
                    gShotFailed = true;
                }
                gPendingShot.clear();
            }
            if (scriptDone && !options.screenshotPath.empty() && elapsed >= options.screenshotAfter) {
                glFinish();
                status = renderer.writeScreenshot(options.screenshotPath, w, h) ? 0 : 2;
                break;
            }
            if (scriptDone && options.betweenFrames && options.screenshotPath.empty()) break;
            SDL_GL_SwapWindow(d.window);
            if (!firstShown) {
                firstShown = true;
                if (gFirstFrame) {
                    glFinish();
                    std::exchange(gFirstFrame, nullptr)();
                }
                audio().openPendingBackend();
                // Controllers plugged in already arrive as device-added events from here on.
                if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
                    log::error(std::string("window: no controllers: ") + SDL_GetError());
            }
            // What the first frames did not need is built a piece a frame once they are shown.
            if (buildingAhead) buildingAhead = renderer.prepareAhead();
        }
        gWindowOpen = false;
        engine().removeSystem("window.fullscreenKey");
        gPendingShot.clear();
        if (status == 0 && gShotFailed) status = 2;
    }
    for (auto& [id, c] : d.controllers) SDL_GameControllerClose(c);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(d.window);
    audio().setBackend(nullptr);  // the device goes with SDL
    screenCapture().setHandler(nullptr);
    VideoPlayer::setLockstep(true);
    TTF_Quit();
    SDL_Quit();
    return status;
}

}  // namespace vp
