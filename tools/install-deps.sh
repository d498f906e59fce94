#!/usr/bin/env bash
# Installs every Debian package Felthaven needs to build, run and test.
# Idempotent and quiet: packages already present are left alone.
set -euo pipefail

packages=(
  # toolchain
  build-essential g++-12 cmake ninja-build ccache mold pkg-config git clang-format
  # libraries
  qt6-base-dev qt6-base-dev-tools qt6-websockets-dev qt6-charts-dev qt6-multimedia-dev
  qt6-l10n-tools libqt6svg6-dev libqt6opengl6-dev libgl-dev libxkbcommon-dev libvulkan-dev
  qcoro-qt6-dev nlohmann-json3-dev libpng-dev
  # webp and tiff photos for the profile picture
  qt6-image-formats-plugins
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libgstreamer-plugins-bad1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-nice
  # tests and benchmarks; clang with libFuzzer for tools/fuzz.sh
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  xvfb xauth x11-apps xdotool dbus-x11 openssl poppler-utils imagemagick
  at-spi2-core python3-pyatspi
  # xwininfo: the stacking order of the windows on the virtual X server
  x11-utils
  # desktop-file-validate and update-desktop-database for the desktop launcher
  desktop-file-utils
  # a desktop secret store (Secret Service) for the tests of the sign-in's secret store
  gnome-keyring
  # Windows runner: cross compiler and Wine
  mingw-w64 g++-mingw-w64-x86-64-posix wine wine64
  # fonts for rendering
  fonts-dejavu-core
  # the report's Helvetica-compatible face, built into the library
  fonts-liberation2
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Node.js with npm runs the cloud sign-in's local emulator in the tests (tools/auth-emulator.sh). A
# machine may already have Node.js from elsewhere, with npm inside it; Debian's own packages are
# installed only when npm is missing.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if [ "${#missing[@]}" -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
