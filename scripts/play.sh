#!/usr/bin/env bash
# Builds the game and plays it in a window (F11 toggles fullscreen). Extra arguments pass on, so
# `./scripts/play.sh --headless --script my.vps` plays a driver script instead (../shared/driver.md).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset default
cmake --build --preset default --target vorthane
exec ./build/vorthane "$@"
