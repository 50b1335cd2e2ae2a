#!/usr/bin/env bash
# Sets up, builds and starts the game. Arguments go to the game ("-f" = full screen).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
exec build/tarnhollow "$@"
