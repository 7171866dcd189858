#include "platform/prefs/prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <limits>
#include <system_error>

#include "platform/engine/log.h"

namespace vp {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.db";
// Marks a database as ours ("VPRF"); a file with any other id is foreign.
constexpr int kApplicationId = 0x56505246;
constexpr int kSchemaVersion = 1;
// Compared word for word with what the file says it holds: anything else is not ours.
constexpr const char* kSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";
// How long a write waits for a lock held elsewhere (another tool on the file) before the
// frame gives up and retries next frame. Short: it comes out of a frame's budget.
constexpr int kBusyTimeoutMs = 20;
// Checkpoint the WAL every ~1 MB so it stays small and each checkpoint stays cheap.
constexpr int kAutoCheckpointPages = 256;

// Journal and sync modes. Every frame that changed a key ends in one commit, and the game
// writes a key every frame (a running countdown), so a commit's cost is paid 60 times a second.
// WAL with synchronous=NORMAL appends the frame to the -wal file with no fsync: a killed
// process keeps every committed frame (the OS has the pages), and a power cut can only lose
// the last few frames, never tear one or corrupt the file. FULL adds an fsync per commit.
// Measured by bench/prefs_bench.cpp on the dev box (ext4): one key per frame ~35 us with
// NORMAL against ~170 us with FULL, twenty keys ~50 us against ~190 us; the difference is
// the fsync alone, which phone flash makes slower still and which stalls the frame thread.
// So NORMAL is the default; save(), the game's one explicit flush, also checkpoints with
// fsyncs, which makes what it wrote survive a power cut too.
const char* syncPragma(PrefsSync sync) {
    return sync == PrefsSync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
}

bool isCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::string errorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

// Runs a prepared statement to completion and rewinds it for reuse.
int stepOnce(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
}

bool sameValue(const std::variant<std::int64_t, float, std::string>& a,
               const std::variant<std::int64_t, float, std::string>& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof fb) == 0;  // keeps -0 apart from 0, NaN equal to itself
    }
    return a == b;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// A file path as an SQLite URI path: the characters a URI gives meaning to are escaped.
std::string uriPath(const std::string& path) {
    std::string out;
    for (const char c : path) {
        if (c == '%') out += "%25";
        else if (c == '?') out += "%3f";
        else if (c == '#') out += "%23";
        else out += c;
    }
    return out;
}

// Why the store cannot write, in words for the player, from the technical reason.
std::string playerReason(const std::string& reason) {
    if (reason.find("full") != std::string::npos || reason.find("No space") != std::string::npos)
        return "the disk is full";
    return "the game's data folder cannot be written";
}

}  // namespace

PrefsStore::PrefsStore() = default;

PrefsStore::~PrefsStore() { close(); }

bool PrefsStore::open(const std::string& dataDir, PrefsSync sync) {
    close();
    sync_ = sync;
    dataDir_ = dataDir;
    lastTry_ = std::chrono::steady_clock::now();

    std::string reason;
    if (attach(reason) == OpenResult::Ok) {
        access_ = PrefsAccess::Writable;
        log::info("prefs: opened '" + path_ + "' with " + std::to_string(values_.size()) + " keys");
        return true;
    }
    // Cannot write: show what the file holds, if it can be read at all.
    values_.clear();
    std::string readReason;
    access_ = readWithoutWriting(readReason) ? PrefsAccess::ReadOnly : PrefsAccess::MemoryOnly;
    unsaved_ = playerReason(reason);
    log::error("prefs: cannot write '" + (fs::path(dataDir_) / kFileName).string() + "': " + reason +
               (access_ == PrefsAccess::ReadOnly
                    ? "; read its " + std::to_string(values_.size()) + " keys without writing"
                    : "; values are kept in memory only" + (readReason.empty() ? "" : " (" + readReason + ")")) +
               "; changes stay in memory and the file is tried again every " +
               std::to_string(kRetryInterval.count()) + " s");
    return false;
}

