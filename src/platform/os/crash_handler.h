// The crash handler: on a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) it writes a
// report into the data folder — the signal, the build id, the stack (function names where the
// executable exports them) and the last log lines — and lets the signal end the process as it
// would have. The report is written with plain system calls; the log lines come last, as the
// one part read from the program's own memory.
#pragma once

#include <string>

namespace vp::os {

// The report file's name in the data folder.
inline constexpr const char* kCrashReportFile = "crash_report.txt";

// Installs the handler, writing into `dataDir` (again later: a new folder).
void installCrashHandler(const std::string& dataDir);
// This build's id (the source revision and the build time).
const char* buildId();
// A report's stack with C++ names made readable again (done at the next start, where it is safe).
std::string demangleReport(const std::string& report);

}  // namespace vp::os
