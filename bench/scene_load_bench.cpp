// The story scene's cold load beside the bare parse of the same files, so the ratio is one run:
//
//   BM_StorySceneColdLoad      a fresh engine and nothing cached (no template, record or asset
//                              loaded yet), then loadNow of the story scene: every file read,
//                              parsed and built, every object activated.
//   BM_StoryFilesBareParse     nlohmann::json::parse of the same texts, already in memory.
//   BM_StoryFilesBareReadParse the same, each file read from disk first.
//
// The files are the ones the cold load reads, found by loading the scene once with a read
// listener. Run pinned, with interleaved repetitions (one line):
//   taskset -c 3 build/bench/vorthane_bench --benchmark_filter='Story(SceneColdLoad|Files)'
//     --benchmark_repetitions=20 --benchmark_enable_random_interleaving=true
//     --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/animation/animation_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"
#include "shell/level_selection.h"

namespace {

constexpr int kStoryScene = 5;

// A fresh engine with the frame systems a story level needs and nothing loaded.
bool coldStart() {
    vp::log::setOutputEnabled(false);
    vp::engine().reset();
    vp::resources().clear();
    vp::scenes().reset();
    vp::Physics::resetSettings();
    vp::installPhysics();
    vp::installAnimation();
    vorthane::LevelSelection::levelNumber = 0;
    return vp::scenes().init(VORTHANE_CONTENT_DIR);
}

void stop() {
    vp::engine().reset();
    vp::resources().clear();
    vp::scenes().reset();
    vp::log::setOutputEnabled(true);
}

int objectCount() {
    int objects = 0;
    vp::engine().walk([&](vp::SceneObject*) { return ++objects, true; });
    return objects;
}

// A file read the plain way: its size, then one read.
bool readWhole(const std::string& path, std::string& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    out.resize(size > 0 ? static_cast<size_t>(size) : 0);
    bool ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    std::fclose(f);
    return ok;
}

// The files a cold load of the story scene reads, and their texts.
struct StoryFiles {
    std::vector<std::string> paths;
    std::vector<std::string> texts;
    std::vector<bool> json;  // parsed by the load (text assets are only read)
    size_t bytes = 0;
    int objects = 0;
};

const StoryFiles& storyFiles() {
    static const StoryFiles files = [] {
        StoryFiles f;
        if (!coldStart()) return f;
        std::set<std::string> seen;
        vp::setFileReadListener([&](std::string_view path) {
            if (seen.insert(std::string(path)).second) f.paths.emplace_back(path);
        });
        bool loaded = vp::scenes().loadNow(kStoryScene);
        vp::setFileReadListener({});
        f.objects = loaded ? objectCount() : 0;
        stop();
        std::vector<std::string> present;
        for (const std::string& p : f.paths) {
            std::string text;
            if (!readWhole(p, text)) continue;  // a name looked up and not there
            present.push_back(p);
            f.bytes += text.size();
            f.texts.push_back(std::move(text));
            f.json.push_back(p.size() > 5 && p.compare(p.size() - 5, 5, ".json") == 0);
        }
        f.paths = std::move(present);
        if (!loaded) f.paths.clear();
        return f;
    }();
    return files;
}

void setCounters(benchmark::State& state, const StoryFiles& files) {
    state.counters["files"] = static_cast<double>(files.paths.size());
    state.counters["objects"] = files.objects;
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(files.bytes));
}

void BM_StorySceneColdLoad(benchmark::State& state) {
    const StoryFiles& files = storyFiles();
    if (files.paths.empty()) return state.SkipWithError("the story scene did not load");
    for (auto _ : state) {
        state.PauseTiming();
        bool started = coldStart();
        state.ResumeTiming();
        if (!started || !vp::scenes().loadNow(kStoryScene)) {
            state.SkipWithError("the story scene did not load");
            break;
        }
    }
    if (objectCount() != files.objects) state.SkipWithError("the story scene did not load whole");
    setCounters(state, files);
    stop();
}
BENCHMARK(BM_StorySceneColdLoad)->Unit(benchmark::kMillisecond);

void BM_StoryFilesBareParse(benchmark::State& state) {
    const StoryFiles& files = storyFiles();
    if (files.paths.empty()) return state.SkipWithError("the story scene did not load");
    for (auto _ : state) {
        for (size_t i = 0; i < files.texts.size(); ++i) {
            if (!files.json[i]) continue;
            nlohmann::json doc = nlohmann::json::parse(files.texts[i]);
            benchmark::DoNotOptimize(doc);
        }
    }
    setCounters(state, files);
}
BENCHMARK(BM_StoryFilesBareParse)->Unit(benchmark::kMillisecond);

void BM_StoryFilesBareReadParse(benchmark::State& state) {
    const StoryFiles& files = storyFiles();
    if (files.paths.empty()) return state.SkipWithError("the story scene did not load");
    std::string text;
    for (auto _ : state) {
        for (size_t i = 0; i < files.paths.size(); ++i) {
            if (!readWhole(files.paths[i], text)) return state.SkipWithError("a file went missing");
            if (!files.json[i]) continue;
            nlohmann::json doc = nlohmann::json::parse(text);
            benchmark::DoNotOptimize(doc);
        }
    }
    setCounters(state, files);
}
BENCHMARK(BM_StoryFilesBareReadParse)->Unit(benchmark::kMillisecond);

}  // namespace
