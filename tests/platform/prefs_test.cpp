/*
 * Tests PrefsStore on real files: typed reads, exact round trips, commits by whole frames, killed
 * writers, damaged files, and locked or unwritable folders. The usual path is to set values, end
 * the frame, save or close, then open the folder again and compare what comes back. Plain SQLite
 * connections and a spawned helper process stand in for other programs touching the same file.
 * Each test has its own temporary folder, named after the process and the test. The log record is
 * shared state that SetUp clears, since several tests check which lines a failure left there.
 */
#include "platform/prefs/prefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "file_permissions.h"
#include "platform/engine/log.h"

// POSIX leaves this declaration to the program. spawnTool passes it on, so the helper inherits the
// test's environment.
extern char** environ;

namespace vp {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    // Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    // The unnamed stream is closed at the end of the statement, so the bytes are in the file
    // before the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file with a plain connection, the way another program would touch it.
void rawExec(const fs::path& file, const std::string& sql, bool keepWal = false) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves just this helper; the calling test carries on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The last connection to close normally copies the -wal into the database and deletes it. This
    // setting leaves the -wal on disk, which the case of a file with its companion needs.
    if (keepWal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// Starts a helper program with stdout and stderr sent to files; returns its pid.
pid_t spawnTool(const std::string& name, const std::vector<std::string>& args,
                const fs::path& out, const fs::path& err) {
    const std::string program = std::string(VORTHANE_TOOLS_DIR) + "/" + name;
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer into the strings of `all`, so that vector must be complete before this
    // loop: adding to it later could move them. The null pointer pushed next ends the list for the
    // new process.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC drops the output of an earlier run, so lastPrintedFrame does not pick up an old
    // frame number.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn reports failure through its return value, which becomes -1 here; callers check
    // for a pid above 0.
    return rc == 0 ? pid : -1;
}

// Waits until the writer has printed something (it is past its open), at most two seconds.
void waitForOutput(const fs::path& out) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // A missing file sets the error code and counts as still empty, so the loop goes on waiting.
    // On timeout it returns without a failure, and the caller proceeds anyway.
    std::error_code ec;
    while (fs::file_size(out, ec) == 0 || ec) {
        if (std::chrono::steady_clock::now() > deadline) return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// True when one log line names `path` twice: the file and its aside copy (path + suffix).
bool logNamesTwice(const std::string& path) {
    for (const std::string& line : log::lines()) {
        const auto first = line.find(path);
        if (first != std::string::npos && line.find(path, first + 1) != std::string::npos) return true;
    }
    return false;
}

int lastPrintedFrame(const fs::path& out) {
    // Stays -1 when no complete line was printed, which makes the comparison with the stored frame
    // hold for a writer killed during start-up. For the text "12\n13" the result is 12, because
    // reading the unfinished 13 hits the end of the file.
    int last = -1;
    std::ifstream in(out);
    std::string line;
    // A line only counts once its newline is there: the kill may cut a number in half.
    while (std::getline(in, line) && !in.eof()) last = std::stoi(line);
    return last;
}

class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("vp_prefs_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder is removed but not created: open() is expected to make it. Tests that put a
        // file there first create the folder themselves.
        fs::remove_all(dir_);
        log::clearRecord();
        log::setOutputEnabled(false);
    }
    void TearDown() override {
        log::setOutputEnabled(true);
        fs::remove_all(dir_);
    }

    fs::path file() const { return dir_ / "prefs.db"; }

    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> found;
        // Iterating over a missing folder would throw, so that case returns an empty list.
        if (!fs::exists(dir_)) return found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            // SQLite's companion files are skipped, so a store set aside together with its -wal
            // counts once.
            const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
            if (name.starts_with("prefs.db.corrupt-") && !companion) found.push_back(entry.path());
        }
        // Directory order is unspecified; sorting gives the callers a stable order.
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path dir_;
};

TEST_F(PrefsStoreTest, ReadsSeeWritesAtOnceWithOneTypePerKey) {
    PrefsStore store;
    ASSERT_TRUE(store.open(dir_.string()));

    EXPECT_EQ(store.getInt("Cash"), 0);
    EXPECT_EQ(store.getInt("Cash", 7), 7);
    EXPECT_EQ(store.getFloat("Vol"), 0.0f);
    EXPECT_EQ(store.getFloat("Vol", 0.5f), 0.5f);
    EXPECT_EQ(store.getString("Name"), "");
    EXPECT_EQ(store.getString("Name", "none"), "none");
    // Reading a missing key with a default must not create it.
    EXPECT_FALSE(store.hasKey("Cash"));

    store.setInt("Cash", 200);
    EXPECT_TRUE(store.hasKey("Cash"));
    EXPECT_EQ(store.getInt("Cash"), 200);
    // A key is read with the type it was written with; other reads get their default.
    EXPECT_EQ(store.getFloat("Cash", -1.0f), -1.0f);
    EXPECT_EQ(store.getString("Cash", "d"), "d");

    store.setString("Cash", "lots");  // another type replaces the int
    EXPECT_EQ(store.getInt("Cash", -1), -1);
    EXPECT_EQ(store.getString("Cash"), "lots");

    store.setFloat("Vol", 0.25f);
    store.setFloat("Bad", 1.0f);
    store.setFloat("Bad", std::nanf(""));  // refused: NaN cannot be stored
    // The refused NaN leaves the earlier value in place instead of removing the key.
    EXPECT_EQ(store.getFloat("Bad"), 1.0f);
    EXPECT_TRUE(log::contains("NaN"));

    store.deleteKey("Cash");
    store.deleteKey("NeverSet");
    EXPECT_FALSE(store.hasKey("Cash"));
    EXPECT_EQ(store.getString("Cash", "gone"), "gone");
    EXPECT_TRUE(store.hasKey("Vol"));

    store.deleteAll();
    EXPECT_FALSE(store.hasKey("Vol"));
    EXPECT_EQ(store.size(), 0u);
}

TEST_F(PrefsStoreTest, ValuesComeBackExactlyAfterReopen) {
    // The explicit lengths matter: without them the string would end at the first NUL. Here 7 is
    // three letters, the NUL and three more letters; the 4 below includes the NUL at the end of
    // the value.
    const std::string nulKey("nul\0key", 7);
    const std::string nulValue("a\0b\0", 4);
    const std::string longKey(1000, 'k');
    const std::string bigValue(200000, 'z');
    struct IntCase { std::string key; int value; };
    struct FloatCase { std::string key; float value; };
    struct StringCase { std::string key; std::string value; };
    // The keys include the empty string, an embedded NUL, 1000 characters and a piece of SQL, so a
    // key must be handled as plain data. The value 0 checks that a stored zero differs from a
    // missing key.
    const std::vector<IntCase> ints = {
        {"Levels", 9}, {"min", std::numeric_limits<int>::min()},
        {"max", std::numeric_limits<int>::max()}, {"", -1}, {nulKey, 3}, {longKey, 4},
        {"'); DROP TABLE prefs; --", 5}, {"ключ", 6}, {"Car2Status", 0}};
    const std::vector<FloatCase> floats = {
        {"GlobalTimerPefs", 0.1f}, {"negzero", -0.0f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"huge", std::numeric_limits<float>::max()},
        {"inf", std::numeric_limits<float>::infinity()}};
    const std::vector<StringCase> strings = {
        {"empty", ""}, {"nul", nulValue}, {"quote", "it's \"x\"; --"}, {"utf8", "Vörthäne 監獄"},
        {"big", bigValue}};
    {
        PrefsStore store;
        ASSERT_TRUE(store.open(dir_.string()));
        for (const auto& c : ints) store.setInt(c.key, c.value);
        for (const auto& c : floats) store.setFloat(c.key, c.value);
        for (const auto& c : strings) store.setString(c.key, c.value);
        // Changes in later frames that must be kept too.
        store.endFrame();
        // "swap" is committed as an int and later replaced by a string, while "gone" is committed
        // and then deleted. The reopened file must show the last state of each, with no leftover
        // from the earlier frames.
        store.setInt("swap", 1);
        store.setString("gone", "x");
        store.endFrame();
        store.setString("swap", "now a string");
        store.deleteKey("gone");
        store.endFrame();
    }  // closing writes what is pending
    PrefsStore store;
    ASSERT_TRUE(store.open(dir_.string()));
    // The default 42 is not among the stored numbers, so a lost key cannot pass as a correct one.
    for (const auto& c : ints) EXPECT_EQ(store.getInt(c.key, 42), c.value) << c.key;
    for (const auto& c : floats) {
        const float got = store.getFloat(c.key, 42.0f);
        EXPECT_EQ(got, c.value) << c.key;
        // -0.0f compares equal to 0.0f, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(got), std::signbit(c.value)) << c.key;
    }
    for (const auto& c : strings) EXPECT_EQ(store.getString(c.key, "?"), c.value) << c.key;
    EXPECT_EQ(store.getString("swap"), "now a string");
    EXPECT_EQ(store.getInt("swap", -1), -1);
    EXPECT_FALSE(store.hasKey("gone"));
    // 9 ints, 5 floats and 5 strings plus "swap" make 20 keys; a leftover second row for "swap" or
    // "gone" would show in the count.
    EXPECT_EQ(store.size(), ints.size() + floats.size() + strings.size() + 1);

    // deleteAll followed by a set in the same frame leaves exactly that key.
    store.deleteAll();
    store.setInt("after", 1);
    store.endFrame();
    store.close();
    ASSERT_TRUE(store.open(dir_.string()));
    EXPECT_EQ(store.size(), 1u);
    EXPECT_EQ(store.getInt("after"), 1);
}

TEST_F(PrefsStoreTest, FrameIsWrittenWholeWhenItEnds) {
    PrefsStore game;
    ASSERT_TRUE(game.open(dir_.string()));
    game.setInt("x", 1);
    game.setInt("y", 1);
    game.setInt("z", 1);
    game.endFrame();

    // These three changes belong to a frame that has not ended. They live in the memory of `game`,
    // and the second store opened below must still find the previous frame complete: x and y at 1,
    // and z present.
    game.setInt("x", 2);
    game.setInt("y", 2);
    game.deleteKey("z");
    {
        PrefsStore other;  // a second reader of the file sees only finished frames
        ASSERT_TRUE(other.open(dir_.string()));
        EXPECT_EQ(other.getInt("x"), 1);
        EXPECT_EQ(other.getInt("y"), 1);
        EXPECT_TRUE(other.hasKey("z"));
    }
    game.endFrame();
    {
        PrefsStore other;
        ASSERT_TRUE(other.open(dir_.string()));
        EXPECT_EQ(other.getInt("x"), 2);
        EXPECT_EQ(other.getInt("y"), 2);
        EXPECT_FALSE(other.hasKey("z"));
    }
    game.setInt("x", 3);
    // save() writes the pending change without waiting for endFrame().
    EXPECT_TRUE(game.save());
    PrefsStore other;
    ASSERT_TRUE(other.open(dir_.string()));
    EXPECT_EQ(other.getInt("x"), 3);
}

TEST_F(PrefsStoreTest, KilledWriterLeavesItsLastFinishedFrame) {
    // The fixed seed repeats the same delays on each run, although where a kill lands in the
    // writer's work still depends on the machine.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    const fs::path out = fs::temp_directory_path() / ("vp_prefs_out_" + std::to_string(getpid()));
    const fs::path err = out.string() + ".err";
    // The frame found after the previous kill. The folder is not cleared between kills, so the
    // writer works on the same file again and this number must not go down.
    int stored = 0;
    int framesSeen = 0;
    for (int kill = 0; kill < 25; ++kill) {
        const pid_t pid = spawnTool("prefs_writer", {dir_.string()}, out, err);
        ASSERT_GT(pid, 0) << "cannot start " << VORTHANE_TOOLS_DIR << "/prefs_writer";
        // Half the kills land anywhere, start-up included; half surely mid-frames.
        if (kill % 2) waitForOutput(out);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Confirms that the signal ended the writer. One that stopped by itself would make the
        // round meaningless, so its error output is shown.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself: " << readBytes(err);
        const int printed = lastPrintedFrame(out);

        PrefsStore store;
        ASSERT_TRUE(store.open(dir_.string())) << "after kill " << kill;
        EXPECT_TRUE(asideFiles().empty()) << "store set aside after kill " << kill;
        const int frame = store.getInt("frame");
        SCOPED_TRACE("kill " + std::to_string(kill) + ", frame " + std::to_string(frame));
        // A printed frame must already be in the file. The file may be ahead, since the kill can
        // fall between the write and the print.
        EXPECT_GE(frame, printed);
        EXPECT_GE(frame, stored);  // never goes back to an older frame
        if (frame > 0) {
            // The values are derived from the frame number, so a mix of two frames shows up. For
            // frame 27: a is 27, b is 54, s is "v27", the float is 13.5, and pad is 9000 times
            // 'b', because 27 % 26 is 1.
            EXPECT_EQ(store.getInt("a"), frame);
            EXPECT_EQ(store.getInt("b"), frame * 2);
            EXPECT_EQ(store.getString("s"), "v" + std::to_string(frame));
            EXPECT_EQ(store.getFloat("GlobalTimerPefs"), static_cast<float>(frame) * 0.5f);
            EXPECT_EQ(store.getString("pad"), std::string(9000, static_cast<char>('a' + frame % 26)));
            EXPECT_EQ(store.hasKey("odd"), frame % 2 == 1);
            // "odd" must exist after odd frames and be absent after even ones, so deletions are
            // checked as part of the frame too.
            if (frame % 2) {
                EXPECT_EQ(store.getInt("odd"), frame);
            }
        } else {
            // Frame 0 means no frame was finished before the kill; then the file must hold nothing
            // at all, not a part of the first frame.
            EXPECT_EQ(store.size(), 0u);
        }
        // Adds 1 when this round got further than the one before, which the check after the loop
        // counts.
        framesSeen += frame > stored;
        stored = frame;
    }
    fs::remove(out);
    fs::remove(err);
    // The kills must have landed while frames were being written, not all before the first.
    EXPECT_GT(framesSeen, 10);
}

TEST_F(PrefsStoreTest, UnreadableFileIsSetAsideAndStoreStartsFresh) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;  // writes a bad prefs.db (and maybe -wal)
    };
    auto ourFileWith = [](const fs::path& file, const std::string& sql) {
        {
            // The inner scope closes the store first, so the file is complete before SQL is run on
            // it or a case cuts it short.
            PrefsStore store;
            ASSERT_TRUE(store.open(file.parent_path().string()));
            // 300 values of 300 characters are about 90,000 bytes, so the file spans many pages
            // and cutting it in half loses real data.
            for (int i = 0; i < 300; ++i) store.setString("k" + std::to_string(i), std::string(300, 'x'));
        }
        if (!sql.empty()) rawExec(file, sql);
    };
    const std::vector<Case> cases = {
        {"garbage",
         [](const fs::path& file) {
             std::mt19937 random(7);
             std::string bytes(5000, '\0');
             for (char& c : bytes) c = static_cast<char>(random());
             writeBytes(file, bytes);
         }},
        {"truncated",
         [&](const fs::path& file) {
             ourFileWith(file, "");
             fs::resize_file(file, fs::file_size(file) / 2);
         }},
        {"truncated inside header",
         [&](const fs::path& file) {
             ourFileWith(file, "");
             // SQLite's file header is 100 bytes long, so 60 bytes end inside it.
             fs::resize_file(file, 60);
         }},
        {"foreign schema",
         [](const fs::path& file) { rawExec(file, "CREATE TABLE scores (name TEXT, points INT); INSERT INTO scores VALUES ('a', 1)"); }},
        {"prefs table of another shape",
         [](const fs::path& file) { rawExec(file, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value BLOB)"); }},
        {"value of a wrong shape",
         [&](const fs::path& file) { ourFileWith(file, "INSERT INTO prefs VALUES ('blob', x'00ff')"); }},
        {"foreign file with its -wal",
         [](const fs::path& file) {
             rawExec(file, "PRAGMA journal_mode=WAL; CREATE TABLE t (x); INSERT INTO t VALUES (1)", true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder; otherwise the aside copies of earlier cases would
        // be counted.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        log::clearRecord();
        c.make(file());
        // Taken before open(), which moves the file away, so the aside copy can be compared byte
        // for byte.
        const std::string original = readBytes(file());
        const bool hadWal = fs::exists(file().string() + "-wal");
        const std::string originalWal = hadWal ? readBytes(file().string() + "-wal") : "";

        PrefsStore store;
        ASSERT_TRUE(store.open(dir_.string()));
        EXPECT_EQ(store.size(), 0u);
        const auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readBytes(aside[0]), original);
        // A -wal can hold commits that the main file lacks, so it has to move with its file under
        // the matching name. A case without one must not gain one.
        EXPECT_EQ(fs::exists(aside[0].string() + "-wal"), hadWal);
        if (hadWal) {
            EXPECT_EQ(readBytes(aside[0].string() + "-wal"), originalWal);
        }
        EXPECT_TRUE(log::contains(aside[0].string()));
        EXPECT_TRUE(logNamesTwice(file().string()));

        store.setInt("Cash", 50);
        EXPECT_TRUE(store.save());
        store.close();
        ASSERT_TRUE(store.open(dir_.string()));
        EXPECT_EQ(store.getInt("Cash"), 50);
        // Still a single aside copy: the fresh file was accepted on reopening and not set aside in
        // its turn.
        EXPECT_EQ(asideFiles().size(), 1u);
    }
}

TEST_F(PrefsStoreTest, EachCorruptFileKeepsItsOwnAsideCopy) {
    fs::create_directories(dir_);
    writeBytes(file(), std::string(3000, 'A'));
    PrefsStore store;
    ASSERT_TRUE(store.open(dir_.string()));
    // Closed first, so that the file is not replaced underneath an open store.
    store.close();
    writeBytes(file(), std::string(3000, 'B'));  // same second, most likely: same timestamp
    ASSERT_TRUE(store.open(dir_.string()));
    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 2u);
    // The names need not tell which copy came first, so the contents are sorted before comparing.
    // Two distinct contents prove that the second copy did not overwrite the first.
    std::vector<std::string> contents{readBytes(aside[0]), readBytes(aside[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents[0], std::string(3000, 'A'));
    EXPECT_EQ(contents[1], std::string(3000, 'B'));
}

TEST_F(PrefsStoreTest, GarbageFileUnderARealProcessIsSetAside) {
    fs::create_directories(dir_);
    writeBytes(file(), "this is not a database, just some bytes of a half-written file\n");
    // The output files lie beside the folder, not in it, so TearDown does not remove them and the
    // test does so at its end.
    const fs::path out = dir_.string() + ".out", err = dir_.string() + ".err";
    // With the argument "3" the writer is expected to end by itself with status 0 and leave frame
    // 3 stored, after first moving the garbage aside.
    const pid_t pid = spawnTool("prefs_writer", {dir_.string(), "3"}, out, err);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readBytes(err);
    EXPECT_NE(readBytes(err).find("moved it aside"), std::string::npos) << readBytes(err);
    ASSERT_EQ(asideFiles().size(), 1u);
    EXPECT_EQ(readBytes(asideFiles()[0]), "this is not a database, just some bytes of a half-written file\n");
    PrefsStore store;
    ASSERT_TRUE(store.open(dir_.string()));
    EXPECT_EQ(store.getInt("frame"), 3);
    fs::remove(out);
    fs::remove(err);
}

TEST_F(PrefsStoreTest, FileThatCannotBeOpenedNowIsLeftAlone) {
    {
        PrefsStore store;
        ASSERT_TRUE(store.open(dir_.string()));
        store.setInt("Levels", 4);
    }
    const std::string before = readBytes(file());
    // Another program holds the file locked: that is not corruption, nothing is moved.
    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &locker), SQLITE_OK);
    // An exclusive lock can keep out readers as well as writers, so open() cannot even look at the
    // file and has no grounds to call it damaged.
    ASSERT_EQ(sqlite3_exec(locker, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    PrefsStore store;
    EXPECT_FALSE(store.open(dir_.string()));
    EXPECT_TRUE(log::contains("locked"));
    EXPECT_TRUE(asideFiles().empty());
    // Memory only, but usable.
    store.setInt("Cash", 1);
    EXPECT_EQ(store.getInt("Cash"), 1);
    store.endFrame();
    // endFrame() does not report the missing file, but save() has to return false while the values
    // are in memory alone.
    EXPECT_FALSE(store.save());
    store.setInt("Levels", 1);  // written blind: the session never saw the file's 4
    EXPECT_FALSE(store.retryWritable());
    sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
    // The lock holder committed no change, and nothing of the memory session may have reached the
    // file.
    EXPECT_EQ(readBytes(file()), before);
    // Once the lock goes, the file's keys stand and only the keys it lacks are added.
    ASSERT_TRUE(store.retryWritable());
    // The file's 4 wins over the 1 set blind, while "Cash", which the file lacks, is added.
    // Reopening below checks that this merge was also written to disk.
    EXPECT_EQ(store.getInt("Levels"), 4);
    EXPECT_EQ(store.getInt("Cash"), 1);
    store.close();
    ASSERT_TRUE(store.open(dir_.string()));
    EXPECT_EQ(store.getInt("Levels"), 4);
    EXPECT_EQ(store.getInt("Cash"), 1);

    // A data folder that cannot exist.
    store.close();
    // A plain file stands where a parent folder would be needed, so the folder cannot be created.
    // The store must still work from memory, and the log must name the path.
    writeBytes(dir_ / "plainfile", "x");
    log::clearRecord();
    EXPECT_FALSE(store.open((dir_ / "plainfile" / "data").string()));
    EXPECT_TRUE(log::contains("plainfile"));
    store.setString("Name", "ok");
    EXPECT_EQ(store.getString("Name"), "ok");
}

TEST_F(PrefsStoreTest, FailedWriteKeepsValuesAndIsRetried) {
    PrefsStore store;
    ASSERT_TRUE(store.open(dir_.string()));
    store.setInt("Cash", 1);
    store.endFrame();

    // Another connection holds the write lock, so every commit fails.
    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &blocker), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, before anything is changed, and holds it until
    // the rollback below.
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    log::clearRecord();
    store.setInt("Cash", 2);
    store.setString("Name", "Rook");
    // Five failing frames and one failing save() follow, which together may leave a single
    // "failed" line in the log.
    for (int frame = 0; frame < 5; ++frame) store.endFrame();
    EXPECT_FALSE(store.save());
    EXPECT_EQ(store.getInt("Cash"), 2);
    EXPECT_EQ(store.getString("Name"), "Rook");
    EXPECT_TRUE(log::contains("failed"));
    int errorLines = 0;
    for (const std::string& line : log::lines()) errorLines += line.find("failed") != std::string::npos;
    EXPECT_EQ(errorLines, 1) << "a failing write is logged once, not every frame";

    sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(blocker);
    // Nothing is set anew here. The values left over from the failed frames are still pending, and
    // this call writes them once the lock is gone.
    store.endFrame();
    EXPECT_TRUE(log::contains("works again"));
    store.close();
    ASSERT_TRUE(store.open(dir_.string()));
    EXPECT_EQ(store.getInt("Cash"), 2);
    EXPECT_EQ(store.getString("Name"), "Rook");
}

TEST_F(PrefsStoreTest, AFolderThatCannotBeWrittenShowsTheSavedValuesAndWritesTheChangesOnceItCan) {
    {
        PrefsStore store;
        ASSERT_TRUE(store.open(dir_.string()));
        store.setInt("Level", 4);
        store.setString("Name", "Rook");
        store.setInt("Kept", 1);
    }
    const std::string saved = readBytes(file());
    testing::ObeyFilePermissions obey;
    // Root can write regardless of the permission bits, which would make the folder's setting
    // below pointless, so the test is skipped when that power cannot be dropped.
    if (!obey.ok()) GTEST_SKIP() << "cannot give up root's write override here";
    testing::setWritable(dir_, false);

    PrefsStore store;
    EXPECT_FALSE(store.open(dir_.string()));
    // ReadOnly differs from MemoryOnly: the file could be read, so the saved values are available
    // although no change can be written.
    EXPECT_EQ(store.access(), PrefsAccess::ReadOnly);
    EXPECT_EQ(store.getInt("Level"), 4) << "saved progress stays visible";
    EXPECT_EQ(store.getString("Name"), "Rook");
    EXPECT_EQ(store.unsavedReason(), "the game's data folder cannot be written");
    // One key is changed, one deleted and one added, while "Kept" is left alone. Unlike values set
    // blind, these changes were made with the file's contents known, so they must win over the
    // file later.
    store.setInt("Level", 5);
    store.deleteKey("Name");
    store.setFloat("Cash", 2.5f);
    for (int frame = 0; frame < 3; ++frame) store.endFrame();
    EXPECT_FALSE(store.retryWritable());
    EXPECT_FALSE(store.save());
    EXPECT_EQ(store.getInt("Level"), 5);
    EXPECT_EQ(readBytes(file()), saved) << "nothing was written";

    // Needed for the retry, and also so that TearDown can remove the folder's contents.
    testing::setWritable(dir_, true);
    ASSERT_TRUE(store.retryWritable());
    EXPECT_EQ(store.access(), PrefsAccess::Writable);
    EXPECT_EQ(store.unsavedReason(), "");
    store.setInt("After", 7);
    store.close();
    ASSERT_TRUE(store.open(dir_.string()));
    // Level is 5 and not the file's 4, Name stays deleted, and the untouched Kept survives: the
    // changes were applied on top of the file and did not replace it whole.
    EXPECT_EQ(store.getInt("Level"), 5);
    EXPECT_FALSE(store.hasKey("Name"));
    EXPECT_EQ(store.getFloat("Cash"), 2.5f);
    EXPECT_EQ(store.getInt("Kept"), 1);
    EXPECT_EQ(store.getInt("After"), 7);
}

TEST_F(PrefsStoreTest, WithNoFileAndNoWayToMakeOneChangesWaitInMemoryForTheFolder) {
    fs::create_directories(dir_);
    // The data folder does not exist yet, and making it needs write access to its parent, which is
    // taken away below.
    const fs::path data = dir_ / "data";
    testing::ObeyFilePermissions obey;
    if (!obey.ok()) GTEST_SKIP() << "cannot give up root's write override here";
    testing::setWritable(dir_, false);

    PrefsStore store;
    EXPECT_FALSE(store.open(data.string()));
    // There is no file to read either, so the store has nothing but memory, unlike the read-only
    // case.
    EXPECT_EQ(store.access(), PrefsAccess::MemoryOnly);
    EXPECT_FALSE(store.unsavedReason().empty());
    store.setInt("Level", 2);
    // The clear also has to apply to changes still waiting: Level 2 is dropped, Level 3 is set
    // after it, and just that one key may reach the file.
    store.deleteAll();
    store.setInt("Level", 3);
    EXPECT_FALSE(store.retryWritable());

    testing::setWritable(dir_, true);
    // The retry has to create the missing folder and the file before it can write the waiting
    // changes.
    ASSERT_TRUE(store.retryWritable());
    store.close();
    ASSERT_TRUE(store.open(data.string()));
    EXPECT_EQ(store.getInt("Level"), 3);
    EXPECT_EQ(store.size(), 1u);
}

}  // namespace
}  // namespace vp
