// An archive from the fuzzer, taken as the game takes a downloaded content pack and a
// cross-promotion package: opened with every entry checked, read as a content pack against its
// manifest, and unpacked pictures-only into a folder of its own. Whatever the bytes, it must end
// refused or unpacked inside that folder — never a crash, a file outside it, or a link.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "platform/os/unpack.h"
#include "platform/os/zip_archive.h"
#include "platform/sdk/content_pack.h"

namespace {
namespace fs = std::filesystem;
fs::path root;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vpfuzz::startQuietly();
    root = fs::path(vpfuzz::scratchDir()) / "archive";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    // As a content pack: refused whole or opened with every entry matching its manifest.
    if (auto pack = vp::sdk::ContentPack::fromBytes(bytes, error)) {
        for (const std::string& r : pack->roots()) {
            std::string text;
            if (!pack->read("templates/" + r + ".json", text, error)) __builtin_trap();  // checked on open
        }
    }
    // As a cross-promotion package, unpacked into a folder of its own.
    vp::os::ZipLimits limits;
    limits.maxTotalBytes = 8u << 20;  // the fuzzer's memory, not the game's limit
    auto zip = vp::os::ZipArchive::fromBytes(bytes, error, limits);
    if (!zip) return 0;
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root, ec);
    const fs::path folder = root / "CP Plugin";
    vp::os::UnpackRules rules;
    rules.imagesOnly = true;
    if (vp::os::unpackInto(*zip, folder.string(), rules, error)) {
        // Everything written is a plain file or folder inside the target.
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (it->is_symlink(ec)) __builtin_trap();
            const std::string p = it->path().string();
            if (p.rfind(folder.string(), 0) != 0) __builtin_trap();
        }
    }
    return 0;
}
