/*
 * Installing stores the report path in a fixed buffer and registers one handler for the fatal
 * signals. When such a signal arrives, the handler writes the report through a plain file
 * descriptor and raises the signal again. The path, the build text and the handler's stack are
 * static storage prepared beforehand, because building them during a crash would need memory that
 * may be damaged. Demangling uses a regex and allocates, so it stays out of the handler and works
 * on the text of a finished report.
 */
#include "platform/os/crash_handler.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>

#include "platform/engine/log.h"

#ifndef VORTHANE_BUILD_ID
#define VORTHANE_BUILD_ID "unknown"
#endif

namespace vp::os {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kLogLines = 40;
// Filled before the handlers are registered, so the handler can open its file without building a
// string.
char gPath[4096] = {};
const char kBuildId[] = VORTHANE_BUILD_ID " built " __DATE__ " " __TIME__;

const char* signalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return "signal";
    }
}

// Loops because write may take fewer bytes than asked. An error or a zero result drops the rest of
// this text, and the handler carries on.
void put(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// Fills the buffer from its end without printf or allocation: for -6 the '6' lands at index 22,
// the '-' at 21, and the text starts there. The do loop runs once even for 0, which gives "0".
void putNumber(int fd, long value) {
    char digits[24];
    int i = sizeof digits - 1;
    digits[i] = '\0';
    const bool negative = value < 0;
    unsigned long v = negative ? static_cast<unsigned long>(-value) : static_cast<unsigned long>(value);
    do {
        digits[--i] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && i > 1);
    if (negative) digits[--i] = '-';
    put(fd, digits + i);
}

void onFatalSignal(int sig, siginfo_t* info, void*) {
    const int fd = ::open(gPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        put(fd, "Vorthane Prison crash report\nsignal ");
        putNumber(fd, sig);
        put(fd, " (");
        put(fd, signalName(sig));
        put(fd, ")\ncode ");
        putNumber(fd, info ? info->si_code : 0);
        put(fd, "\nbuild ");
        put(fd, kBuildId);
        put(fd, "\n\nstack:\n");
        void* frames[64];
        const int n = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, n, fd);
        // The last log lines, read from memory the crash may have damaged: written last.
        put(fd, "\nlast log lines:\n");
        const auto& lines = log::lines();
        // With 100 lines held, this starts at 60 and writes the last 40; with 40 or fewer it
        // starts at 0.
        const size_t from = lines.size() > kLogLines ? lines.size() - kLogLines : 0;
        for (size_t i = from; i < lines.size(); ++i) {
            put(fd, lines[i].c_str());
            put(fd, "\n");
        }
        ::fsync(fd);
        ::close(fd);
    }
    // The handler was reset on entry: the signal now ends the process as it would have.
    ::raise(sig);
}

}  // namespace

void installCrashHandler(const std::string& dataDir) {
    const std::string path = (std::filesystem::path(dataDir) / kCrashReportFile).string();
    // The path must leave room for its terminating zero. A refused folder returns before anything
    // is changed, so an earlier installation stays in force.
    if (dataDir.empty() || path.size() >= sizeof gPath) {
        log::error("crash reports: no usable data folder, none will be written");
        return;
    }
    std::memcpy(gPath, path.c_str(), path.size() + 1);
    void* warm[1];
    ::backtrace(warm, 1);  // loads what backtrace needs now, not inside the handler
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    // SA_RESETHAND restores the default action before the handler runs, so its closing raise ends
    // the process and does not enter the handler again. SA_ONSTACK selects the alternate stack
    // registered below.
    action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // A stack of its own, so that a stack overflow still gets its report.
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ::sigaltstack(&ss, nullptr);
    for (int sig : kSignals) ::sigaction(sig, &action, nullptr);
}

const char* buildId() { return kBuildId; }

std::string demangleReport(const std::string& report) {
    // In "app(_Z3foov+0x1c)" the group captures "_Z3foov", and replacing just that part gives
    // "app(foo()+0x1c)".
    static const std::regex mangled(R"(\((_Z[A-Za-z0-9_]+)\+)");
    std::string out;
    std::sregex_iterator it(report.begin(), report.end(), mangled), end;
    size_t at = 0;
    for (; it != end; ++it) {
        const std::smatch& m = *it;
        int status = 0;
        char* name = abi::__cxa_demangle(m[1].str().c_str(), nullptr, nullptr, &status);
        out.append(report, at, static_cast<size_t>(m.position(1)) - at);
        // A name that cannot be demangled is kept as it was. The demangled one is a malloc buffer,
        // hence the free that follows.
        out += status == 0 && name ? name : m[1].str();
        std::free(name);
        at = static_cast<size_t>(m.position(1) + m.length(1));
    }
    out.append(report, at, std::string::npos);
    return out;
}

}  // namespace vp::os
