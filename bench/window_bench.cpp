// CPU cost of one frame in the window: the main menu (building the UI draw list alone, and
// building plus submitting the whole picture: cameras, meshes, UI, texts, fader), a test
// scene of a hundred lit objects and a dozen characters built of primitive parts with blob
// shadows and a particle effect, with and without the night-vision post pass, and each story
// level in play as the story scene loads it (its props, characters, HUD, minimap and cameras).
// The GPU's own work is kept out: glFinish runs outside the timed part. Needs a display; run
// under a virtual one: xvfb-run -a -s "-screen 0 1280x720x24" vorthane_bench --benchmark_filter=Window
// Without a display the benchmarks report an error and skip.
// The timed frames go through submitOneFrame alone, so an instruction count of the frame is
// callgrind's --toggle-collect='*submitOneFrame*' divided by its calls.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <functional>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/image_filter.h"
#include "platform/render/light.h"
#include "platform/render/floor_decal.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/input/input.h"
#include "platform/scene/scene_manager.h"
#include "platform/window/gl_renderer.h"
#include "platform/window/ui_draw_list.h"
#include "minigame_scene.h"
#include "story/camera/night_vision.h"
#include "story/level/ui_manager.h"
#include "story/security/guard_sight_display.h"
#include "platform/render/floor_decal.h"
#include "platform/ui/text.h"
#include "secret_stage.h"
#include "story_scene.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// A hidden GL 3.3 core window with a picture set up by `build` (true when it worked); ok()
// false when there is no display.
class BenchWindow {
public:
    explicit BenchWindow(const std::function<bool()>& build) {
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
        if (!build()) return;
        vp::engine().frame(1.0 / 60.0);
        renderer_ = std::make_unique<vp::window::GlRenderer>();
        ok_ = renderer_->init(false, "/usr/share/fonts/truetype/dejavu", VORTHANE_CONTENT_DIR);
    }
    ~BenchWindow() {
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

bool loadMainMenu() { return vp::scenes().init(VORTHANE_CONTENT_DIR) && vp::scenes().loadNow("MainMenu"); }

vp::MeshRenderer* addPart(vp::SceneObject* parent, const char* name, vp::MeshPrimitive mesh, vp::Vec3 at, vp::Vec3 size,
                          const char* colour) {
    vp::SceneObject* o = vp::engine().createObject(name, parent);
    o->transform().setLocalPosition(at);
    o->transform().setLocalScale(size);
    auto* r = o->addComponent<vp::MeshRenderer>();
    r->mesh = mesh;
    r->material.color = vp::Color::parseHex(colour).value_or(vp::Color{1, 1, 1, 1});
    return r;
}

// A yard: a floor, a hundred lit boxes, spheres and cylinders, twelve characters of seven parts
// each (prisoners in orange, guards in navy with caps) standing on blob shadows, a looping spark
// effect, one light and a follow-style camera, night vision on it when asked.
bool buildYard(bool nightVision) {
    using vp::MeshPrimitive;
    vp::SceneObject* sun = vp::engine().createObject("Sun");
    sun->transform().setLocalEulerAngles({50, 30, 0});
    sun->addComponent<vp::Light>();
    addPart(nullptr, "Floor", MeshPrimitive::Plane, {0, 0, 0}, {4, 1, 4}, "#8A939C");
    const MeshPrimitive shapes[] = {MeshPrimitive::Box, MeshPrimitive::Sphere, MeshPrimitive::Cylinder};
    for (int i = 0; i < 100; ++i) {
        float x = static_cast<float>(i % 10) * 3 - 13.5f, z = static_cast<float>(i / 10) * 3 - 6;
        addPart(nullptr, "Crate", shapes[i % 3], {x, 0.5f, z}, {1, 1, 1}, "#4A5058");
    }
    for (int i = 0; i < 12; ++i) {
        bool guard = i % 3 == 0;
        vp::SceneObject* who = vp::engine().createObject(guard ? "Guard" : "Prisoner");
        who->transform().setLocalPosition({static_cast<float>(i % 6) * 2.5f - 6, 0, static_cast<float>(i / 6) * 2 - 9});
        const char* colour = guard ? "#22345A" : "#F28C28";
        addPart(who, "Body", MeshPrimitive::Capsule, {0, 1.1f, 0}, {0.6f, 0.45f, 0.4f}, colour)->blobShadow = true;
        addPart(who, "Head", MeshPrimitive::Sphere, {0, 1.8f, 0}, {0.35f, 0.35f, 0.35f}, "#E0B08A");
        addPart(who, "ArmL", MeshPrimitive::Capsule, {-0.4f, 1.1f, 0}, {0.15f, 0.3f, 0.15f}, colour);
        addPart(who, "ArmR", MeshPrimitive::Capsule, {0.4f, 1.1f, 0}, {0.15f, 0.3f, 0.15f}, colour);
        addPart(who, "LegL", MeshPrimitive::Capsule, {-0.15f, 0.4f, 0}, {0.18f, 0.4f, 0.18f}, colour);
        addPart(who, "LegR", MeshPrimitive::Capsule, {0.15f, 0.4f, 0}, {0.18f, 0.4f, 0.18f}, colour);
        addPart(who, guard ? "Cap" : "Hair", guard ? MeshPrimitive::Cylinder : MeshPrimitive::Sphere, {0, 2.0f, 0},
                {0.38f, 0.06f, 0.38f}, guard ? "#22345A" : "#1B1D20");
    }
    auto* sparks = vp::engine().createObject("Sparks")->addComponent<vp::ParticleEffect>();
    sparks->loop = true;
    sparks->startColor = {1, 0.55f, 0.16f, 1};
    sparks->burstCount = 20;
    sparks->play();
    vp::SceneObject* eye = vp::engine().createObject("Main Camera");
    eye->transform().setLocalPosition({0, 9, -20});
    eye->transform().setLocalRotation(vp::lookRotation(vp::Vec3(0, -9, 20)));
    eye->addComponent<vp::Camera>();
    if (nightVision) eye->addComponent<vp::ImageFilter>();
    return true;
}

void BM_WindowMainMenuDrawList(benchmark::State& state) {
    BenchWindow w(loadMainMenu);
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

// One timed frame; kept out of line so a profiler can count it alone.
[[gnu::noinline]] void submitOneFrame(BenchWindow& w) { w.renderer().draw(kWidth, kHeight); }

// Builds and submits frames of the picture in `w`, the GPU's work kept out of the timing. The
// triangles one frame sends down are counted once, before the timing.
void submitFrames(benchmark::State& state, BenchWindow& w) {
    // The texts' textures and the driver's shader variants are made in the first frames, then kept.
    for (int i = 0; i < 3; ++i) w.renderer().draw(kWidth, kHeight);
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    w.renderer().draw(kWidth, kHeight);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint triangles = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &triangles);
    glDeleteQueries(1, &query);
    glFinish();
    for (auto _ : state) {
        submitOneFrame(w);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

void BM_WindowMainMenuFrameSubmit(benchmark::State& state) {
    BenchWindow w(loadMainMenu);
    if (!w.ok()) {
        state.SkipWithError("no display or GL 3.3 context, or the main menu did not load");
        return;
    }
    submitFrames(state, w);
}
BENCHMARK(BM_WindowMainMenuFrameSubmit)->Unit(benchmark::kMicrosecond);

// Argument 0: plain; 1: with the night-vision post pass.
void BM_WindowYardFrameSubmit(benchmark::State& state) {
    const bool night = state.range(0) != 0;
    BenchWindow w([night] { return buildYard(night); });
    if (!w.ok()) {
        state.SkipWithError("no display or GL 3.3 context");
        return;
    }
    submitFrames(state, w);
    state.counters["renderers"] = static_cast<double>(vp::engine().findObjectsOfType<vp::MeshRenderer>().size());
}
BENCHMARK(BM_WindowYardFrameSubmit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Argument: the secret mode's stage (0..7), in its busiest area mid-fight.
void BM_WindowSecretStageFrameSubmit(benchmark::State& state) {
    const int stage = static_cast<int>(state.range(0));
    BenchWindow w([stage] { return bench::playSecretStage(stage) >= 0; });
    if (!w.ok()) {
        state.SkipWithError("no display or GL 3.3 context, or the secret mode's stage did not load");
        return;
    }
    submitFrames(state, w);
    state.counters["renderers"] = static_cast<double>(vp::engine().findObjectsOfType<vp::MeshRenderer>().size());
}
BENCHMARK(BM_WindowSecretStageFrameSubmit)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

// Argument: the story level (0..9).
void BM_WindowStoryLevelFrameSubmit(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    BenchWindow w([level] { return bench::playStoryLevel(level); });
    if (!w.ok()) {
        state.SkipWithError("no display or GL 3.3 context, or the story scene did not load");
        return;
    }
    submitFrames(state, w);
    state.counters["renderers"] = static_cast<double>(vp::engine().findObjectsOfType<vp::MeshRenderer>().size());
}
BENCHMARK(BM_WindowStoryLevelFrameSubmit)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

// Level 5's four guards with every overlay up at once: red cones, "!" marks and health bars
// (argument 1), against the same frame with the overlays switched off (argument 0).
void BM_WindowGuardOverlaysFrameSubmit(benchmark::State& state) {
    const bool on = state.range(0) != 0;
    BenchWindow w([on] {
        if (!bench::playStoryLevel(5)) return false;
        for (auto* display : vp::engine().findObjectsOfType<vorthane::GuardSightDisplay>()) {
            display->setEnabled(false);  // held in the state below, whatever the prisoner does
            const vorthane::GuardSightLook look = vorthane::GuardSightDisplay::lookOf(vorthane::GuardAwareness::Fighting);
            if (display->cone) {
                display->cone->color = look.cone;
                display->cone->setEnabled(on);
            }
            if (display->mark) display->mark->setText(on ? look.mark : "");
            if (display->healthBar) display->healthBar->setActive(on);
        }
        return true;
    });
    if (!w.ok()) {
        state.SkipWithError("no display or GL 3.3 context, or the story scene did not load");
        return;
    }
    submitFrames(state, w);
    state.counters["decals"] = static_cast<double>(vp::engine().findObjectsOfType<vp::FloorDecal>().size());
}
BENCHMARK(BM_WindowGuardOverlaysFrameSubmit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Argument: the mini-game panel open over its level (0 the wire board, 1 the lock pick, 2 the
// keypad), as the picture stands once it has opened.
void BM_WindowMiniGameFrameSubmit(benchmark::State& state) {
    const int game = static_cast<int>(state.range(0));
    BenchWindow w([game] { return bench::openMiniGame(game); });
    if (!w.ok()) {
        state.SkipWithError("no display or GL 3.3 context, or the mini-game did not open");
        return;
    }
    submitFrames(state, w);
    state.SetLabel(bench::kMiniGameName[game]);
}
BENCHMARK(BM_WindowMiniGameFrameSubmit)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
// Level 4, the dark level, in play with night vision on (the filter, the camera's brightening
// replacement shader and the binocular overlay), as its HUD button turns it on.
void BM_WindowStoryLevel4NightVisionFrameSubmit(benchmark::State& state) {
    BenchWindow w([] {
        if (!bench::playStoryLevel(4)) return false;
        vorthane::UIManager* ui = vorthane::UIManager::Instance.get();
        if (!ui) return false;
        ui->activatingNightVision();  // what the HUD's night-vision button calls
        for (int i = 0; i < 10; ++i) vp::engine().frame(bench::kFrame);
        vp::Camera* main = vp::Camera::main();
        auto* goggles = main ? main->object()->getComponent<vorthane::NightVision>() : nullptr;
        return goggles && goggles->isActiveAndEnabled();
    });
    if (!w.ok()) {
        state.SkipWithError("no display or GL 3.3 context, or night vision did not come on");
        return;
    }
    submitFrames(state, w);
}
BENCHMARK(BM_WindowStoryLevel4NightVisionFrameSubmit)->Unit(benchmark::kMicrosecond);

// The story's opening cut-scene 6 s in: the cut-scene camera over the prison (drawn over the
// follow camera's view), the letterbox, a caption and the skip button.
void BM_WindowOpeningCutSceneFrameSubmit(benchmark::State& state) {
    BenchWindow w([] {
        if (!bench::loadStoryLevel(0)) return false;
        for (int i = 0; i < 330; ++i) vp::engine().frame(bench::kFrame);
        vp::SceneObject* cut = vp::engine().find("OpeningCutScene");
        return cut && cut->activeInHierarchy();
    });
    if (!w.ok()) {
        state.SkipWithError("no display or GL 3.3 context, or the cut-scene did not play");
        return;
    }
    submitFrames(state, w);
}
BENCHMARK(BM_WindowOpeningCutSceneFrameSubmit)->Unit(benchmark::kMicrosecond);

}  // namespace
