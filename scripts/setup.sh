#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, run and test AutoRun.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  cmake ninja-build locales
  gcc-mingw-w64-i686-win32 g++-mingw-w64-i686-win32 mingw-w64-i686-dev
  wine wine32 fonts-wine xvfb xauth x11-utils xdotool imagemagick
  googletest clang-format
  osslsigncode openssl xorriso
  fonts-wqy-microhei
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=
[ "$(id -u)" -ne 0 ] && SUDO=sudo
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
