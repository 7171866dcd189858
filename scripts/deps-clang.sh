#!/usr/bin/env bash
# Installs what the clang and fuzz presets need on top of scripts/deps.sh: clang and its runtime
# libraries (libFuzzer and the sanitizers), skipping what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."
exec ./scripts/deps.sh clang libclang-rt-dev
