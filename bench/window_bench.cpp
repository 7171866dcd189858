// CPU cost of one frame of the main menu in the window: building the UI draw list alone, and
// building plus submitting the whole picture (cameras, meshes, UI, texts, fader) to OpenGL.
// The GPU's own work is kept out: glFinish runs outside the timed part. Needs a display; run
// under a virtual one: xvfb-run -a -s "-screen 0 1280x720x24" vorthane_bench --benchmark_filter=Window
// Without a display the benchmarks report an error and skip.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/scene/scene_manager.h"
#include "platform/window/gl_renderer.h"
#include "platform/window/ui_draw_list.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// A hidden GL 3.3 core window with the main menu loaded; ok() false when there is no display.
class MainMenuWindow {
public:
    MainMenuWindow() {
        vp::log::setOutputEnabled(false);
        if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) return;
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return;
        vp::engine().reset();
        vp::input().setScreenSize(kWidth, kHeight);
        if (!vp::scenes().init(VORTHANE_CONTENT_DIR) || !vp::scenes().loadNow("MainMenu")) return;
        vp::engine().frame(1.0 / 60.0);
        renderer_ = std::make_unique<vp::window::GlRenderer>();
        ok_ = renderer_->init(false, "/usr/share/fonts/truetype/dejavu", VORTHANE_CONTENT_DIR);
    }
    ~MainMenuWindow() {
        renderer_.reset();
        vp::engine().reset();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        TTF_Quit();
        SDL_Quit();
        vp::log::setOutputEnabled(true);
    }
    bool ok() const { return ok_; }
    vp::window::GlRenderer& renderer() { return *renderer_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<vp::window::GlRenderer> renderer_;
    bool ok_ = false;
};

void BM_WindowMainMenuDrawList(benchmark::State& state) {
    MainMenuWindow w;
    if (!w.ok()) {
        state.SkipWithError("no display or GL 3.3 context, or the main menu did not load");
        return;
    }
    size_t items = 0;
    for (auto _ : state) {
        auto list = vp::window::buildUiDrawList();
        items = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_WindowMainMenuDrawList)->Unit(benchmark::kMicrosecond);

void BM_WindowMainMenuFrameSubmit(benchmark::State& state) {
    MainMenuWindow w;
    if (!w.ok()) {
        state.SkipWithError("no display or GL 3.3 context, or the main menu did not load");
        return;
    }
    w.renderer().draw(kWidth, kHeight);  // the texts' textures are made once, then cached
    glFinish();
    for (auto _ : state) {
        w.renderer().draw(kWidth, kHeight);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowMainMenuFrameSubmit)->Unit(benchmark::kMicrosecond);

}  // namespace