bool PrefsStore::retryWritable() {
    if (access_ == PrefsAccess::Writable) return true;
    if (dataDir_.empty()) return false;
    lastTry_ = std::chrono::steady_clock::now();
    // A folder or file still write-protected is seen without opening the store (and checking
    // its pages) again.
    const std::string file = (fs::path(dataDir_) / kFileName).string();
    if ((exists(dataDir_) && ::faccessat(AT_FDCWD, dataDir_.c_str(), W_OK, AT_EACCESS) != 0) ||
        (exists(file) && ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0))
        return false;
    auto session = std::move(values_);
    values_.clear();
    std::string reason;
    if (attach(reason) != OpenResult::Ok) {
        values_ = std::move(session);
        return false;
    }
    if (access_ == PrefsAccess::MemoryOnly && !values_.empty()) {
        // The session could not see this file (it was locked or unreadable), so what it wrote
        // was written blind, perhaps a first start's values over real progress: the file's keys
        // win, and only keys the file lacks are added.
        std::unordered_set<std::string, KeyHash, KeyEq> added;
        for (const std::string& key : dirty_) {
            auto it = session.find(key);
            if (it == session.end() || values_.find(key) != values_.end()) continue;
            values_.emplace(key, std::move(it->second));
            added.insert(key);
        }
        log::info("prefs: '" + path_ + "' can be read now; its " + std::to_string(values_.size() - added.size()) +
                  " keys stand over this session's changes, and " + std::to_string(added.size()) + " new keys are added");
        dirty_ = std::move(added);
        clearPending_ = false;
    } else {
        // What the file holds now, with this session's changes on top.
        if (clearPending_) values_.clear();
        for (const std::string& key : dirty_) {
            auto it = session.find(key);
            if (it != session.end()) values_.insert_or_assign(key, std::move(it->second));
            else values_.erase(key);
        }
    }
    access_ = PrefsAccess::Writable;
    unsaved_.clear();
    log::info("prefs: '" + path_ + "' can be written now; writing the " + std::to_string(dirty_.size()) +
              " keys changed meanwhile");
    flush();
    return true;
}

PrefsStore::OpenResult PrefsStore::attach(std::string& reason) {
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    if (!fs::is_directory(dataDir_)) {
        reason = "cannot create the data folder '" + dataDir_ + "': " + (ec ? ec.message() : std::string("not a folder"));
        return OpenResult::Failed;
    }
    path_ = (fs::path(dataDir_) / kFileName).string();

    unsigned companions = 0;  // which of -wal, -shm, -journal were there before we looked
    for (unsigned i = 0; i < std::size(kCompanionSuffixes); ++i)
        if (exists(path_ + kCompanionSuffixes[i])) companions |= 1u << i;

    OpenResult result = openFile(reason);
    if (result == OpenResult::Corrupt) {
        closeHandle();
        values_.clear();
        const std::string original = path_;
        if (!setAside(companions)) {
            path_ = original;
            reason = "it is not a readable preferences store (" + reason + ") and cannot be moved aside";
            return OpenResult::Failed;
        }
        log::error("prefs: '" + original + "' is not a readable preferences store (" + reason +
                   "); moved it aside to '" + path_ + "' and starting fresh");
        path_ = original;
        result = openFile(reason);
    }
    if (result != OpenResult::Ok) {
        closeHandle();
        values_.clear();
        return OpenResult::Failed;
    }
    return OpenResult::Ok;
}

