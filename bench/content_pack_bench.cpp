// The additional content pack and the cross-promotion package: building the pack, opening and
// checking it, a mode root built from the delivered pack beside the same root from a plain
// folder (the archive's overhead), and unpacking a package of pictures.
//
//   build/bench/vorthane_bench --benchmark_filter='Pack|Root|Unpack'
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/os/unpack.h"
#include "platform/os/zip_archive.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/sdk/content_pack.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPackSource = fs::path(VORTHANE_CONTENT_DIR) / "packs" / "assets";

fs::path scratch(const char* what) {
    fs::path p = fs::temp_directory_path() / ("vp_pack_bench_" + std::to_string(getpid()) + "_" + what);
    fs::remove_all(p);
    return p;
}

// Parses and builds a root's text as the game does, then throws the tree away.
void buildRoot(const std::string& text, const std::string& file) {
    nlohmann::json doc;
    vp::SceneError error;
    vp::SceneObject* root = nullptr;
    if (vp::parseSceneJson(text, file, doc, error)) root = vp::buildObjectTree(doc, file, error);
    if (!root) throw std::runtime_error(error.text());
    vp::engine().discardDetached(root);
}

void BM_BuildContentPack(benchmark::State& state) {
    vp::log::setOutputEnabled(false);
    const fs::path out = scratch("build.pack");
    std::string error;
    for (auto _ : state)
        if (!vp::sdk::buildContentPack(kPackSource.string(), out.string(), error)) state.SkipWithError(error.c_str());
    fs::remove(out);
}
BENCHMARK(BM_BuildContentPack)->Unit(benchmark::kMicrosecond);

void BM_OpenContentPack(benchmark::State& state) {
    vp::log::setOutputEnabled(false);
    const fs::path out = scratch("open.pack");
    std::string error;
    vp::sdk::buildContentPack(kPackSource.string(), out.string(), error);
    for (auto _ : state) benchmark::DoNotOptimize(vp::sdk::ContentPack::open(out.string(), error));
    fs::remove(out);
}
BENCHMARK(BM_OpenContentPack)->Unit(benchmark::kMicrosecond);

// The secret mode's root: read from the opened pack (arg 1) or from the plain folder (arg 0).
void BM_RootFromPackOrFolder(benchmark::State& state) {
    vp::log::setOutputEnabled(false);
    vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
    const fs::path out = scratch("root.pack");
    std::string error;
    vp::sdk::buildContentPack(kPackSource.string(), out.string(), error);
    auto pack = vp::sdk::ContentPack::open(out.string(), error);
    const fs::path plain = kPackSource / "templates" / "BeatEmUpAll.json";
    for (auto _ : state) {
        std::string text;
        if (state.range(0)) pack->read("templates/BeatEmUpAll.json", text, error);
        else vp::readTextFile(plain.string(), text);
        buildRoot(text, "BeatEmUpAll.json");
    }
    fs::remove(out);
}
BENCHMARK(BM_RootFromPackOrFolder)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A cross-promotion package of 24 pictures of 32 KB each, unpacked into a folder of its own.
void BM_UnpackCrossPromotion(benchmark::State& state) {
    vp::log::setOutputEnabled(false);
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 24; ++i) {
        std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(32 << 10, static_cast<char>(i));
        files.emplace_back("com.game" + std::to_string(i) + ".png", std::move(picture));
    }
    const fs::path zipFile = scratch("cp.zip");
    std::string error;
    vp::os::writeZip(zipFile.string(), files, error);
    auto zip = vp::os::ZipArchive::open(zipFile.string(), error);
    const fs::path folder = scratch("CP Plugin");
    vp::os::UnpackRules rules;
    rules.imagesOnly = true;
    for (auto _ : state)
        if (!vp::os::unpackInto(*zip, folder.string(), rules, error)) state.SkipWithError(error.c_str());
    fs::remove_all(folder);
    fs::remove(zipFile);
}
BENCHMARK(BM_UnpackCrossPromotion)->Unit(benchmark::kMicrosecond);

}  // namespace
