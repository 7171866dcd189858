// Crashes on purpose with the crash handler installed: `crash_tool DIR segv|abort`.
#include <cstdlib>
#include <cstring>

#include "platform/engine/log.h"
#include "platform/os/crash_handler.h"

// Outside an unnamed namespace, so the exported symbol names it in the report.
namespace crash_tool {

__attribute__((noinline)) void crashInsideTheTool(const char* how) {
    if (std::strcmp(how, "abort") == 0) std::abort();
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

}  // namespace crash_tool

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    vp::log::setOutputEnabled(false);
    vp::os::installCrashHandler(argv[1]);
    vp::log::info("the last line before the crash");
    crash_tool::crashInsideTheTool(argv[2]);
    return 0;
}