bool PrefsStore::readWithoutWriting(std::string& reason) {
    if (!fs::is_regular_file(path_)) return false;
    // A WAL file in a folder that cannot be written opens read-only only while its -shm exists.
    // With neither -wal nor -shm (a clean close leaves none) in such a folder, no one can write
    // the file, so it is read as immutable; anywhere else a writer may be at work and it is not.
    const bool folderLocked = ::faccessat(AT_FDCWD, dataDir_.c_str(), W_OK, AT_EACCESS) != 0;
    const bool mayChange = !folderLocked || exists(path_ + "-wal") || exists(path_ + "-shm");
    const std::string uris[] = {"file:" + uriPath(path_) + "?mode=ro", "file:" + uriPath(path_) + "?mode=ro&immutable=1"};
    for (size_t i = 0; i < std::size(uris); ++i) {
        if (i == 1 && mayChange) break;
        const int rc = sqlite3_open_v2(uris[i].c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        OpenResult result = rc == SQLITE_OK ? checkFile(reason) : OpenResult::Failed;
        if (rc != SQLITE_OK) reason = errorText(db_, rc);
        closeHandle();
        if (result == OpenResult::Ok) return true;
        values_.clear();
    }
    return false;
}

PrefsStore::OpenResult PrefsStore::openFile(std::string& reason) {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
        reason = errorText(db_, rc);
        closeHandle();
        return OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Until the file is known to be ours, closing must not checkpoint or delete its -wal:
    // a file set aside keeps its bytes exactly.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    const OpenResult checked = checkFile(reason);
    if (checked != OpenResult::Ok) return checked;
    const bool fresh = fresh_;

    // The file is ours: from here on it may be written.
    sqlite3_stmt* mode = nullptr;
    std::string journal;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(mode)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(mode, 0);
        journal = t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(mode);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        reason = "the file is read-only";
        return OpenResult::Failed;
    }
    if (journal != "wal") {
        reason = "cannot switch to WAL journaling: " + errorText(db_, rc);
        return OpenResult::Failed;
    }
    if (!exec(syncPragma(sync_)) ||
        !exec(("PRAGMA wal_autocheckpoint=" + std::to_string(kAutoCheckpointPages)).c_str()) ||
        !exec("PRAGMA journal_size_limit=1048576")) {
        reason = errorText(db_, sqlite3_errcode(db_));
        return OpenResult::Failed;
    }
    if (fresh && !createSchema(reason)) return OpenResult::Failed;
    if (!prepareStatements(reason)) return OpenResult::Failed;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ok;
}

PrefsStore::OpenResult PrefsStore::checkFile(std::string& reason) {
    sqlite3_extended_result_codes(db_, 1);
    auto classify = [&](int code) {
        reason = errorText(db_, code);
        return isCorruption(code) ? OpenResult::Corrupt : OpenResult::Failed;
    };

    // Structure first: a damaged page shows here before any value is trusted.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return classify(rc);
    std::string problems;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* line = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string text = line ? line : "";
        if (text != "ok") problems += (problems.empty() ? "" : "; ") + text;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return classify(rc);
    if (!problems.empty()) {
        reason = "integrity check: " + problems.substr(0, 200);
        return OpenResult::Corrupt;
    }

    // Then the shape: a fresh file is empty; ours carries our id, version and one table.
    int appId = -1, version = -1, objects = 0;
    bool ourTable = false;
    auto readInt = [&](const char* sql, int& out) {
        sqlite3_stmt* s = nullptr;
        int code = sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        if (code == SQLITE_OK && (code = sqlite3_step(s)) == SQLITE_ROW) {
            out = sqlite3_column_int(s, 0);
            code = SQLITE_OK;
        }
        sqlite3_finalize(s);
        return code;
    };
    if ((rc = readInt("PRAGMA application_id", appId)) != SQLITE_OK) return classify(rc);
    if ((rc = readInt("PRAGMA user_version", version)) != SQLITE_OK) return classify(rc);
    rc = sqlite3_prepare_v2(db_, "SELECT type, name, sql FROM sqlite_schema", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return classify(rc);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++objects;
        auto text = [&](int col) {
            const unsigned char* t = sqlite3_column_text(stmt, col);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        if (text(0) == "table" && text(1) == "prefs" && text(2) == kSchema) ourTable = true;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return classify(rc);

    const bool fresh = objects == 0 && appId == 0 && version == 0;
    const bool ours = objects == 1 && ourTable && appId == kApplicationId && version == kSchemaVersion;
    if (!fresh && !ours) {
        reason = "foreign schema (application id " + std::to_string(appId) + ", version " +
                 std::to_string(version) + ", " + std::to_string(objects) + " schema objects)";
        return OpenResult::Corrupt;
    }
    fresh_ = fresh;
    return fresh ? OpenResult::Ok : loadValues(reason);
}

PrefsStore::OpenResult PrefsStore::loadValues(std::string& reason) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        reason = errorText(db_, rc);
        return isCorruption(rc) ? OpenResult::Corrupt : OpenResult::Failed;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_INTEGER:
                values_.emplace(std::move(key), Value(std::int64_t{sqlite3_column_int64(stmt, 1)}));
                break;
            case SQLITE_FLOAT:
                values_.emplace(std::move(key),
                                Value(static_cast<float>(sqlite3_column_double(stmt, 1))));
                break;
            case SQLITE_TEXT: {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                values_.emplace(std::move(key),
                                Value(std::string(t ? t : "", static_cast<std::size_t>(
                                                                  sqlite3_column_bytes(stmt, 1)))));
                break;
            }
            default:
                sqlite3_finalize(stmt);
                reason = "key '" + key.substr(0, 64) + "' holds neither an int, a float nor a string";
                return OpenResult::Corrupt;
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        reason = errorText(db_, rc);
        return isCorruption(rc) ? OpenResult::Corrupt : OpenResult::Failed;
    }
    return OpenResult::Ok;
}

