// ZipArchive: a zip file read through libzip, every entry checked before anything is read: no
// path that leaves the archive's folder, no links, no duplicate names, bounded counts and sizes.
// writeZip makes one (the content pack at build time).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vp::os {

// What an archive may hold at the most.
struct ZipLimits {
    size_t maxEntries = 1000;
    uint64_t maxTotalBytes = 64ull << 20;  // unpacked
};

// One file of an archive (folders are left out).
struct ZipEntry {
    std::string name;  // a relative path with '/' between parts
    uint64_t size = 0; // unpacked
};

class ZipArchive {
public:
    // Opens the archive at `path` (or held in `bytes`); nullptr with `error` saying why when it
    // is unreadable or any entry breaks the rules.
    static std::unique_ptr<ZipArchive> open(const std::string& path, std::string& error, ZipLimits limits = {});
    static std::unique_ptr<ZipArchive> fromBytes(std::string bytes, std::string& error, ZipLimits limits = {});
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The files, in archive order.
    const std::vector<ZipEntry>& entries() const { return entries_; }
    // Whether a file of that name is in the archive.
    bool contains(std::string_view name) const;
    // Reads a whole file; false with `error` when it is missing, damaged or not the size the
    // archive says.
    bool read(std::string_view name, std::string& out, std::string& error) const;

private:
    struct Impl;
    explicit ZipArchive(std::unique_ptr<Impl> impl);
    static std::unique_ptr<ZipArchive> check(std::unique_ptr<Impl> impl, std::string& error, ZipLimits limits);
    std::unique_ptr<Impl> impl_;
    std::vector<ZipEntry> entries_;
    std::vector<uint64_t> indices_;  // each entry's index in the archive
};

// Whether `name` is a safe relative path for an archive entry: not empty, no '\', no leading '/',
// no drive letter, no "." or ".." part, no empty part.
bool safeEntryName(std::string_view name);

// Writes `files` (name, contents) as a new zip at `path`, replacing it; false with `error`.
bool writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files,
              std::string& error);

}  // namespace vp::os
