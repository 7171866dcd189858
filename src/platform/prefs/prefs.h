// The persistent preferences store: key -> int / float / string, kept in one SQLite file
// ("prefs.db") in the data folder. Reads come from memory; the keys changed during a frame are
// written in one transaction when the frame ends, so a killed process always leaves the values
// of its last finished frame. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace vp {

// How hard a commit is pushed to the disk.
enum class PrefsSync {
    Normal,  // WAL + synchronous=NORMAL: survives a killed process; the default
    Full,    // WAL + synchronous=FULL: also survives power loss, at an fsync per frame
};

class PrefsStore {
public:
    // An empty store; until open() it keeps values in memory only.
    PrefsStore();
    // Closes the store, writing what is pending.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Opens (or creates) dataDir/prefs.db, creating the folder if needed, and loads its values in
    // place of what memory held. An unreadable or foreign file is renamed aside (logged) and the
    // store starts empty. False when no file could be used: values then live in memory only.
    bool open(const std::string& dataDir, PrefsSync sync = PrefsSync::Normal);
    // Writes what is pending, then closes the file and forgets every value.
    void close();
    // True while a database file backs the store.
    bool isOpen() const { return db_ != nullptr; }
    // Path of the open database file ("" while closed).
    const std::string& path() const { return path_; }

    // The int stored under key, or def when absent or of another type (clamped to int range).
    int getInt(std::string_view key, int def = 0) const;
    // The float stored under key, or def when absent or of another type.
    float getFloat(std::string_view key, float def = 0.0f) const;
    // The string stored under key, or def when absent or of another type.
    std::string getString(std::string_view key, std::string_view def = {}) const;

    // Stores an int under key (replacing a value of any type); visible to reads at once.
    void setInt(std::string_view key, int value);
    // Stores a float under key (replacing a value of any type); visible at once. NaN is refused (logged).
    void setFloat(std::string_view key, float value);
    // Stores a string under key (replacing a value of any type); visible to reads at once.
    void setString(std::string_view key, std::string_view value);

    // True when a value of any type is stored under key.
    bool hasKey(std::string_view key) const;
    // Removes key; later reads see it as absent.
    void deleteKey(std::string_view key);
    // Removes every key.
    void deleteAll();

    // Writes pending changes now and pushes them through to the disk; false on failure (logged).
    bool save();
    // End of a frame: writes this frame's changes in one transaction; nothing when none.
    void endFrame();

    // Number of keys held.
    std::size_t size() const { return values_.size(); }

private:
    using Value = std::variant<std::int64_t, float, std::string>;

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using KeyEq = std::equal_to<>;

    enum class OpenResult { Ok, Corrupt, Failed };

    OpenResult openFile(std::string& reason);
    OpenResult loadValues(std::string& reason);
    bool createSchema(std::string& reason);
    bool prepareStatements(std::string& reason);
    bool setAside(unsigned companionsBefore);
    void closeHandle();
    void put(std::string_view key, Value value);
    bool flush();
    bool writePending();
    bool exec(const char* sql);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    std::string path_;
    PrefsSync sync_ = PrefsSync::Normal;

    std::unordered_map<std::string, Value, KeyHash, KeyEq> values_;
    std::unordered_set<std::string, KeyHash, KeyEq> dirty_;  // keys to write (or delete)
    bool clearPending_ = false;                                // deleteAll since the last write
    bool failing_ = false;                                     // last write failed (logged once)
    std::string lastError_;
};

// The process-wide store the engine opens at start-up.
PrefsStore& prefs();

}  // namespace vp
