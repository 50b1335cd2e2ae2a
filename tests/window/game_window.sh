#!/bin/bash
# The real game in a real (virtual) X window: it opens its window, shows
# frames, ends with 0 on Escape and on a close request (SIGTERM, which SDL
# delivers as a quit event like a window manager's close), and ends with 255
# naming the file when a file it must load is missing.
#
#   bash game_window.sh <build-dir>
source "$(dirname "$0")/lib.sh"

BUILD=${1:?usage: game_window.sh <build-dir>}
BUILD=$(cd "$BUILD" && pwd)
win_require_tools
[ -x "$BUILD/tarnhollow" ] || win_fail "no $BUILD/tarnhollow (build it first)"
[ -d "$BUILD/media" ] || win_fail "no $BUILD/media (build the media target first)"
win_tmpdir
win_start_xvfb 1024x768x24

# -- Escape ends the game with 0, after it has shown a picture.
win_start_game "$BUILD"
win_find_window
sleep 0.5
kill -0 "$WIN_GAME_PID" 2>/dev/null || win_fail "the game ended on its own"
win_screenshot "$WIN_TMP/title.png"
win_not_black "$WIN_TMP/title.png" || win_fail "the window shows only black"
# Windowed at 640x480: the picture sits in the middle of the screen and the
# corners of the screen stay black.
corner=$(convert "$WIN_TMP/title.png" -crop 1x1+0+0 -format '%[fx:r+g+b]' info:)
[ "$corner" = "0" ] || win_fail "the screen's corner is not black: the window is not 640x480"
size=$(xdotool getwindowgeometry "$WIN_WID" | awk '/Geometry/ { print $2 }')
[ "$size" = "640x480" ] || win_fail "window is $size, not 640x480"
win_key Escape
win_wait_exit 5
[ "$WIN_GAME_RC" = "0" ] || win_fail "Escape: exit status $WIN_GAME_RC, not 0"
echo "ok: Escape ends the game with 0"

# -- A close request ends the game with 0.
win_start_game "$BUILD"
win_find_window
sleep 0.3
kill -TERM "$WIN_GAME_PID"
win_wait_exit 5
[ "$WIN_GAME_RC" = "0" ] || win_fail "close request: exit status $WIN_GAME_RC, not 0"
echo "ok: a close request ends the game with 0"

# -- "-f": full screen. On a 16:9 display the 4:3 picture fills the height
# and leaves black bars left and right.
win_start_xvfb 1280x720x24
win_start_game "$BUILD" -f
win_find_window
sleep 0.5
size=$(xdotool getwindowgeometry "$WIN_WID" | awk '/Geometry/ { print $2 }')
[ "$size" = "1280x720" ] || win_fail "-f: window is $size, not the display's 1280x720"
win_screenshot "$WIN_TMP/full.png"
brightness() { convert "$WIN_TMP/full.png" -crop "$1" +repage -format '%[fx:maxima.r+maxima.g+maxima.b]' info:; }
[ "$(brightness 160x720+0+0)" = "0" ] || win_fail "-f: no black bar on the left"
[ "$(brightness 160x720+1120+0)" = "0" ] || win_fail "-f: no black bar on the right"
[ "$(brightness 960x720+160+0)" != "0" ] || win_fail "-f: the picture is black"
win_key Escape
win_wait_exit 5
[ "$WIN_GAME_RC" = "0" ] || win_fail "-f: exit status $WIN_GAME_RC, not 0"
echo "ok: -f opens full screen with the picture letterboxed"

# -- A missing file that start-up needs: 255 and a line naming the file.
copy="$WIN_TMP/copy"
win_media_copy "$copy" "$BUILD"
rm "$copy/media/select.png"
win_start_game "$copy"
win_wait_exit 10
[ "$WIN_GAME_RC" = "255" ] || win_fail "missing file: exit status $WIN_GAME_RC, not 255"
grep -q "select.png" "$WIN_TMP/game.err" || win_fail "missing file: stderr does not name select.png"
echo "ok: a missing select.png ends start-up with 255 and says so"
echo "PASS"
