#!/usr/bin/env bash
# Installs what the game needs to build, run and be tested on Debian.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libpng-dev zlib1g-dev libfontconfig-dev fonts-vlgothic
  # SDL draws its X11 message box with X core fonts, and the X server has
  # none of its own that fit; this one also has the Japanese glyphs.
  xfonts-base
  libmpg123-dev libmp3lame-dev
  libgtest-dev libbenchmark-dev
  xvfb xdotool x11-utils x11-apps imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
