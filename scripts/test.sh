#!/usr/bin/env bash
# Builds everything and runs every test (unit suites and driver scenarios) through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset default
cmake --build --preset default
ctest --preset default -j"$(nproc)"
