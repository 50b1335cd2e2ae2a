#!/bin/bash
# Start-up of the real game: a missing media file that start-up relies on
# ends the program with -1 and a message naming the file; a missing banner
# picture does not stop it; only the exact command line "-f" is full screen.
# Usage: bash shell_startup.sh <build-dir>
set -u
build=$(cd "${1:?usage: shell_startup.sh <build-dir>}" && pwd)
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

win_setup "$build"

# A game folder of its own (the media linked file by file), minus one file.
game_folder_without() {
    dir=$WIN_TMP/$2
    win_media_copy "$dir" "$build"
    rm "$dir/media/$1"
}

# Started from elsewhere, so that only the program's own folder can supply
# the media.
game_folder_without hit01.bmp no_hit
WIN_GAME_CWD=/ win_start_game "$dir"
win_wait_exit 20
[ "$WIN_GAME_RC" -eq 255 ] || win_fail "a missing hit01.bmp should end the game with -1, got $WIN_GAME_RC"
grep -q "hit01.bmp" "$WIN_TMP/game.err" || win_fail "no message names hit01.bmp: $(cat "$WIN_TMP/game.err")"

# Without a win banner the game starts and runs until Escape.
game_folder_without skill/1win.png no_banner
WIN_GAME_CWD=/ win_start_game "$dir"
win_find_window
sleep 1
kill -0 "$WIN_GAME_PID" 2>/dev/null || win_fail "the game ended without 1win.png"
win_quit_with_escape 5

# The command line: only exactly "-f" fills the screen (1024x768 here).
size_for() {
    WIN_GAME_CWD=$build win_start_game "$build" "$@"
    win_find_window
    sleep 0.5
    size=$(xdotool getwindowgeometry "$WIN_WID" | sed -n 's/.*Geometry: //p')
    win_hold Escape 0.3
    win_wait_exit 5
}
size_for -f
[ "$size" = "1024x768" ] || win_fail "-f did not select full screen"
size_for -f x
[ "$size" = "640x480" ] || win_fail "-f x should give a window"
size_for -F
[ "$size" = "640x480" ] || win_fail "-F should give a window"
size_for
[ "$size" = "640x480" ] || win_fail "no arguments should give a window"

echo "PASS: a missing tested file ends start-up with -1 and names it; a missing banner does not"
