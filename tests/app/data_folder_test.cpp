// The data folder: the marker the game writes, the adoption of folders from before it, and what
// --fresh-data deletes and refuses.
#include "app/data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"

namespace vp {
namespace {

namespace fs = std::filesystem;

// A scratch folder that lives as long as the object. The process id and the given name make up its
// path, so test processes running side by side do not share one.
class Folder {
public:
    explicit Folder(const std::string& name)
        : path_(fs::temp_directory_path() / ("vorthane-data-folder-" + std::to_string(getpid()) + "-" + name)) {
        // A crashed run may have left a folder of the same name, and its files would change what
        // the test sees.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Folder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    std::string dir() const { return path_.string(); }
    void write(const std::string& relative, const std::string& text = "x") const {
        fs::create_directories((path_ / relative).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk when
        // write returns.
        std::ofstream(path_ / relative) << text;
    }
    // The names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
        // Directory iteration has no fixed order; sorting lets the tests compare whole lists.
        std::sort(out.begin(), out.end());
        return out;
    }
    // symlink_status does not follow links, so a link with the marker's name does not count as a
    // marker.
    bool marked() const { return fs::is_regular_file(fs::symlink_status(path_ / kDataFolderMarker)); }
    // A real store file, as the game leaves it.
    void store() const {
        PrefsStore store;
        // A failed ASSERT here leaves just this helper, not the test that called it, though the
        // test is still marked as failed.
        ASSERT_TRUE(store.open(dir()));
        store.setInt("Level", 4);
        ASSERT_TRUE(store.save());
        store.close();
    }

private:
    fs::path path_;
};

TEST(DataFolder, KnowsTheGamesNamesExactly) {
    // Beside the database and its companions, state covers copies set aside as corrupt: a full
    // date and time, then optionally a counter and a companion's ending, as in "-2-wal".
    for (const char* state : {"prefs.db", "prefs.db-wal", "prefs.db-shm", "prefs.db-journal",
                              "prefs.db.corrupt-20260315-100000", "prefs.db.corrupt-20260315-100000-2-wal",
                              "analytics.jsonl", "analytics.jsonl.1", "review.jsonl"})
        EXPECT_EQ(dataEntryKind(state), DataEntry::State) << state;
    for (const char* kept : {"settings.json", ".vorthane-data", "Screenshot_20260315_100000.png"})
        EXPECT_EQ(dataEntryKind(kept), DataEntry::Kept) << kept;
    // Most of these are near misses of accepted names: one letter more, a cut-off date, a log
    // number of 2 in place of 1. A looser match by prefix would let --fresh-data delete a player's
    // own files.
    for (const char* foreign : {"prefs.dbx", "prefs.db.corrupt-1", "prefs.db.corrupt-20260315-100000-wal2", "log",
                                "logs", "log_book.txt", "cache", "crash-0001.json", "analytics.jsonl.2",
                                "analytics", "Screenshot_holiday.png", "Screenshot_20260315_100000.png.bak",
                                "settings.json.bak", ".bashrc", ""})
        EXPECT_EQ(dataEntryKind(foreign), DataEntry::Foreign) << foreign;
}

TEST(DataFolder, AFolderTheGameMadeIsMarkedAndFreshDataDeletesOnlyItsState) {
    Folder folder("made");
    // A subfolder that does not exist yet, so prepareDataFolder has to create it as well as mark
    // it.
    const fs::path d = folder.path() / "vorthane";
    const std::string dir = d.string();
    ASSERT_TRUE(prepareDataFolder(dir));
    EXPECT_TRUE(fs::is_regular_file(d / kDataFolderMarker));
    for (const char* name : {"prefs.db", "prefs.db-wal", "prefs.db.corrupt-20260315-100000", "analytics.jsonl",
                             "analytics.jsonl.1", "review.jsonl", "settings.json", "Screenshot_20260315_100000.png"})
        std::ofstream(d / name) << "x";
    // The two folders the game fills itself go as a whole, as long as they hold nothing but what
    // is expected there.
    fs::create_directories(d / "packs");
    for (const char* name : {"assets.pack", "assets.pack.part"}) std::ofstream(d / "packs" / name) << "x";
    fs::create_directories(d / "CP Plugin" / "icons");
    std::ofstream(d / "CP Plugin" / "icons" / "com.other.png") << "x";
    std::ofstream(d / "CP Plugin.download") << "x";
    // A state name that is a link: the link goes, what it points to stays.
    folder.write("outside.txt", "keep");
    // Deleting must act on the link itself; following it would reach a file outside the data
    // folder.
    fs::create_symlink(folder.path() / "outside.txt", d / "prefs.db-shm");

    std::string error;
    ASSERT_TRUE(emptyDataFolder(dir, error)) << error;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(d)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    // The marker stays so that the folder is still recognised next time, and settings and
    // screenshots stay because they are kept entries, not state.
    EXPECT_EQ(left, (std::vector<std::string>{".vorthane-data", "Screenshot_20260315_100000.png", "settings.json"}));
    EXPECT_TRUE(fs::exists(folder.path() / "outside.txt"));
    EXPECT_TRUE(emptyDataFolder(dir, error)) << "nothing left to do";
    // A folder that does not exist counts as already empty, so a first start with --fresh-data
    // succeeds.
    EXPECT_TRUE(emptyDataFolder((d / "not-there").string(), error));
}

TEST(DataFolder, FreshDataRefusesWhatIsNotOursAndDeletesNothing) {
    // setUp is a plain function pointer, so the lambdas below cannot capture anything and get the
    // folder as an argument. error is a fragment the message must contain.
    struct Case {
        const char* name;
        void (*setUp)(const Folder&);
        const char* error;
    };
    // The first five cases lack a valid marker and must fail on that. The last four carry one and
    // must fail on a single entry, which the message names.
    const Case cases[] = {
        {"a folder of screenshots, unmarked",
         [](const Folder& f) {
             // Screenshots are a known name, but a folder holding nothing else could be anybody's
             // picture folder, so they do not prove that the game made it.
             f.write("Screenshot_20260315_100000.png");
             f.write("Screenshot_20260316_100000.png");
         },
         "has no .vorthane-data marker"},
        {"a folder of work, unmarked",
         [](const Folder& f) {
             f.write("cache/thesis/ch1.tex");
             f.write("log_book.txt");
         },
         "has no .vorthane-data marker"},
        {"a store that is not ours, unmarked", [](const Folder& f) { f.write("prefs.db", "SQLite format 3"); },
         "has no .vorthane-data marker"},
        {"our store beside a foreign file, unmarked",
         [](const Folder& f) {
             // A genuine store is not enough for adoption when something foreign lies beside it.
             f.store();
             f.write("thesis.tex");
         },
         "has no .vorthane-data marker"},
        {"a marker of another text",
         [](const Folder& f) {
             // The marker's text counts as well as its name.
             f.write(std::string(kDataFolderMarker), "mine\n");
             f.write("analytics.jsonl");
         },
         "has no .vorthane-data marker"},
        {"marked, with a foreign file",
         [](const Folder& f) {
             f.write(std::string(kDataFolderMarker), std::string(kDataFolderMarkerText));
             f.write("prefs.db");
             f.write("thesis.tex");
         },
         "holds \"thesis.tex\""},
        {"marked, with a foreign file among the delivered packs",
         [](const Folder& f) {
             f.write(std::string(kDataFolderMarker), std::string(kDataFolderMarkerText));
             f.write("packs/assets.pack");
             // The message names the top-level entry, "packs", not the file inside it that caused
             // the refusal.
             f.write("packs/notes.txt");
         },
         "holds \"packs\""},
        {"marked, with a link in the cross-promotion folder",
         [](const Folder& f) {
             f.write(std::string(kDataFolderMarker), std::string(kDataFolderMarkerText));
             f.write("CP Plugin/com.other.png");
             // A link inside a folder due for deletion counts as foreign, so nothing behind it is
             // ever reached.
             fs::create_symlink("/etc", f.path() / "CP Plugin" / "escape");
         },
         "holds \"CP Plugin\""},
        {"marked, with a folder under our name",
         [](const Folder& f) {
             f.write(std::string(kDataFolderMarker), std::string(kDataFolderMarkerText));
             // Creates a directory called analytics.jsonl. Its name is a state name, but that
             // stands for a file, so a directory there is refused.
             f.write("analytics.jsonl/notes.txt");
         },
         "holds \"analytics.jsonl\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder("refused");
        c.setUp(folder);
        const std::vector<std::string> before = folder.names();
        std::string error;
        EXPECT_FALSE(emptyDataFolder(folder.dir(), error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Compares the top-level names. A refusal has to come before the first deletion, otherwise
        // state entries listed earlier than the foreign one would already be gone.
        EXPECT_EQ(folder.names(), before);
    }
}

TEST(DataFolder, ALinkGivenAsTheFolderOrAFileIsRefused) {
    Folder ours("link-target");
    ASSERT_TRUE(prepareDataFolder(ours.dir()));
    ours.write("prefs.db");
    Folder parent("link");
    fs::create_directory_symlink(ours.path(), parent.path() / "data");
    std::string error;
    // With a trailing slash the system resolves the link and reports the folder behind it, so the
    // check has to hold for these spellings too.
    for (const char* given : {"data", "data/", "data//"}) {
        EXPECT_FALSE(emptyDataFolder((parent.path() / given).string(), error)) << given;
        EXPECT_NE(error.find("it is a link"), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::exists(ours.path() / "prefs.db"));
    // The second half of the rule: a path to a plain file is refused, and the file is still there
    // afterwards.
    EXPECT_FALSE(emptyDataFolder((ours.path() / "prefs.db").string(), error));
    EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(ours.path() / "prefs.db"));
}

TEST(DataFolder, AFolderFromBeforeTheMarkerIsAdoptedOnlyWhenItHoldsOurStoreAndNothingElse) {
    {
        Folder old("adopt");
        old.store();
        old.write("analytics.jsonl");
        old.write("settings.json", "{}");
        // The folder holds a real store and otherwise just known names, so preparing it adds the
        // marker.
        ASSERT_TRUE(prepareDataFolder(old.dir()));
        EXPECT_TRUE(old.marked());
        std::string error;
        ASSERT_TRUE(emptyDataFolder(old.dir(), error)) << error;
        EXPECT_EQ(old.names(), (std::vector<std::string>{".vorthane-data", "settings.json"}));
    }
    {
        Folder old("adopt-by-fresh-data");
        old.store();
        std::string error;
        // Here prepareDataFolder never ran: emptying the folder adopts it by the same rule, leaves
        // the marker and deletes the store.
        ASSERT_TRUE(emptyDataFolder(old.dir(), error)) << error;
        EXPECT_EQ(old.names(), std::vector<std::string>{".vorthane-data"});
    }
    {
        Folder empty("adopt-empty");  // made by hand for the game, nothing in it to lose
        ASSERT_TRUE(prepareDataFolder(empty.dir()));
        EXPECT_TRUE(empty.marked());
    }
    {
        Folder notOurs("no-adopt");
        // The name is right but the content is no database, so the file does not prove that the
        // folder belongs to the game.
        notOurs.write("prefs.db", "not a database");
        notOurs.write("analytics.jsonl");
        ASSERT_TRUE(prepareDataFolder(notOurs.dir()));  // still used, but left unmarked
        EXPECT_FALSE(notOurs.marked());
        EXPECT_TRUE(log::contains("--fresh-data will not empty it"));
    }
}

TEST(DataFolder, TheGameSaysOnScreenWhenItCannotSaveAndThePanelCloses) {
    Folder scratch("unsaved");
    scratch.write("plainfile");  // a data folder under a plain file can never be made
    // 200 frames after the click give the panel time to close; at 1/60 s a frame that is about 3.3
    // s.
    scratch.write("in.vps",
                  "frames 3\n"
                  "expect active Services/ServicesCanvas/SaveNotifierPanel == true\n"
                  "expect text Services/ServicesCanvas/SaveNotifierPanel/Box/Message == \"Your progress cannot be "
                  "saved: the game's data folder cannot be written. What you do now is kept while the game runs and "
                  "saved as soon as it can be.\"\n"
                  "click Services/ServicesCanvas/SaveNotifierPanel/Box/OkButton\n"
                  "frames 200\n"
                  "expect active Services/ServicesCanvas/SaveNotifierPanel == false\n");
    const std::string cmd = std::string(VORTHANE_BINARY) + " --headless --seed 7 --data-dir " +
                            (scratch.path() / "plainfile" / "data").string() + " --script " +
                            (scratch.path() / "in.vps").string() + " 2>/dev/null";
    // popen gives just the child's standard output; its log on standard error is dropped by the
    // command.
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // pclose returns the wait status, which is 0 when the game exited normally with 0, so neither
    // an error nor a failed check occurred.
    EXPECT_EQ(pclose(p), 0) << out;
    // The script holds three expect lines; frames and click are not counted as checks.
    EXPECT_NE(out.find("3 passed, 0 failed"), std::string::npos) << out;
}

}  // namespace
}  // namespace vp
