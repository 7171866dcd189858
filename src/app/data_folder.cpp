#include "app/data_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/engine/log.h"

namespace vp {

namespace fs = std::filesystem;

namespace {

// Every file the game writes into its data folder, by exact name. A subsystem that writes a new
// kind of file there adds it here (or its pattern below), so --fresh-data still knows the folder.
constexpr std::string_view kStateFiles[] = {
    "prefs.db", "prefs.db-wal", "prefs.db-shm", "prefs.db-journal",  // the store (prefs.cpp)
    "analytics.jsonl", "analytics.jsonl.1",                          // analytics_sink.cpp
    "analytics_outbox.jsonl", "analytics_outbox.jsonl.part",
    "review.jsonl",                                                  // store_review.cpp
    "remote_config.json", "remote_config.json.part",                 // remote_config.cpp
    "notifications.json", "notifications.json.part",                 // notifications.cpp
    "crash_report.txt", "crash_report.sent.txt",                     // crash_handler.cpp, crash_reports.cpp
};
constexpr std::string_view kStore = "prefs.db";
// Delivered content packs (asset_delivery.cpp): NAME.pack and NAME.pack.part in this folder.
constexpr std::string_view kPacks = "packs";
// Saved battles (battle_runner.cpp): NAME.json and NAME.json.new in this folder.
constexpr std::string_view kReplays = "replays";
// The cross-promotion package (cp_plugin_initializer.cpp): the unpacked folder, and the fresh,
// previous and downloading copies an interrupted refresh may leave beside it.
constexpr std::string_view kCrossPromo = "CP Plugin";
constexpr std::string_view kCrossPromoLeftovers[] = {"CP Plugin.unpacking", "CP Plugin.previous"};
constexpr std::string_view kCrossPromoDownload = "CP Plugin.download";
constexpr std::string_view kSettings = "settings.json";
// The store's identity in its file header: the SQLite magic, and our application id at byte 68.
constexpr char kSqliteMagic[] = "SQLite format 3";
constexpr unsigned char kStoreApplicationId[] = {0x56, 0x50, 0x52, 0x46};

// Takes exactly `n` digits off the front of `s`.
bool takeDigits(std::string_view& s, size_t n) {
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    s.remove_prefix(n);
    return true;
}

bool takeText(std::string_view& s, std::string_view text) {
    if (s.substr(0, text.size()) != text) return false;
    s.remove_prefix(text.size());
    return true;
}

// "prefs.db.corrupt-YYYYMMDD-HHMMSS", then "-N" when that was taken, then a companion suffix.
bool isSetAsideStore(std::string_view s) {
    if (!takeText(s, "prefs.db.corrupt-") || !takeDigits(s, 8) || !takeText(s, "-") || !takeDigits(s, 6))
        return false;
    if (s.size() > 1 && s[0] == '-' && std::isdigit(static_cast<unsigned char>(s[1]))) {
        s.remove_prefix(1);
        while (!s.empty() && std::isdigit(static_cast<unsigned char>(s[0]))) s.remove_prefix(1);
    }
    return s.empty() || s == "-wal" || s == "-shm" || s == "-journal";
}

// "Screenshot_YYYYMMDD_HHMMSS.png" (screenshot_capture.cpp).
bool isScreenshot(std::string_view s) {
    return takeText(s, "Screenshot_") && takeDigits(s, 8) && takeText(s, "_") && takeDigits(s, 6) && s == ".png";
}

// "NAME.pack" or "NAME.pack.part", NAME of letters, digits, '_' and '-'.
bool isPackFile(std::string_view s) {
    if (!s.empty() && s.size() > 5 && s.substr(s.size() - 5) == ".part") s.remove_suffix(5);
    if (s.size() <= 5 || s.substr(s.size() - 5) != ".pack") return false;
    s.remove_suffix(5);
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

// "NAME.json" or "NAME.json.new", NAME of letters, digits, '_' and '-'.
bool isReplayFile(std::string_view s) {
    if (s.size() > 4 && s.substr(s.size() - 4) == ".new") s.remove_suffix(4);
    if (s.size() <= 5 || s.substr(s.size() - 5) != ".json") return false;
    s.remove_suffix(5);
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

std::string errnoText() { return std::strerror(errno); }

// The folder opened without following a link, or -1 with errno set.
int openFolder(const std::string& dir) { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

struct Listed {
    std::string name;
    bool regular = false;  // a plain file (a link is not)
    bool folder = false;
};

// The entries of the open folder `fd`, links not followed; false with `error`.
bool list(int fd, std::vector<Listed>& out, std::string& error) {
    const int copy = ::dup(fd);
    DIR* d = copy < 0 ? nullptr : ::fdopendir(copy);
    if (!d) {
        error = errnoText();
        if (copy >= 0) ::close(copy);
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) break;
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
        out.push_back({name, S_ISREG(st.st_mode), S_ISDIR(st.st_mode)});
    }
    const bool ok = errno == 0;
    if (!ok) error = errnoText();
    ::closedir(d);
    return ok;
}

// Whether the entry is the packs or the replays folder holding nothing but the files the game
// writes there (plain files, no links).
bool oursFilesFolder(int fd, const Listed& e, std::vector<Listed>* packs = nullptr) {
    if (!e.folder || (e.name != kPacks && e.name != kReplays)) return false;
    auto ourFile = e.name == kPacks ? isPackFile : isReplayFile;
    const int sub = ::openat(fd, e.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) return false;
    std::vector<Listed> inside;
    std::string error;
    bool ours = list(sub, inside, error);
    for (const Listed& f : inside) ours = ours && f.regular && ourFile(f.name);
    ::close(sub);
    if (ours && packs) *packs = std::move(inside);
    return ours;
}

// Whether the entry is a cross-promotion folder holding only plain files and folders (no links).
bool oursCrossPromoFolder(const std::string& dir, const Listed& e) {
    const bool named = e.name == kCrossPromo || std::find(std::begin(kCrossPromoLeftovers), std::end(kCrossPromoLeftovers),
                                                          e.name) != std::end(kCrossPromoLeftovers);
    if (!e.folder || !named) return false;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(fs::path(dir) / e.name, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::file_status st = it->symlink_status(ec);
        if (ec || (st.type() != fs::file_type::regular && st.type() != fs::file_type::directory)) return false;
    }
    return !ec;
}

// Reads up to `n` bytes from the start of the plain file `name` in `fd`.
std::string head(int fd, std::string_view name, size_t n) {
    const int file = ::openat(fd, std::string(name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0) return {};
    std::string bytes(n, '\0');
    const ssize_t got = ::pread(file, bytes.data(), n, 0);
    ::close(file);
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
}

bool marked(int fd, const std::vector<Listed>& entries) {
    for (const Listed& e : entries)
        if (e.name == kDataFolderMarker)
            return e.regular && head(fd, kDataFolderMarker, 64) == kDataFolderMarkerText;
    return false;
}

// A folder from before the marker, safe to call ours: empty, or our store (by its header) with
// nothing but plain files under names the game writes.
bool adoptable(int fd, const std::vector<Listed>& entries) {
    bool store = false;
    for (const Listed& e : entries) {
        if (oursFilesFolder(fd, e) || (e.folder && e.name == kCrossPromo)) continue;
        if (!e.regular || dataEntryKind(e.name) == DataEntry::Foreign) return false;
        if (e.name != kStore) continue;
        const std::string bytes = head(fd, kStore, 72);
        store = bytes.size() == 72 && bytes.compare(0, sizeof kSqliteMagic, kSqliteMagic, sizeof kSqliteMagic) == 0 &&
                std::memcmp(bytes.data() + 68, kStoreApplicationId, sizeof kStoreApplicationId) == 0;
    }
    return entries.empty() || store;
}

bool writeMarker(int fd, std::string& error) {
    const int file = ::openat(fd, std::string(kDataFolderMarker).c_str(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file < 0) {
        error = errnoText();
        return false;
    }
    const ssize_t wrote = ::write(file, kDataFolderMarkerText.data(), kDataFolderMarkerText.size());
    const bool ok = wrote == static_cast<ssize_t>(kDataFolderMarkerText.size());
    if (!ok) error = wrote < 0 ? errnoText() : "short write";
    ::close(file);
    return ok;
}

}  // namespace

DataEntry dataEntryKind(std::string_view name) {
    for (std::string_view file : kStateFiles)
        if (name == file) return DataEntry::State;
    if (isSetAsideStore(name) || name == kCrossPromoDownload) return DataEntry::State;
    if (name == kSettings || name == kDataFolderMarker || isScreenshot(name)) return DataEntry::Kept;
    return DataEntry::Foreign;
}

bool prepareDataFolder(const std::string& dir) {
    std::error_code ec;
    const bool existed = fs::exists(dir, ec);
    if (!existed) {
        fs::create_directories(dir, ec);
        if (ec) {
            log::error("cannot create the data folder " + dir + ": " + ec.message());
            return false;
        }
    }
    // A link to the folder is the player's choice and is used; only --fresh-data refuses one.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        log::error("cannot open the data folder " + dir + ": " + errnoText());
        return false;
    }
    std::vector<Listed> entries;
    std::string error;
    if (!list(fd, entries, error)) {
        log::error("cannot read the data folder " + dir + ": " + error);
    } else if (!marked(fd, entries)) {
        if (!existed || adoptable(fd, entries)) {
            if (!writeMarker(fd, error))
                log::error("cannot mark the data folder " + dir + " as the game's: " + error);
            else if (existed)
                log::info("the data folder " + dir + " had no marker but holds nothing foreign; marked it as the game's");
        } else {
            log::info("the data folder " + dir + " holds files the game did not write; --fresh-data will not empty it");
        }
    }
    ::close(fd);
    return true;
}

bool emptyDataFolder(const std::string& given, std::string& error) {
    // "link/" would resolve the link before it is looked at: the trailing slashes go first.
    std::string dir = given;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(dir, ec);
    if (st.type() == fs::file_type::not_found) return true;
    if (st.type() == fs::file_type::symlink) {
        error = "refusing to empty " + dir + ": it is a link; give the folder itself";
        return false;
    }
    const int fd = openFolder(dir);
    if (fd < 0) {
        error = errno == ENOTDIR || errno == ELOOP ? "the data folder " + dir + " is not a folder"
                                                   : "cannot open the data folder " + dir + ": " + errnoText();
        return false;
    }
    std::vector<Listed> entries;
    std::string why;
    bool ok = list(fd, entries, why);
    if (!ok) error = "cannot read the data folder " + dir + ": " + why;

    if (ok && !marked(fd, entries)) {
        ok = adoptable(fd, entries);
        if (!ok)
            error = "refusing to empty " + dir + ": it has no " + std::string(kDataFolderMarker) +
                    " marker, so the game did not make it";
        else if (!entries.empty() && !writeMarker(fd, why))
            log::error("cannot mark the data folder " + dir + " as the game's: " + why);
    }
    for (size_t i = 0; ok && i < entries.size(); ++i) {
        const Listed& e = entries[i];
        if (oursFilesFolder(fd, e) || oursCrossPromoFolder(dir, e)) continue;
        if (dataEntryKind(e.name) == DataEntry::Foreign || e.folder) {
            error = "refusing to empty " + dir + ": it holds \"" + log::escaped(e.name) + "\", which the game does not write";
            ok = false;
        }
    }
    for (size_t i = 0; ok && i < entries.size(); ++i) {
        const Listed& e = entries[i];
        std::vector<Listed> packs;
        if (oursFilesFolder(fd, e, &packs)) {
            const int sub = ::openat(fd, e.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            for (const Listed& f : packs)
                if (sub >= 0 && ::unlinkat(sub, f.name.c_str(), 0) != 0 && errno != ENOENT) ok = false;
            if (sub >= 0) ::close(sub);
            if (!ok || (::unlinkat(fd, e.name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)) {
                error = "cannot delete " + (fs::path(dir) / e.name).string() + ": " + errnoText();
                ok = false;
            }
            continue;
        }
        if (oursCrossPromoFolder(dir, e)) {
            // remove_all takes links away themselves, never what they point to (none were found).
            std::error_code rm;
            fs::remove_all(fs::path(dir) / e.name, rm);
            if (rm) {
                error = "cannot delete " + (fs::path(dir) / e.name).string() + ": " + rm.message();
                ok = false;
            }
            continue;
        }
        if (dataEntryKind(e.name) != DataEntry::State) continue;
        // unlinkat removes a link itself, never what it points to.
        if (::unlinkat(fd, e.name.c_str(), 0) != 0 && errno != ENOENT) {
            error = "cannot delete " + (fs::path(dir) / e.name).string() + ": " + errnoText();
            ok = false;
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace vp
