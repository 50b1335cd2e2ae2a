#!/usr/bin/env bash
# Sets up, builds and runs every test: the whole suite (unit, replay and
# real-window tests under Xvfb), then the headless suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 300)
# The long soak: 300 seeded battles against the computer (a few seconds).
build/arena_soak 300

# The real-window tests drive Mesa and X, whose own allocations the leak
# checker would report; the sanitizer pass covers the game and the library
# through the headless backend.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTARNHOLLOW_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   ctest --output-on-failure -j"$jobs" --timeout 600 -LE window)
