// The persistent preferences store: key -> int / float / string, kept in one SQLite file
// ("prefs.db") in the data folder. Reads come from memory; the keys changed during a frame are
// written in one transaction when the frame ends, so a killed process always leaves the values
// of its last finished frame. A store that cannot be written (a read-only folder, a full disk)
// still shows what the file holds, keeps the session's changes in memory, and tries every few
// seconds to open the file for writing again; once it can, it writes those changes. Main thread only.
#pragma once

#include <chrono>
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

// Whether the store's changes reach the disk.
enum class PrefsAccess {
    Writable,    // the file is open for writing
    ReadOnly,    // the file's values were read, but it cannot be written: changes stay in memory
    MemoryOnly,  // no file could be read: values and changes live in memory only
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
    // store starts empty. A file that cannot be written is read as it is (ReadOnly), and without
    // a file values live in memory (MemoryOnly); either way endFrame() keeps trying to open it
    // for writing. True when the store is writable.
    bool open(const std::string& dataDir, PrefsSync sync = PrefsSync::Normal);
    // Tries now to open the file for writing; on success the changes made meanwhile are written
    // over what the file holds. True when the store is writable (after this call or before it).
    bool retryWritable();
    // How often endFrame() tries to open a store that cannot be written.
    static constexpr std::chrono::seconds kRetryInterval{2};
    // Whether changes reach the disk now.
    PrefsAccess access() const { return access_; }
    // Why changes are not being saved, in words for the player ("the disk is full"); "" while they are.
    const std::string& unsavedReason() const { return unsaved_; }
    // Writes what is pending, then closes the file and forgets every value.
    void close();
    // True while a database file is open for writing.
    bool isOpen() const { return db_ != nullptr; }
    // Path of the database file the store reads and writes ("" while closed).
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
    // End of a frame: writes this frame's changes in one transaction; nothing when none. While
    // the store cannot be written, tries to open it every kRetryInterval.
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

    OpenResult attach(std::string& reason);
    bool readWithoutWriting(std::string& reason);
    OpenResult openFile(std::string& reason);
    OpenResult checkFile(std::string& reason);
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
    std::string dataDir_;  // "" until open()
    PrefsSync sync_ = PrefsSync::Normal;
    PrefsAccess access_ = PrefsAccess::MemoryOnly;
    std::string unsaved_;
    std::chrono::steady_clock::time_point lastTry_{};

    std::unordered_map<std::string, Value, KeyHash, KeyEq> values_;
    std::unordered_set<std::string, KeyHash, KeyEq> dirty_;  // keys to write (or delete)
    bool clearPending_ = false;                                // deleteAll since the last write
    bool failing_ = false;                                     // last write failed (logged once)
    bool fresh_ = false;                                       // the file checked holds no table yet
    std::string lastError_;
};

// The process-wide store the engine opens at start-up.
PrefsStore& prefs();

}  // namespace vp
