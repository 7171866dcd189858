/*
 * Opens content packs, which are zip archives with a manifest, and builds them from a source
 * folder. Both ways of opening, from a file or from bytes, end in check(), which compares the
 * archive with its manifest in both directions and returns a pack only when everything agrees.
 * buildContentPack() writes the same layout that check() expects, so the manifest's fields, the
 * entry names and the templates/NAME.json rule must change in both together. Failures come back as
 * null or false with the reason in the error argument.
 */
#include "platform/sdk/content_pack.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/os/sha256.h"

namespace vp::sdk {

namespace fs = std::filesystem;

namespace {
// The one entry that the manifest does not list, so check() exempts it by this name.
constexpr const char* kManifest = "manifest.json";

// Seeks to the end to learn the size, then reads it all in one go. An empty file succeeds with an
// empty string; one that yields fewer bytes than measured fails.
bool readWhole(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size < 0) return false;
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(out.data(), size);
    return static_cast<bool>(in) || in.gcount() == size;
}
}  // namespace

std::unique_ptr<ContentPack> ContentPack::open(const std::string& path, std::string& error) {
    std::unique_ptr<os::ZipArchive> zip = os::ZipArchive::open(path, error);
    if (!zip) return nullptr;
    return check(std::move(zip), path, error);
}

// The bytes are moved into the archive, so the caller's string is given up even when the pack is
// refused.
std::unique_ptr<ContentPack> ContentPack::fromBytes(std::string bytes, std::string& error) {
    std::unique_ptr<os::ZipArchive> zip = os::ZipArchive::fromBytes(std::move(bytes), error);
    if (!zip) return nullptr;
    return check(std::move(zip), "(memory)", error);
}

// Stops at the first mismatch. The pack object is filled along the way but gets its archive only
// at the end, so a half-checked one never leaves this function.
std::unique_ptr<ContentPack> ContentPack::check(std::unique_ptr<os::ZipArchive> zip, std::string origin,
                                                std::string& error) {
    std::string text;
    if (!zip->read(kManifest, text, error)) {
        error = "no manifest: " + error;
        return nullptr;
    }
    // The last argument turns exceptions off: broken JSON comes back as a discarded value, tested
    // next.
    nlohmann::json manifest = nlohmann::json::parse(text, nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object()) {
        error = "the manifest is not a JSON object";
        return nullptr;
    }
    const auto format = manifest.find("format");
    // The type is tested before the value is read, because get() throws on a string or an object.
    // Only the exact format number passes, so raising kContentPackFormat makes older packs
    // unreadable.
    if (format == manifest.end() || !format->is_number_integer() || format->get<int64_t>() != kContentPackFormat) {
        error = "the manifest's format is not " + std::to_string(kContentPackFormat);
        return nullptr;
    }
    auto pack = std::unique_ptr<ContentPack>(new ContentPack);
    const auto roots = manifest.find("roots");
    if (roots == manifest.end() || !roots->is_array()) {
        error = "the manifest names no roots";
        return nullptr;
    }
    for (const auto& r : *roots) {
        if (!r.is_string() || r.get<std::string>().empty()) {
            error = "a root of the manifest is not a name";
            return nullptr;
        }
        pack->roots_.push_back(r.get<std::string>());
    }
    const auto entries = manifest.find("entries");
    if (entries == manifest.end() || !entries->is_array()) {
        error = "the manifest lists no entries";
        return nullptr;
    }
    std::set<std::string> listed;
    for (const auto& e : *entries) {
        // find() on a JSON value that is not an object returns end(), so these lookups may come
        // before the is_object() test.
        const auto path = e.find("path");
        const auto size = e.find("size");
        const auto sha = e.find("sha256");
        if (!e.is_object() || path == e.end() || !path->is_string() || size == e.end() ||
            !size->is_number_unsigned() || sha == e.end() || !sha->is_string()) {
            error = "a manifest entry lacks its path, size or sha256";
            return nullptr;
        }
        const std::string name = path->get<std::string>();
        // insert() reports false for a name already present, so the set both catches duplicates
        // and serves the two checks after the loop.
        if (!listed.insert(name).second) {
            error = "the manifest lists " + name + " twice";
            return nullptr;
        }
        // Lives for one entry only, so checking holds one unpacked file at a time.
        std::string bytes;
        if (!zip->read(name, bytes, error)) return nullptr;
        // The cheap comparison goes first: a wrong length is reported without hashing the bytes.
        if (bytes.size() != size->get<uint64_t>()) {
            error = name + " is not the size the manifest gives";
            return nullptr;
        }
        // Compared as text, so the manifest must spell the digest in the same letter case as
        // sha256Hex().
        if (os::sha256Hex(bytes) != sha->get<std::string>()) {
            error = name + " does not match its checksum";
            return nullptr;
        }
    }
    // The other direction: the loop above proved that each listed file is present, this one that
    // nothing else is. An archive with an extra notes.txt is refused, for example.
    for (const os::ZipEntry& e : zip->entries())
        if (e.name != kManifest && !listed.count(e.name)) {
            error = e.name + " is not in the manifest";
            return nullptr;
        }
    // A root named "tree" needs "templates/tree.json" among the listed entries, which by now are
    // known to be present and intact.
    for (const std::string& root : pack->roots_)
        if (!listed.count("templates/" + root + ".json")) {
            error = "the root " + root + " has no template in the pack";
            return nullptr;
        }
    pack->zip_ = std::move(zip);
    pack->origin_ = std::move(origin);
    return pack;
}

