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
win_require_build "$BUILD"
win_tmpdir

# -- No display at all: start-up fails with 255 and says why, rather than
# running where nobody can see it.
env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy timeout 10 "$BUILD/tarnhollow" \
    >"$WIN_TMP/game.out" 2>"$WIN_TMP/game.err"
rc=$?
[ "$rc" = "255" ] || win_fail "no display: exit status $rc, not 255"
grep -q "LibInit.*display" "$WIN_TMP/game.err" || win_fail "no display: stderr does not say so"
echo "ok: without a display start-up ends with 255 and says why"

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
[ "$(win_max "$WIN_TMP/title.png" 1x1+0+0)" = "0" ] || win_fail "the screen's corner is not black: the window is not 640x480"
size=$(xdotool getwindowgeometry "$WIN_WID" | awk '/Geometry/ { print $2 }')
[ "$size" = "640x480" ] || win_fail "window is $size, not 640x480"
# A resized window shows the same picture scaled, 4:3 kept: at 1000x500 it
# is 667x500 (rounded down to 666) with bars left and right.
xwd -id "$WIN_WID" -silent | convert xwd:- "$WIN_TMP/window.png" || win_fail "window screenshot"
xdotool windowmove "$WIN_WID" 0 0 windowsize "$WIN_WID" 1000 500
sleep 0.5
xwd -id "$WIN_WID" -silent | convert xwd:- "$WIN_TMP/resized.png" || win_fail "window screenshot"
[ "$(convert "$WIN_TMP/resized.png" -format '%wx%h' info:)" = "1000x500" ] || win_fail "the window did not resize"
bars=$(convert "$WIN_TMP/resized.png" \( +clone -crop 167x500+0+0 \) \( -clone 0 -crop 167x500+833+0 \) \
       -delete 0 -append -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)
[ "$bars" = "0" ] || win_fail "resized window: the bars beside the picture are not black"
convert "$WIN_TMP/resized.png" -crop 666x500+167+0 +repage -filter point -resize 640x480! "$WIN_TMP/scaled.png"
differ=$(compare -metric AE -fuzz 10% "$WIN_TMP/window.png" "$WIN_TMP/scaled.png" null: 2>&1 | cut -d' ' -f1)
[ "${differ%.*}" -lt 15360 ] || win_fail "resized window: the scaled picture differs from the original in $differ pixels"
win_key Escape
win_wait_exit 5
[ "$WIN_GAME_RC" = "0" ] || win_fail "Escape: exit status $WIN_GAME_RC, not 0"
echo "ok: a resized window letterboxes the picture"
echo "ok: Escape ends the game with 0"

# -- A close request ends the game with 0: SIGTERM, and the message a
# window manager sends when the player clicks the close button (xdotool
# has no way to send it, so a few lines of Xlib do).
win_start_game "$BUILD"
win_find_window
sleep 0.3
kill -TERM "$WIN_GAME_PID"
win_wait_exit 5
[ "$WIN_GAME_RC" = "0" ] || win_fail "SIGTERM: exit status $WIN_GAME_RC, not 0"
echo "ok: SIGTERM ends the game with 0"

# A close request that comes during a story fade (hundreds of presents in
# one frame, which pump events but cannot stop) still ends the game once the
# fade is over: Space on the title and on the select screen start the story.
win_start_game "$BUILD"
win_find_window
sleep 0.3
win_key space
sleep 0.2
win_key space
sleep 1
kill -0 "$WIN_GAME_PID" 2>/dev/null || win_fail "the game ended before the story fade"
kill -TERM "$WIN_GAME_PID"
win_wait_exit 10
[ "$WIN_GAME_RC" = "0" ] || win_fail "SIGTERM during a fade: exit status $WIN_GAME_RC, not 0"
echo "ok: SIGTERM during a story fade ends the game with 0 after the fade"

cat >"$WIN_TMP/close.c" <<'CODE'
#include <X11/Xlib.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    Display* d = XOpenDisplay(NULL);
    if (!d || argc < 2) return 1;
    XEvent e = {0};
    e.xclient.type = ClientMessage;
    e.xclient.window = (Window)strtoul(argv[1], NULL, 0);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
    XCloseDisplay(d);
    return 0;
}
CODE
if cc -o "$WIN_TMP/close" "$WIN_TMP/close.c" -lX11 2>"$WIN_TMP/cc.log"; then
    win_start_game "$BUILD"
    win_find_window
    sleep 0.3
    "$WIN_TMP/close" "$WIN_WID" || win_fail "could not send the close message"
    win_wait_exit 5
    [ "$WIN_GAME_RC" = "0" ] || win_fail "close button: exit status $WIN_GAME_RC, not 0"
    echo "ok: the window's close button ends the game with 0"
else
    echo "note: no Xlib headers to build the close-button sender; that check is left out"
fi

# -- No sound device: the game runs silent after exactly one warning.
WIN_AUDIODRIVER=no_such_driver win_start_game "$BUILD"
win_find_window
sleep 0.3
win_key Escape
win_wait_exit 5
[ "$WIN_GAME_RC" = "0" ] || win_fail "no sound device: exit status $WIN_GAME_RC, not 0"
lines=$(wc -l <"$WIN_TMP/game.err")
[ "$lines" = "1" ] && grep -q "without sound" "$WIN_TMP/game.err" ||
    win_fail "no sound device: expected one warning on stderr, got $lines lines"
echo "ok: without a sound device the game runs silent after one warning"

# -- "-f": full screen. On a 16:9 display the 4:3 picture fills the height
# and leaves black bars left and right.
win_start_xvfb 1280x720x24
win_start_game "$BUILD" -f
win_find_window
sleep 0.5
size=$(xdotool getwindowgeometry "$WIN_WID" | awk '/Geometry/ { print $2 }')
[ "$size" = "1280x720" ] || win_fail "-f: window is $size, not the display's 1280x720"
win_screenshot "$WIN_TMP/full.png"
[ "$(win_max "$WIN_TMP/full.png" 160x720+0+0)" = "0" ] || win_fail "-f: no black bar on the left"
[ "$(win_max "$WIN_TMP/full.png" 160x720+1120+0)" = "0" ] || win_fail "-f: no black bar on the right"
[ "$(win_max "$WIN_TMP/full.png" 960x720+160+0)" != "0" ] || win_fail "-f: the picture is black"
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

# -- Without a sound device a broken sound still fails its own load.
ln -s "$BUILD/media/select.png" "$copy/media/select.png"
rm "$copy/media/sentou.mp3"
echo "not a sound" >"$copy/media/sentou.mp3"
WIN_AUDIODRIVER=no_such_driver win_start_game "$copy"
win_wait_exit 10
[ "$WIN_GAME_RC" = "255" ] || win_fail "broken sound, no device: exit status $WIN_GAME_RC, not 255"
grep -q "LoadSoundHandle.*sentou.mp3" "$WIN_TMP/game.err" ||
    win_fail "broken sound, no device: stderr does not name sentou.mp3"
echo "ok: without a sound device a broken sentou.mp3 still ends start-up with 255"
echo "PASS"
