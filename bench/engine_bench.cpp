// Costs of the engine's frame loop: every-frame hooks against a plain virtual loop over the same
// number of objects, pending and due timed calls, waiting routines, and loading a scene file
// through the scene manager (written once to VORTHANE_BENCH_DIR if set, else the temp folder).
//
// Hook frame vs plain loop: compare BM_FrameUpdateHooks with BM_PlainLoopSameObjects (the same
// behaviour objects, called straight from a vector: the frame machinery is the only
// difference) and with BM_PlainLoopSeparateObjects (other objects of the same size, each
// allocated on its own). The per-object work is identical and kept out of line in all three.
// The separate objects sit back to back in the heap; the behaviours are spread out between their
// scene objects, names and component lists, so that loop also measures the cache cost of
// that spread, which the frame loop itself does not add.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"

namespace {

constexpr int kObjects = 10000;
constexpr double kFrame = 1.0 / 60.0;

// --- Behaviours under test ---

// An every-frame hook doing a small amount of work the compiler cannot drop.
class BenchCounter : public vp::Behaviour {
public:
    [[gnu::noinline]] void update() override {
        ++count;
        sum += step;
    }
    int64_t count = 0;
    float sum = 0;
    float step = 0.25f;
};

// No frame hooks: a target for timed calls and a host for routines.
class BenchTarget : public vp::Behaviour {
public:
    void ping() { ++pings; }
    vp::Routine sleepLong() {
        co_await vp::waitSeconds(1e9);
        ++wakes;
    }
    vp::Routine everyFrame() {
        for (;;) {
            ++wakes;
            co_await vp::nextFrame();
        }
    }
    int64_t pings = 0;
    int64_t wakes = 0;
};

// What the scene file's components carry: a few fields of the common kinds and a reference.
class BenchField : public vp::Behaviour {
public:
    float speed = 1;
    int hits = 0;
    bool armed = false;
    std::string label;
    vp::Vec3 offset{0, 0, 0};
    vp::Ref<vp::SceneObject> anchor;
};

VP_REGISTER(BenchField) {
    type.base<vp::Behaviour>().VP_FIELD(speed).VP_FIELD(hits).VP_FIELD(armed).VP_FIELD(label).VP_FIELD(offset).VP_FIELD(
        anchor);
}
VP_REGISTER(BenchCounter) { type.base<vp::Behaviour>().VP_FIELD(count).VP_FIELD(sum).VP_FIELD(step); }
VP_REGISTER(BenchTarget) { type.base<vp::Behaviour>().VP_METHOD(ping); }

// --- The plain loop's objects ---

class PlainTicker {
public:
    virtual ~PlainTicker() = default;
    virtual void tick() = 0;
};

// The same work as BenchCounter::update, laid out like the behaviour: the same size, with the
// counter as far from the vtable pointer, so both loops touch the same cache lines per object.
class PlainCounter final : public PlainTicker {
public:
    [[gnu::noinline]] void tick() override {
        ++count;
        sum += step;
    }

private:
    [[maybe_unused]] char pad_[sizeof(vp::Behaviour) - sizeof(PlainTicker)] = {};

public:
    int64_t count = 0;
    float sum = 0;
    float step = 0.25f;
};
static_assert(sizeof(PlainCounter) == sizeof(BenchCounter));

// Empties the engine before and after a benchmark.
struct FreshEngine {
    FreshEngine() {
        vp::log::setOutputEnabled(false);
        vp::engine().reset();
    }
    ~FreshEngine() { vp::engine().reset(); }
};

template <class T>
std::vector<T*> makeObjects(int n) {
    std::vector<T*> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) out.push_back(vp::engine().createObject("Bench" + std::to_string(i))->addComponent<T>());
    return out;
}

// --- 1. Every-frame hooks against a plain loop ---

void BM_FrameUpdateHooks(benchmark::State& state) {
    FreshEngine fresh;
    std::vector<BenchCounter*> counters = makeObjects<BenchCounter>(kObjects);
    vp::engine().frame(kFrame);  // start() and the move into the update list happen here
    const int64_t before = counters.front()->count;
    for (auto _ : state) {
        vp::engine().frame(kFrame);
        benchmark::ClobberMemory();
    }
    if (counters.front()->count - before != static_cast<int64_t>(state.iterations()) ||
        counters.back()->count != counters.front()->count)
        state.SkipWithError("not every hook ran once a frame");
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_FrameUpdateHooks)->Unit(benchmark::kMicrosecond);

