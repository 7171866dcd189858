// The clock both start-up probes report on: the launcher reads it just before it starts a probe
// and passes the reading as the probe's first argument, so a probe's figure covers loading the
// program too.
#pragma once

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace bench {

// Nanoseconds on the monotonic clock, comparable across processes.
inline int64_t monotonicNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Prints the milliseconds since `startArgument` (a launcher's monotonicNanoseconds) on one line
// and ends the process at once: its tear-down is not part of the start.
[[noreturn]] inline void reportAndExit(const char* startArgument) {
    const int64_t start = std::strtoll(startArgument, nullptr, 10);
    std::printf("%.3f\n", static_cast<double>(monotonicNanoseconds() - start) / 1e6);
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace bench