bool PrefsStore::createSchema(std::string& reason) {
    // One transaction: a process killed half-way leaves an empty file, which opens as fresh.
    const std::string sql = std::string("BEGIN IMMEDIATE; ") + kSchema +
                            "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                            "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT";
    if (exec(sql.c_str())) return true;
    reason = "cannot create the table: " + errorText(db_, sqlite3_errcode(db_));
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    return false;
}

bool PrefsStore::prepareStatements(std::string& reason) {
    struct Entry {
        sqlite3_stmt** slot;
        const char* sql;
    };
    const Entry entries[] = {
        {&upsert_,
         "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&erase_, "DELETE FROM prefs WHERE key = ?1"},
        {&eraseAll_, "DELETE FROM prefs"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
    };
    for (const Entry& e : entries) {
        int rc = sqlite3_prepare_v3(db_, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.slot, nullptr);
        if (rc != SQLITE_OK) {
            reason = "cannot prepare '" + std::string(e.sql) + "': " + errorText(db_, rc);
            return false;
        }
    }
    return true;
}

bool PrefsStore::setAside(unsigned companionsBefore) {
    const std::string base = path_ + ".corrupt-" + timestamp();
    std::string target = base;
    for (int n = 2; exists(target) || exists(target + "-wal") || exists(target + "-shm") ||
                    exists(target + "-journal");
         ++n)
        target = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec) {
        log::error("prefs: '" + path_ + "' is not a readable preferences store, and moving it to '" +
                   target + "' failed: " + ec.message() + "; it is left as it is and values are kept in memory only");
        return false;
    }
    // The -wal and -shm belong to the old file; a stale -wal next to a new file would be
    // replayed into it. Ones that only our look at the file created hold nothing of it.
    for (unsigned i = 0; i < std::size(kCompanionSuffixes); ++i) {
        const std::string from = path_ + kCompanionSuffixes[i];
        if (!exists(from)) continue;
        if (!(companionsBefore & (1u << i))) {
            fs::remove(from, ec);
            if (!ec) continue;
        }
        fs::rename(from, target + kCompanionSuffixes[i], ec);
        if (ec) {
            log::error("prefs: moved '" + path_ + "' aside to '" + target + "' but could not move '" +
                       from + "': " + ec.message() + "; values are kept in memory only");
            return false;
        }
    }
    path_ = target;
    return true;
}

void PrefsStore::closeHandle() {
    for (sqlite3_stmt** s : {&upsert_, &erase_, &eraseAll_, &begin_, &commit_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void PrefsStore::close() {
    if (db_) {
        flush();
        closeHandle();
    }
    if (!dataDir_.empty() && (!dirty_.empty() || clearPending_))
        log::error("prefs: closing with " + std::to_string(dirty_.size()) + " changed keys that could not be saved (" +
                   (unsaved_.empty() ? std::string("the store cannot be written") : unsaved_) + ")");
    values_.clear();
    dirty_.clear();
    clearPending_ = false;
    failing_ = false;
    path_.clear();
    dataDir_.clear();
    access_ = PrefsAccess::MemoryOnly;
    unsaved_.clear();
}

int PrefsStore::getInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const std::int64_t* v = std::get_if<std::int64_t>(&it->second);
    if (!v) return def;
    return static_cast<int>(std::clamp<std::int64_t>(*v, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

float PrefsStore::getFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PrefsStore::getString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(def);
}

void PrefsStore::setInt(std::string_view key, int value) { put(key, Value(std::int64_t{value})); }

void PrefsStore::setFloat(std::string_view key, float value) {
    // SQLite turns NaN into NULL, which would fail the whole frame's write on every retry.
    if (std::isnan(value)) {
        log::error("prefs: NaN is not stored for key '" + std::string(key.substr(0, 64)) +
                   "'; the key keeps its previous value");
        return;
    }
    put(key, Value(value));
}

void PrefsStore::setString(std::string_view key, std::string_view value) {
    put(key, Value(std::string(value)));
}

void PrefsStore::put(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (sameValue(it->second, value)) return;  // a paused timer rewriting its value is free
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

bool PrefsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefsStore::deleteAll() {
    values_.clear();
    dirty_.clear();
    clearPending_ = true;
}

bool PrefsStore::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool PrefsStore::writePending() {
    if (stepOnce(begin_) != SQLITE_DONE) {
        lastError_ = errorText(db_, sqlite3_extended_errcode(db_));
        return false;
    }
    bool ok = !clearPending_ || stepOnce(eraseAll_) == SQLITE_DONE;
    for (auto key = dirty_.begin(); ok && key != dirty_.end(); ++key) {
        auto it = values_.find(*key);
        sqlite3_stmt* stmt = it == values_.end() ? erase_ : upsert_;
        sqlite3_bind_text64(stmt, 1, key->data(), key->size(), SQLITE_STATIC, SQLITE_UTF8);
        if (it != values_.end()) {
            const Value& v = it->second;
            if (const auto* i = std::get_if<std::int64_t>(&v))
                sqlite3_bind_int64(stmt, 2, *i);
            else if (const auto* f = std::get_if<float>(&v))
                sqlite3_bind_double(stmt, 2, *f);
            else {
                const std::string& s = std::get<std::string>(v);
                sqlite3_bind_text64(stmt, 2, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
            }
        }
        ok = stepOnce(stmt) == SQLITE_DONE;
    }
    if (ok) ok = stepOnce(commit_) == SQLITE_DONE;
    if (!ok) {
        lastError_ = errorText(db_, sqlite3_extended_errcode(db_));
        if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    }
    return ok;
}

bool PrefsStore::flush() {
    if (dirty_.empty() && !clearPending_) return true;
    if (!db_) return false;
    if (!writePending()) {
        if (!failing_)
            log::error("prefs: writing " + std::to_string(dirty_.size()) + " changed keys to '" +
                       path_ + "' failed: " + lastError_ +
                       "; keeping the values in memory and retrying every frame");
        failing_ = true;
        unsaved_ = playerReason(lastError_);
        return false;
    }
    if (failing_) log::info("prefs: writing to '" + path_ + "' works again");
    failing_ = false;
    unsaved_.clear();
    dirty_.clear();
    clearPending_ = false;
    return true;
}

void PrefsStore::endFrame() {
    flush();
    if (access_ != PrefsAccess::Writable && !dataDir_.empty() &&
        std::chrono::steady_clock::now() - lastTry_ >= kRetryInterval)
        retryWritable();
}

bool PrefsStore::save() {
    if (!db_) {
        log::error("prefs: save() while the store cannot be written" +
                   (unsaved_.empty() ? std::string() : " (" + unsaved_ + ")") + "; values are kept in memory");
        return false;
    }
    if (!flush()) return false;
    // Committed frames may still sit in the -wal without an fsync; a checkpoint syncs the
    // -wal and the database, so what save() returns true for also survives a power cut.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        log::error("prefs: flushing '" + path_ + "' to disk failed: " + errorText(db_, rc));
        return false;
    }
    return true;
}

PrefsStore& prefs() {
    // The log is built first so that it outlives the store, whose close at exit may log.
    (void)log::lines();
    static PrefsStore store;
    return store;
}

}  // namespace vp
