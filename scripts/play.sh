#!/usr/bin/env bash
# Builds the game and plays it. Until the window front end lands this is the headless game
# reading driver commands from standard input (see ../shared/driver.md); extra arguments pass on.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset default
cmake --build --preset default --target vorthane
exec ./build/vorthane "$@"
