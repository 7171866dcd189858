// How much faster than real time the game plays its driver scenarios headless at 60 Hz frames:
// each run starts the game's executable on one scenario script (with the seed, clock and fresh
// data folder the tests use) and asks it, at the end, how much real game-clock time passed. The
// counter "x_real_time" is that time over the wall time of the whole run, start-up included.
// VORTHANE_BINARY in the environment names another build of the game to play them with.
#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs `script` through the game; returns the game's real-time clock at the end (0 on failure).
double playScenario(const fs::path& script, const fs::path& dataDir) {
    std::ifstream in(script);
    std::stringstream text;
    text << in.rdbuf() << "\ntime real\n";
    fs::path full = dataDir / "script.vps";
    fs::create_directories(dataDir);
    std::ofstream(full) << text.str();
    const char* binary = std::getenv("VORTHANE_BINARY");  // another build of the game, to compare
    std::string cmd = std::string(binary && *binary ? binary : VORTHANE_BINARY) + " --headless --seed 7 --clock 2026-03-15T10:00:00Z --data-dir " +
                      (dataDir / "data").string() + " --fresh-data --script " + full.string() + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return 0;
    char line[4096];
    std::string last, beforeLast;
    while (fgets(line, sizeof line, p)) {
        beforeLast = last;
        last = line;
    }
    int status = pclose(p);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 0;
    // The last line is the summary; the one before answers "time real".
    if (beforeLast.rfind("ok ", 0) != 0) return 0;
    return std::stod(beforeLast.substr(3));
}

void BM_Scenario(benchmark::State& state, const fs::path& script) {
    fs::path dataDir = fs::temp_directory_path() / ("vorthane-bench-" + script.stem().string());
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        double played = playScenario(script, dataDir);
        auto t1 = std::chrono::steady_clock::now();
        if (played <= 0) {
            state.SkipWithError("the scenario failed or did not say its time");
            break;
        }
        gameSeconds += played;
        wallSeconds += std::chrono::duration<double>(t1 - t0).count();
    }
    fs::remove_all(dataDir);
    state.counters["game_s"] = gameSeconds / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["x_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0;
}

// One benchmark per scenario script, registered before main runs.
const bool registered = [] {
    std::error_code ec;
    std::vector<fs::path> scripts;
    for (const auto& entry : fs::directory_iterator(VORTHANE_SCENARIO_DIR, ec))
        if (entry.path().extension() == ".vps") scripts.push_back(entry.path());
    std::sort(scripts.begin(), scripts.end());
    for (const fs::path& path : scripts)
        benchmark::RegisterBenchmark(("BM_Scenario/" + path.stem().string()).c_str(),
                                     [path](benchmark::State& s) { BM_Scenario(s, path); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    return true;
}();

}  // namespace
