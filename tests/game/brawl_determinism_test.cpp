// A seeded fight of the prisoner against eight enemies, played twice by the driver with the same
// seed and frame time, ends in the same state.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The driver's answers to `script` in a fresh run of the game.
std::string play(const std::string& script, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "fight.vps") << script;
    const std::string cmd = std::string(VORTHANE_BINARY) + " --headless --seed 5 --frame-dt 0.02 --clock 2026-03-15T10:00:00Z" +
                            " --data-dir " + (dir / "data").string() + " --fresh-data --script " + (dir / "fight.vps").string() +
                            " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "no run";
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    return out;
}

TEST(BrawlDeterminism, TheSameSeedAndFrameTimeGiveTheSameFight) {
    std::string script = "load 7\nspawn scenes/brawl_eight_enemies.json\nframes 10\n"
                         "expect call EnemyManagerNC MaxEnemyAttacking == 3\n";
    const char* buttons[] = {"PunchButton", "PunchButton", "KickButton", "PunchButton", "JumpButton", "SpecialButton"};
    for (int round = 0; round < 40; ++round) {
        script += round % 3 ? "stick 1 0\n" : "stick -1 0.3\n";
        script += "frames 6\nstick 0 0\nclick BrawlTestStage/Canvas/" + std::string(buttons[round % 6]) + "\nframes 10\n";
    }
    script += "print get EnemyManagerNC.enemyList\nprint pos BrawlTestStage/Prisoner\n"
              "print get BrawlTestStage/Prisoner:NCHealthSystem.CurrentHp\nprint time game\n";
    for (const char* e : {"BrawlTestStage/Wave/Rusher", "BrawlTestStage/Wave/Blocker", "BrawlTestStage/Wave/Thrower",
                          "MoreEnemies/Extra0", "MoreEnemies/Extra1", "MoreEnemies/Extra2", "MoreEnemies/Extra3",
                          "MoreEnemies/Extra4"})
        script += std::string("print pos ") + e + "\nprint get " + e + ":NCHealthSystem.CurrentHp\n";
    const auto dir = std::filesystem::temp_directory_path() / "brawl_determinism";
    const std::string first = play(script, dir / "a");
    const std::string second = play(script, dir / "b");
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find("1 passed, 0 failed"), std::string::npos) << first;
    // A fight took place: the prisoner lost health to the eight.
    EXPECT_EQ(first.find("ok 80\n"), std::string::npos) << first;
    std::filesystem::remove_all(dir);
}

}  // namespace
