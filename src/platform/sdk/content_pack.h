// ContentPack: the additional content pack, a zip archive with a manifest (format version, the
// root objects it holds, each entry's size and SHA-256). A pack is opened only when every entry
// matches its manifest, so a damaged or partial pack is never half-used.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/zip_archive.h"

namespace vp::sdk {

// The manifest format this build reads and writes.
inline constexpr int kContentPackFormat = 1;

class ContentPack {
public:
    // Opens and checks the pack at `path`; nullptr with `error` when anything does not match.
    static std::unique_ptr<ContentPack> open(const std::string& path, std::string& error);
    // The same for a pack held in memory.
    static std::unique_ptr<ContentPack> fromBytes(std::string bytes, std::string& error);

    // The root objects the pack holds (their templates are templates/NAME.json).
    const std::vector<std::string>& roots() const { return roots_; }
    bool holdsRoot(std::string_view name) const;
    // A file of the pack by its path ("templates/Korvex.json"); false with `error` when missing.
    bool read(std::string_view path, std::string& out, std::string& error) const;
    // Where the pack came from, for error messages.
    const std::string& origin() const { return origin_; }

private:
    static std::unique_ptr<ContentPack> check(std::unique_ptr<os::ZipArchive> zip, std::string origin,
                                              std::string& error);
    std::unique_ptr<os::ZipArchive> zip_;
    std::vector<std::string> roots_;
    std::string origin_;
};

// Packs the folder `sourceDir` (pack.json naming the roots, templates/, resources/) into a pack
// at `outFile`; false with `error` (a root without its template, an unreadable file ...).
bool buildContentPack(const std::string& sourceDir, const std::string& outFile, std::string& error);

}  // namespace vp::sdk
