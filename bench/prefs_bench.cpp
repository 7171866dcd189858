// Costs of the preferences store: a frame's commit (1 key, the countdown's "GlobalTimerPefs",
// and ~20 keys) under both sync modes, an idle frame, reads and writes in memory, open, save.
// The store lives in VORTHANE_BENCH_DIR if set, else the system temp folder: point it at the
// disk you care about, since fsync costs are the disk's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;

// Declare it before the store: locals are destroyed in reverse order, so the store is gone by the
// time its folder is deleted.
class BenchDir {
public:
    BenchDir() {
        static std::atomic<int> counter{0};
        const char* root = std::getenv("VORTHANE_BENCH_DIR");
        // The process id keeps concurrent runs apart and the counter keeps instances within a run
        // apart: process 4211 gets names ending in 4211_0, then 4211_1.
        path_ = fs::path(root ? root : fs::temp_directory_path().string()) /
                ("vp_prefs_bench_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        // Clears anything left by an earlier process with the same id. The folder is not created
        // here; that is left to the store's open.
        fs::remove_all(path_);
        vp::log::setOutputEnabled(false);
    }
    ~BenchDir() {
        // The error_code overload reports failure without throwing, which matters in a destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }

private:
    fs::path path_;
};

vp::PrefsSync syncOf(const benchmark::State& state) {
    // The benchmark's argument selects the mode: 0 is Normal, anything else Full.
    return state.range(0) ? vp::PrefsSync::Full : vp::PrefsSync::Normal;
}

void BM_FrameCommitOneKey(benchmark::State& state) {
    BenchDir dir;
    vp::PrefsStore store;
    if (!store.open(dir.str(), syncOf(state))) return state.SkipWithError("open failed");
    float timer = 3600.0f;
    for (auto _ : state) {
        // The value has to differ every frame, or this would measure the unchanged case. It
        // restarts at 3600 once it is down to 1.
        timer = timer > 1.0f ? timer - 1.0f / 60.0f : 3600.0f;
        store.setFloat("GlobalTimerPefs", timer);
        store.endFrame();
    }
    state.SetLabel(state.range(0) ? "FULL" : "NORMAL");
}
BENCHMARK(BM_FrameCommitOneKey)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FrameCommitTwentyKeys(benchmark::State& state) {
    BenchDir dir;
    vp::PrefsStore store;
    if (!store.open(dir.str(), syncOf(state))) return state.SkipWithError("open failed");
    // Keys are built ahead of the loop so that joining strings isn't timed.
    std::string keys[20];
    for (int i = 0; i < 20; ++i) keys[i] = "IsWeaponEquipped" + std::to_string(i);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // Adding the frame number changes all 19 integers every time; the twentieth key is a
        // string, so both kinds of value are written.
        for (int i = 0; i < 19; ++i) store.setInt(keys[i], frame + i);
        store.setString(keys[19], "frame " + std::to_string(frame));
        store.endFrame();
    }
    state.SetLabel(state.range(0) ? "FULL" : "NORMAL");
}
BENCHMARK(BM_FrameCommitTwentyKeys)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutChanges(benchmark::State& state) {
    BenchDir dir;
    vp::PrefsStore store;
    if (!store.open(dir.str())) return state.SkipWithError("open failed");
    // Commits the value once before timing, so the loop only ever stores what is already there.
    store.setFloat("GlobalTimerPefs", 10.0f);
    store.endFrame();
    for (auto _ : state) {
        store.setFloat("GlobalTimerPefs", 10.0f);  // a paused countdown storing the same value
        store.endFrame();
    }
}
BENCHMARK(BM_FrameWithoutChanges);

void BM_GetInt(benchmark::State& state) {
    BenchDir dir;
    vp::PrefsStore store;
    if (!store.open(dir.str())) return state.SkipWithError("open failed");
    for (int i = 0; i < 200; ++i) store.setInt("Key" + std::to_string(i), i);
    // Commits the 200 keys first, so the timed reads run with no frame's writes outstanding.
    store.endFrame();
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("Key117"));
}
BENCHMARK(BM_GetInt);

void BM_SetIntInFrame(benchmark::State& state) {
    BenchDir dir;
    vp::PrefsStore store;
    if (!store.open(dir.str())) return state.SkipWithError("open failed");
    int value = 0;
    // endFrame is never called in the loop, so no commit cost gets into the figure.
    for (auto _ : state) store.setInt("Cash", ++value);  // memory only until the frame ends
}
BENCHMARK(BM_SetIntInFrame);

void BM_Open(benchmark::State& state) {
    BenchDir dir;
    {
        // The inner scope destroys the filling store before timing starts, so the timed opens
        // don't share the folder with it.
        vp::PrefsStore store;
        if (!store.open(dir.str())) return state.SkipWithError("open failed");
        for (int i = 0; i < state.range(0); ++i)
            store.setString("Key" + std::to_string(i), std::string(32, 'x'));
    }
    for (auto _ : state) {
        // The store is also destroyed within each iteration, so the time covers closing as well as
        // opening.
        vp::PrefsStore store;
        benchmark::DoNotOptimize(store.open(dir.str()));
    }
}
BENCHMARK(BM_Open)->Arg(200)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_SaveOneKey(benchmark::State& state) {
    BenchDir dir;
    vp::PrefsStore store;
    if (!store.open(dir.str())) return state.SkipWithError("open failed");
    int count = 0;
    for (auto _ : state) {
        // A new value each time gives save() a change to write; here the write is asked for
        // directly and not through endFrame().
        store.setInt("CrossPromoRefreshCount", ++count);
        benchmark::DoNotOptimize(store.save());
    }
}
BENCHMARK(BM_SaveOneKey)->Unit(benchmark::kMicrosecond);

}  // namespace
