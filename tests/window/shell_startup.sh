#!/bin/bash
# Start-up of the real game: a missing media file that start-up relies on
# ends the program with -1 and a message naming the file; a missing banner
# picture does not stop it; only the exact command line "-f" is full screen. Usage: bash shell_startup.sh <build-dir>
set -u
build=$(cd "${1:?usage: shell_startup.sh <build-dir>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/tarnhollow_shell_startup_XXXXXX)
# shellcheck source=shell_common.inc
source "$here/shell_common.inc"

# A game folder of its own: the program (copied, since paths are taken from
# the folder that holds it) and the media linked file by file, minus one.
game_folder_without() {
    local dir=$work/$2
    mkdir -p "$dir"
    cp "$build/tarnhollow" "$dir/"
    (cd "$build" && find media -type d) | while read -r d; do mkdir -p "$dir/$d"; done
    (cd "$build" && find media -type f) | while read -r f; do ln -s "$build/$f" "$dir/$f"; done
    rm "$dir/media/$1"
    echo "$dir"
}

dir=$(game_folder_without hit01.bmp no_hit)
(cd / && SDL_AUDIODRIVER=dummy timeout 20 "$dir/tarnhollow") >"$work/no_hit.out" 2>"$work/no_hit.err"
code=$?
[ "$code" -eq 255 ] || fail "a missing hit01.bmp should end the game with -1, got $code"
grep -q "hit01.bmp" "$work/no_hit.err" || fail "no message names hit01.bmp: $(cat "$work/no_hit.err")"

# Without a win banner the game starts and runs until Escape.
dir=$(game_folder_without skill/1win.png no_banner)
(cd / && SDL_AUDIODRIVER=dummy exec "$dir/tarnhollow") >"$work/game.log" 2>&1 &
game=$!
pids+=($game)
wid=$(timeout 10 xdotool search --sync --name '^Tarnhollow$' | head -1)
[ -n "$wid" ] || fail "the game did not start without 1win.png"
xdotool windowfocus --sync "$wid" 2>/dev/null
sleep 1
kill -0 "$game" 2>/dev/null || fail "the game ended without 1win.png"
xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "Escape did not end the game"
wait "$game"
code=$?
[ "$code" -eq 0 ] || fail "the game ended with $code after Escape"
# The command line: only exactly "-f" fills the screen (1024x768 here).
size_for() {
    (cd "$build" && SDL_AUDIODRIVER=dummy exec ./tarnhollow "$@") >"$work/game.log" 2>&1 &
    game=$!
    pids+=($game)
    wid=$(timeout 10 xdotool search --sync --name '^Tarnhollow$' | head -1)
    [ -n "$wid" ] || fail "the game did not start with: $*"
    sleep 0.5
    xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p'
    xdotool windowfocus --sync "$wid" 2>/dev/null
    xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
    for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
    kill "$game" 2>/dev/null
    wait "$game" 2>/dev/null
}
[ "$(size_for -f)" = "1024x768" ] || fail "-f did not select full screen"
[ "$(size_for -f x)" = "640x480" ] || fail "-f x should give a window"
[ "$(size_for -F)" = "640x480" ] || fail "-F should give a window"
[ "$(size_for)" = "640x480" ] || fail "no arguments should give a window"

echo "PASS: a missing tested file ends start-up with -1 and names it; a missing banner does not"
