#include "platform/window/window.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <map>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/scene/resources.h"
#include "platform/window/gl_renderer.h"
#include "platform/window/sdl_events.h"

namespace vp {
namespace {

// Frame time handed to the engine is capped (a stall or a debugger stop is not a leap in time).
constexpr double kMaxFrameSeconds = 1.0 / 3.0;
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu";

// What the loop keeps between events: the window and the open controllers.
struct DeviceState {
    SDL_Window* window = nullptr;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    window::SdlEventFeeder feeder;
    bool closed = false;

    Vec2 drawableSize() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    void updateSizes() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        feeder.setSizes({static_cast<float>(w), static_cast<float>(h)}, drawableSize());
    }
};

// The window's own events; everything else goes to the input feeder.
void handle(const SDL_Event& e, DeviceState& d) {
    switch (e.type) {
        case SDL_QUIT: d.closed = true; return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) d.updateSizes();
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) {
                bool full = SDL_GetWindowFlags(d.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(d.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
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

int fail(const std::string& what) {
    log::error("window: " + what + ": " + SDL_GetError());
    return 1;
}

}  // namespace

int runWindow(const WindowOptions& options) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) return fail("cannot start SDL");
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
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    DeviceState d;
    d.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, options.width), std::max(1, options.height), flags);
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
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    d.updateSizes();
    log::info(std::string("window: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    int status = 0;
    {
        window::GlRenderer renderer;
        if (!renderer.init(es, kFontDir, resources().contentDir())) {
            log::error("window: the renderer could not start");
            status = 1;
        }
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        const Uint64 start = SDL_GetPerformanceCounter();
        Uint64 last = start;
        while (status == 0 && !d.closed && !engine().quitRequested()) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) handle(e, d);
            if (d.closed) break;
            Vec2 drawable = d.drawableSize();
            int w = static_cast<int>(drawable.x), h = static_cast<int>(drawable.y);
            if (w > 0 && h > 0 && (w != input().screenWidth() || h != input().screenHeight())) {
                input().setScreenSize(w, h);
                d.updateSizes();
            }

            Uint64 now = SDL_GetPerformanceCounter();
            double dt = std::min(static_cast<double>(now - last) / static_cast<double>(frequency), kMaxFrameSeconds);
            last = now;
            engine().frame(dt);
            if (engine().quitRequested()) break;

            renderer.draw(w, h);
            double elapsed = static_cast<double>(now - start) / static_cast<double>(frequency);
            if (!options.screenshotPath.empty() && elapsed >= options.screenshotAfter) {
                glFinish();
                status = renderer.writeScreenshot(options.screenshotPath, w, h) ? 0 : 2;
                break;
            }
            SDL_GL_SwapWindow(d.window);
        }
    }
    for (auto& [id, c] : d.controllers) SDL_GameControllerClose(c);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(d.window);
    TTF_Quit();
    SDL_Quit();
    return status;
}

}  // namespace vp