// An exact, case-sensitive match against the manifest's roots.
bool ContentPack::holdsRoot(std::string_view name) const {
    return std::find(roots_.begin(), roots_.end(), name) != roots_.end();
}

bool ContentPack::read(std::string_view path, std::string& out, std::string& error) const {
    return zip_->read(path, out, error);
}

// Gathers every file in memory before writing, so a missing root or an unreadable file is reported
// before any output exists.
bool buildContentPack(const std::string& sourceDir, const std::string& outFile, std::string& error) {
    const fs::path source(sourceDir);
    std::string text;
    if (!readWhole(source / "pack.json", text)) {
        error = (source / "pack.json").string() + ": cannot be read";
        return false;
    }
    nlohmann::json described = nlohmann::json::parse(text, nullptr, false);
    if (described.is_discarded() || !described.is_object() || !described.contains("roots") ||
        !described["roots"].is_array()) {
        error = (source / "pack.json").string() + ": expected {\"roots\": [NAME, ...]}";
        return false;
    }
    std::vector<std::pair<std::string, std::string>> files;
    nlohmann::json entries = nlohmann::json::array();
    std::error_code ec;
    std::vector<fs::path> paths;
    // Only these two folders are packed, so pack.json itself stays out. A folder that does not
    // exist is skipped.
    for (const char* folder : {"templates", "resources"}) {
        if (!fs::is_directory(source / folder, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(source / folder, ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (ec) break;
            if (it->is_regular_file(ec)) paths.push_back(it->path());
        }
    }
    std::sort(paths.begin(), paths.end());  // the same pack from the same files, whatever the folder order
    for (const fs::path& p : paths) {
        // Relative to the source and with forward slashes on every platform, giving names such as
        // "templates/tree.json" that the root checks compare as text.
        std::string name = fs::relative(p, source, ec).generic_string();
        std::string bytes;
        if (ec || !readWhole(p, bytes)) {
            error = p.string() + ": cannot be read";
            return false;
        }
        // Must come before the next line, which moves name and bytes away.
        entries.push_back({{"path", name}, {"size", bytes.size()}, {"sha256", os::sha256Hex(bytes)}});
        files.emplace_back(std::move(name), std::move(bytes));
    }
    for (const auto& root : described["roots"]) {
        // The string test has to come first, since get() throws on a root of another type; such a
        // root is reported as missing.
        const bool present = root.is_string() && std::any_of(files.begin(), files.end(), [&](const auto& f) {
                                 return f.first == "templates/" + root.get<std::string>() + ".json";
                             });
        if (!present) {
            error = "root " + root.dump() + " has no templates/NAME.json in " + sourceDir;
            return false;
        }
    }
    nlohmann::json manifest = {{"format", kContentPackFormat}, {"roots", described["roots"]}, {"entries", entries}};
    // Added after the entries are complete, so the manifest does not list itself, which would need
    // its own checksum inside it.
    files.emplace_back(kManifest, manifest.dump(2));
    // Written beside the target and moved into place: a failed build never leaves half a pack.
    const std::string temporary = outFile + ".tmp";
    if (!os::writeZip(temporary, files, error)) return false;
    fs::rename(temporary, outFile, ec);
    if (ec) {
        error = "cannot move the pack into place: " + ec.message();
        return false;
    }
    return true;
}

}  // namespace vp::sdk
