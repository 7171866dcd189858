// Start to first frame: a bare SDL2 + GL window (window_start_bare) and the game's own start
// through its window (window_start_game beside the game's executable, linked and loading the
// window module as the game does; scene 0 on fresh data), each launched in turn, one of
// each an iteration, timed from just before the launch to the first presented frame. Reports
// both medians and their ratio (wall time, and the CPU time of all the probe's threads, the
// steadier figure on a busy machine); the iteration time is the game's wall time. Needs a display:
//   xvfb-run -a -s "-screen 0 1280x720x24" vorthane_bench --benchmark_filter=WindowStart
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "window_start/start_clock.h"

extern char** environ;

namespace {

// One probe's start: wall milliseconds to its first frame (as it printed them) and the CPU
// milliseconds it used on all its threads (steadier on a busy machine).
struct Start {
    double wallMs = 0, cpuMs = 0;
};

// Runs `args` (a probe whose first argument is filled with the launch time); nullopt when it
// could not start or failed.
std::optional<Start> launch(std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&files, out[0]);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    args.insert(args.begin() + 1, std::to_string(bench::monotonicNanoseconds()));
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(out[0]);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return std::nullopt;
    auto ms = [](timeval t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return Start{std::strtod(text.c_str(), nullptr), ms(usage.ru_utime) + ms(usage.ru_stime)};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_WindowStartToFirstFrame(benchmark::State& state) {
    const std::string dir = VORTHANE_BENCH_DIR;
    const std::string data = (std::filesystem::temp_directory_path() / ("vorthane-start-" + std::to_string(getpid()))).string();
    std::vector<double> bare, game, bareCpu, gameCpu;
    for (auto _ : state) {
        auto b = launch({dir + "/window_start_bare"});
        auto g = launch({VORTHANE_GAME_PROBE, "--data-dir", data, "--fresh-data"});
        if (!b || !g) {
            state.SkipWithError("a start-up probe failed (no display?)");
            break;
        }
        bare.push_back(b->wallMs);
        game.push_back(g->wallMs);
        bareCpu.push_back(b->cpuMs);
        gameCpu.push_back(g->cpuMs);
        state.SetIterationTime(g->wallMs / 1000.0);
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    if (bare.empty()) return;
    state.counters["bare_ms"] = median(bare);
    state.counters["game_ms"] = median(game);
    state.counters["ratio"] = median(game) / median(bare);
    state.counters["bare_cpu_ms"] = median(bareCpu);
    state.counters["game_cpu_ms"] = median(gameCpu);
    state.counters["cpu_ratio"] = median(gameCpu) / median(bareCpu);
}
BENCHMARK(BM_WindowStartToFirstFrame)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
