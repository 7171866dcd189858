// Main-thread costs of the services: logging analytics events (the files are written by the
// writer thread; the batch of 10 000 ends with a flush outside the timing), and a remote fetch
// from a local server (the call, then each frame's poll until the answer is in; the wait for the
// network is not the main thread's and is left out).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "local_http_server.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/sdk/analytics_sink.h"
#include "platform/sdk/remote_config.h"
#include "platform/sdk/services.h"

namespace {

namespace fs = std::filesystem;

// The process id in the name keeps two runs at the same time out of each other's files, and wiping
// the folder first drops what an earlier run with the same id left. The caller removes it at the
// end.
fs::path benchDir(const char* name) {
    fs::path dir = fs::temp_directory_path() / (std::string(name) + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void BM_AnalyticsLogEvent10k(benchmark::State& state) {
    vp::log::setOutputEnabled(false);
    const fs::path dir = benchDir("vp_analytics_bench_");
    vp::sdk::resetAll();
    vp::sdk::setDataDir(dir.string());
    auto& sink = vp::sdk::analytics();
    sink.setCollectionEnabled(true);
    const std::string names[] = {"StartLevel3", "CompleteLevel3", "BeatEmUp_Start4", "ArcadeMode_lvl2_Start"};
    for (auto _ : state) {
        // The mask cycles through the four names (i = 5 picks names[1]) and fits only while their
        // number is a power of two.
        for (int i = 0; i < 10000; ++i) sink.logEvent(names[i & 3]);
        state.PauseTiming();
        sink.flush();
        // Each batch starts with no output from the one before; removing a file that isn't there
        // is not an error.
        fs::remove(dir / vp::sdk::AnalyticsSink::kFileName);
        fs::remove(dir / (std::string(vp::sdk::AnalyticsSink::kFileName) + ".1"));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    vp::sdk::resetAll();
    vp::sdk::setDataDir("");
    fs::remove_all(dir);
}
BENCHMARK(BM_AnalyticsLogEvent10k)->Unit(benchmark::kMicrosecond);

void BM_RemoteFetchMainThread(benchmark::State& state) {
    vp::log::setOutputEnabled(false);
    const fs::path dir = benchDir("vp_remote_bench_");
    testing_support::LocalHttpServer server;
    server.server().Get("/config", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"SecretModeBoundary": 2.9, "ArcadeModeBoundary": 3, "VorthanePrisonRateUs": 1})",
                        "application/json");
    });
    const std::string base = server.start();
    // The server has to be started first, since its address goes into this file. The temporary
    // stream closes at the end of the statement, so the text is on disk before load reads it.
    std::ofstream(dir / "settings.json") << nlohmann::json{{"services", {{"remoteConfigUrl", base + "/config"}}}}.dump();
    vp::settings::load((dir / "settings.json").string());
    vp::sdk::resetAll();
    vp::sdk::setDataDir(dir.string());
    vp::wallClock().setFromIso("2026-03-15T10:00:00Z");
    auto& remote = vp::sdk::remoteConfig();
    remote.setDefaults({{"SecretModeBoundary", 5}, {"ArcadeModeBoundary", 3}, {"VorthanePrisonRateUs", 1}});
    double mainThread = 0;
    for (auto _ : state) {
        vp::wallClock().advance(120);  // past the cache expiry
        bool done = false;
        auto t0 = std::chrono::steady_clock::now();
        // The callback holds `done` by reference, so the iteration must not end before it has run;
        // the loop below sees to that. Activation happens inside it and so counts as main-thread
        // time.
        remote.fetch(60, [&](vp::sdk::TaskOutcome) {
            vp::sdk::remoteConfig().fetchAndActivate();
            done = true;
        });
        mainThread += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        while (!done) {
            t0 = std::chrono::steady_clock::now();
            vp::engine().frame(1.0 / 60);
            mainThread += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            // The sleep falls between two clock readings and is not counted: a 30 us call and two
            // 10 us frames with one sleep between them report 50 us.
            if (!done) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        state.SetIterationTime(mainThread);
        mainThread = 0;
    }
    // Services, settings and clock are shared by the whole process, so they are put back for the
    // benchmarks that run after this one.
    vp::sdk::resetAll();
    vp::sdk::setDataDir("");
    vp::settings::resetToDefaults();
    vp::wallClock().useSystemClock();
    fs::remove_all(dir);
}
BENCHMARK(BM_RemoteFetchMainThread)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
