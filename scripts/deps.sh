#!/usr/bin/env bash
# Installs the Debian packages the build needs, and any named as arguments, skipping what is
# already there.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config libglm-dev nlohmann-json3-dev libsqlite3-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          # physics
          libbullet-dev
          # content packs: archives, downloads, and the test servers that serve them
          libzip-dev libcurl4-openssl-dev libcpp-httplib-dev
          # video: decoding (the game) and encoding (tools/video_maker)
          libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
          # window
          libsdl2-dev libsdl2-ttf-dev libepoxy-dev libstb-dev fonts-dejavu-core xvfb xauth libgl1-mesa-dri libsdl2-mixer-dev
          "$@")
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