void BM_PlainLoopSameObjects(benchmark::State& state) {
    FreshEngine fresh;
    std::vector<BenchCounter*> counters = makeObjects<BenchCounter>(kObjects);
    std::vector<vp::Behaviour*> list(counters.begin(), counters.end());
    for (auto _ : state) {
        for (vp::Behaviour* b : list) b->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PlainLoopSameObjects)->Unit(benchmark::kMicrosecond);

void BM_PlainLoopSeparateObjects(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainTicker>> objects;
    objects.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i) objects.push_back(std::make_unique<PlainCounter>());
    for (auto _ : state) {
        for (auto& o : objects) o->tick();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PlainLoopSeparateObjects)->Unit(benchmark::kMicrosecond);

// --- 2. Timed calls and routines ---

// 10 000 pending one-shot calls, none due for a very long time.
void BM_FramePendingCallsNoneDue(benchmark::State& state) {
    FreshEngine fresh;
    std::vector<BenchTarget*> targets = makeObjects<BenchTarget>(kObjects);
    for (BenchTarget* t : targets) t->invoke("ping", 1e9);
    if (!targets.back()->isInvoking("ping")) return state.SkipWithError("invoke refused");
    vp::engine().frame(kFrame);
    for (auto _ : state) vp::engine().frame(kFrame);
    if (targets.front()->pings != 0) state.SkipWithError("a call ran early");
}
BENCHMARK(BM_FramePendingCallsNoneDue)->Unit(benchmark::kMicrosecond);

// 10 000 repeating calls with a period of 100 frames, staggered so 100 fall due every frame.
void BM_FramePendingCallsHundredDue(benchmark::State& state) {
    FreshEngine fresh;
    std::vector<BenchTarget*> targets = makeObjects<BenchTarget>(kObjects);
    constexpr int kDue = 100;
    const int frames = kObjects / kDue;
    // Halfway inside a frame, so rounding in the accumulated game time never moves a call.
    for (int i = 0; i < kObjects; ++i)
        targets[i]->invokeRepeating("ping", (i / kDue + 0.5) * kFrame, frames * kFrame);
    for (int f = 0; f < frames; ++f) vp::engine().frame(kFrame);  // every call ran once: steady state
    int64_t before = 0;
    for (BenchTarget* t : targets) before += t->pings;
    for (auto _ : state) vp::engine().frame(kFrame);
    int64_t after = 0;
    for (BenchTarget* t : targets) after += t->pings;
    state.counters["calls_per_frame"] = static_cast<double>(after - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(after - before);
}
BENCHMARK(BM_FramePendingCallsHundredDue)->Unit(benchmark::kMicrosecond);

// 10 000 routines waiting a very long game-time wait.
void BM_FrameRoutinesWaitingSeconds(benchmark::State& state) {
    FreshEngine fresh;
    std::vector<BenchTarget*> targets = makeObjects<BenchTarget>(kObjects);
    for (BenchTarget* t : targets) t->startRoutine(t->sleepLong());
    vp::engine().frame(kFrame);
    for (auto _ : state) vp::engine().frame(kFrame);
    if (targets.front()->wakes != 0) state.SkipWithError("a routine woke early");
}
BENCHMARK(BM_FrameRoutinesWaitingSeconds)->Unit(benchmark::kMicrosecond);

// 10 000 routines that each wait for the next frame, so all resume every frame.
void BM_FrameRoutinesNextFrame(benchmark::State& state) {
    FreshEngine fresh;
    std::vector<BenchTarget*> targets = makeObjects<BenchTarget>(kObjects);
    for (BenchTarget* t : targets) t->startRoutine(t->everyFrame());
    vp::engine().frame(kFrame);
    const int64_t before = targets.back()->wakes;
    for (auto _ : state) vp::engine().frame(kFrame);
    if (targets.back()->wakes - before != static_cast<int64_t>(state.iterations()))
        state.SkipWithError("a routine missed a frame");
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_FrameRoutinesNextFrame)->Unit(benchmark::kMicrosecond);

// --- 3. Loading a scene file ---

constexpr int kSceneRoots = 100;
constexpr int kChildrenPerRoot = 49;  // 100 roots + 4 900 children = 5 000 objects
constexpr int kSceneIndex = 1;

// A content folder with a catalogue and one scene of 5 000 objects, written on first use and
// removed at exit.
class SceneContent {
public:
    static const SceneContent& get() {
        static SceneContent content;
        return content;
    }
    ~SceneContent() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& dir() const { return dir_; }
    size_t bytes() const { return bytes_; }

private:
    SceneContent() {
        namespace fs = std::filesystem;
        const char* root = std::getenv("VORTHANE_BENCH_DIR");
        fs::path dir = fs::path(root ? root : fs::temp_directory_path().string()) /
                       ("vp_engine_bench_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        dir_ = dir.string();

        using nlohmann::json;
        auto component = [](int i, const char* anchor) {
            json fields = {{"speed", 0.5 + i % 7},
                           {"hits", i},
                           {"armed", i % 2 == 0},
                           {"label", "guard-" + std::to_string(i)},
                           {"offset", {i % 10, 1.5, -2.0}}};
            if (anchor) fields["anchor"] = anchor;
            return json{{"type", "BenchField"}, {"enabled", true}, {"fields", fields}};
        };
        json objects = json::array();
        int n = 0;
        for (int r = 0; r < kSceneRoots; ++r) {
            std::string rootName = "Cell" + std::to_string(r);
            const int rootId = ++n;
            json children = json::array();
            for (int c = 0; c < kChildrenPerRoot; ++c) {
                children.push_back({{"name", "Inmate" + std::to_string(c)},
                                    {"transform", {{"position", {c, 0, r}}, {"rotation", {0, c * 7.5, 0}}}},
                                    {"components", json::array({component(++n, rootName.c_str())})}});
            }
            objects.push_back({{"name", rootName},
                               {"tag", "Untagged"},
                               {"transform", {{"position", {r * 10, 0, 0}}, {"scale", {1, 1, 1}}}},
                               {"components", json::array({component(rootId, nullptr)})},
                               {"children", children}});
        }
        json scene = {{"name", "BenchScene"}, {"objects", objects}};
        json entry = {{"index", kSceneIndex}, {"name", "BenchScene"}, {"file", "scenes/bench.json"}};
        json catalogue = {{"scenes", json::array({entry})}};
        std::string text = scene.dump(1);
        bytes_ = text.size();
        std::ofstream(dir / "scenes" / "bench.json") << text;
        std::ofstream(dir / "scenes" / "catalogue.json") << catalogue.dump(1);
    }
    std::string dir_;
    size_t bytes_ = 0;
};

// Checks the loaded scene: every object there, fields and references read from the file.
bool sceneLoadedWhole() {
    const auto& roots = vp::engine().sceneRoots(vp::engine().activeScene());
    if (roots.size() != kSceneRoots) return false;
    const vp::SceneObject* last = roots.back();
    if (last->transform().children().size() != kChildrenPerRoot) return false;
    auto* field = last->transform().children().back()->object()->getComponent<BenchField>();
    return field && field->live() && field->anchor.get() == last && field->hits == kSceneRoots * (kChildrenPerRoot + 1);
}

// loadNow with the previous copy of the scene still loaded: its unload is part of the cost, as
// when the game moves from one level to the next.
void BM_SceneLoadNowReplacing(benchmark::State& state) {
    FreshEngine fresh;
    const SceneContent& content = SceneContent::get();
    vp::scenes().reset();
    if (!vp::scenes().init(content.dir())) return state.SkipWithError("catalogue refused");
    if (!vp::scenes().loadNow(kSceneIndex)) return state.SkipWithError("scene refused");
    for (auto _ : state)
        if (!vp::scenes().loadNow(kSceneIndex)) return state.SkipWithError("scene refused");
    if (!sceneLoadedWhole()) state.SkipWithError("the scene did not load whole");
    state.SetItemsProcessed(state.iterations() * kSceneRoots * (kChildrenPerRoot + 1));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(content.bytes()));
    vp::scenes().reset();
}
BENCHMARK(BM_SceneLoadNowReplacing)->Unit(benchmark::kMillisecond);

// loadNow into an empty world: reading, parsing, building and activation only.
void BM_SceneLoadNowIntoEmpty(benchmark::State& state) {
    FreshEngine fresh;
    const SceneContent& content = SceneContent::get();
    vp::scenes().reset();
    if (!vp::scenes().init(content.dir())) return state.SkipWithError("catalogue refused");
    for (auto _ : state) {
        state.PauseTiming();
        vp::engine().reset();
        vp::scenes().reset();
        state.ResumeTiming();
        if (!vp::scenes().loadNow(kSceneIndex)) return state.SkipWithError("scene refused");
    }
    if (!sceneLoadedWhole()) state.SkipWithError("the scene did not load whole");
    state.SetItemsProcessed(state.iterations() * kSceneRoots * (kChildrenPerRoot + 1));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(content.bytes()));
    vp::scenes().reset();
}
BENCHMARK(BM_SceneLoadNowIntoEmpty)->Unit(benchmark::kMillisecond);

}  // namespace
