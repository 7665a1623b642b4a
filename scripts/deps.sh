#!/usr/bin/env bash
# Installs the Debian 12 packages Brisk builds and tests with, when any is missing.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev qt6-multimedia-dev libgl-dev libxcb-shm0-dev xvfb xauth xdotool imagemagick
          clang-14 libclang-rt-14-dev clang-tidy clang-format
          x11-utils python3 desktop-file-utils openbox
          appstream lintian mandoc groff-base dpkg-dev
          pulseaudio pulseaudio-utils sox locales libc-l10n)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
