// Crash reports: a crashing program leaves its report (signal, build, a named stack, the last
// log lines) and still dies of its signal; the next start says so and sends it once accepted.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "local_http_server.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/os/crash_handler.h"
#include "platform/sdk/analytics_sink.h"
#include "platform/sdk/crash_reports.h"
#include "platform/sdk/services.h"

// POSIX leaves this for the program to declare; crashTool passes it to posix_spawn so that the
// tool runs in the test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing report fails the text
// searches below instead of throwing.
std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the crash tool; its wait status.
int crashTool(const fs::path& dir, const char* how) {
    const std::string program = std::string(VORTHANE_TOOLS_DIR) + "/crash_tool";
    // argv needs writable char pointers, so both arguments are copied into named strings that live
    // until posix_spawn has returned.
    std::string d = dir.string(), h = how;
    char* argv[] = {const_cast<char*>(program.c_str()), d.data(), h.data(), nullptr};
    pid_t pid = -1;
    // The -1 of a failed start does not decode as death by signal (its low seven bits are all
    // set), so the callers' WIFSIGNALED assertion fails on it as well.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    // Waiting until the child is gone means the report is finished before a test reads it. The raw
    // status is returned for the W* macros to decode.
    waitpid(pid, &status, 0);
    return status;
}

class CrashReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        vp::log::setOutputEnabled(false);
        vp::engine().reset();
        vp::sdk::resetAll();
        vp::log::clearRecord();
        // The process id keeps test processes that run side by side out of each other's folder;
        // anything left under the same name is removed first.
        dir_ = fs::path(::testing::TempDir()) / ("crash_report_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        vp::sdk::resetAll();
        // The data folder and the settings are process-wide, so both are put back before the
        // folder they came from is deleted.
        vp::sdk::setDataDir("");
        vp::settings::resetToDefaults();
        fs::remove_all(dir_);
        vp::log::setOutputEnabled(true);
    }
    fs::path dir_;
};

// The sanitizers take the fatal signals themselves (and catch the tool's deliberate fault first),
// so the crash handler is tested in plain builds only.
#if defined(__SANITIZE_ADDRESS__)
#define VP_SKIP_UNDER_SANITIZERS() GTEST_SKIP() << "the sanitizers own the fatal signals"
#else
// A harmless expression, so the macro still reads as a statement. The other form returns from the
// test body, which is why each test calls it first.
#define VP_SKIP_UNDER_SANITIZERS() (void)0
#endif

TEST_F(CrashReportTest, AFatalSignalLeavesAReportAndStillEndsTheProgram) {
    VP_SKIP_UNDER_SANITIZERS();
    struct Case {
        const char* how;
        int signal;
        const char* line;
        const char* function;  // a named frame (after a call that never returns, the caller's)
    };
    for (Case c : {Case{"segv", SIGSEGV, "signal 11 (SIGSEGV)", "crashInsideTheTool"},
                   Case{"abort", SIGABRT, "signal 6 (SIGABRT)", "(main+"}}) {
        SCOPED_TRACE(c.how);
        // Without this the abort case could pass on the report left by the segv case.
        fs::remove(dir_ / vp::os::kCrashReportFile);
        const int status = crashTool(dir_, c.how);
        // WTERMSIG means something only for a child killed by a signal; a tool that exited
        // normally has to stop the test here.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        const std::string report = readAll(dir_ / vp::os::kCrashReportFile);
        EXPECT_NE(report.find(c.line), std::string::npos) << report;
        EXPECT_NE(report.find("build "), std::string::npos);
        EXPECT_NE(report.find(c.function), std::string::npos) << report;
        EXPECT_NE(report.find("the last line before the crash"), std::string::npos) << report;
    }
}

TEST_F(CrashReportTest, TheNextStartSaysSoAndSendsItOnceAccepted) {
    VP_SKIP_UNDER_SANITIZERS();
    ASSERT_TRUE(WIFSIGNALED(crashTool(dir_, "segv")));
    testing_support::LocalHttpServer server;
    // The handler runs on the server's thread, so the lock covers both the refuse switch and the
    // list of bodies.
    std::mutex m;
    std::vector<std::string> bodies;
    bool refuse = true;
    server.server().Post("/crash", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(m);
        if (refuse) res.status = 500;
        else bodies.push_back(req.body);
    });
    const std::string base = server.start();
    // The temporary stream closes at the end of this statement, so the file is complete when load
    // reads it on the next line.
    std::ofstream(dir_ / "settings.json") << nlohmann::json{{"services", {{"crashUrl", base + "/crash"}}}}.dump();
    ASSERT_TRUE(vp::settings::load((dir_ / "settings.json").string()));
    vp::sdk::setDataDir(dir_.string());
    auto& crashes = vp::sdk::crashReports();
    crashes.start();
    EXPECT_TRUE(vp::log::contains("A crash report from an earlier run is in"));
    EXPECT_TRUE(crashes.pending());
    // The stack reads as C++ names now.
    EXPECT_NE(readAll(dir_ / vp::os::kCrashReportFile).find("crash_tool::crashInsideTheTool(char const*)"),
              std::string::npos);
    // Each frame also sleeps 2 ms of real time, because the HTTP exchange does not follow game
    // time: 300 frames give it at least 0.6 s. The loop ends early once nothing is pending.
    auto frames = [&](int n) {
        for (int i = 0; i < n && crashes.pending(); ++i) {
            vp::engine().frame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    frames(30);
    EXPECT_TRUE(crashes.pending()) << "crash collection is off until the services check";
    vp::sdk::analytics().setCrashCollectionEnabled(true);
    frames(300);
    EXPECT_TRUE(vp::log::contains("The crash report was not accepted (HTTP 500)"));
    EXPECT_TRUE(crashes.pending());
    {
        std::lock_guard<std::mutex> lock(m);
        refuse = false;
    }
    crashes.reset();  // a later start sends it
    crashes.start();
    frames(600);
    EXPECT_FALSE(crashes.pending());
    // The refused attempt was answered with 500 and not recorded, so one body means one accepted
    // send.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NE(bodies[0].find("SIGSEGV"), std::string::npos);
    // Acceptance takes the report away from its first name and leaves the sent file, so a later
    // start has nothing to announce again.
    EXPECT_FALSE(fs::exists(dir_ / vp::os::kCrashReportFile));
    EXPECT_TRUE(fs::exists(dir_ / vp::sdk::CrashReports::kSentFile));
}

}  // namespace
