#!/usr/bin/env bash
# Installs what the clang and fuzz presets need on top of scripts/deps.sh: clang and its runtime
# libraries (libFuzzer and the sanitizers), skipping what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
packages=(clang libclang-rt-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
