#!/bin/bash
# A missing stage file on a real X server: start-up shows the load-error box
# and stands still until the player closes it, then the title follows. Where
# the server has no font the box could be drawn with, the words go to stderr
# and the game goes straight on.
# Usage: bash battle_stage_box.sh <build-dir>
set -u
build=$(cd "${1:?usage: battle_stage_box.sh <build-dir>}" && pwd)
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

caption="読み込みエラー"

win_setup "$build" stage_box
game=$WIN_TMP/no_stage
win_media_copy "$game" "$build"
rm "$game/media/firstmap.txt"

# The top-level window whose title is exactly $1, looking once and then for
# at most $2 seconds; empty when none came. (xdotool's own search cannot
# match a title outside Latin-1.)
window_titled() {
    local id i
    for i in $(seq 0 $(($2 * 10))); do
        for id in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'); do
            if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
}

# x y width height of a window on the screen.
corner_and_size() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
                             /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}

# The game window's picture shows more than black within $1 seconds; with
# $2 (a convert -draw rectangle) that part is left out: where the box lay,
# X keeps the box's pixels until the game draws there.
wait_for_picture() {
    local i
    for i in $(seq 0 $(($1 * 10))); do
        win_shot picture
        if [ -n "${2:-}" ]; then
            convert "$WIN_SHOTS/picture.png" -fill black -draw "$2" "$WIN_SHOTS/picture.png" ||
                win_fail "masking the box"
        fi
        win_not_black "$WIN_SHOTS/picture.png" && return 0
        sleep 0.1
    done
    return 1
}

# -- With X core fonts (what setup installs) the box appears. A UTF-8 locale
# gives it the Japanese glyphs; in other locales it shows without its text.
LC_ALL=C.UTF-8 WIN_GAME_CWD=$game win_start_game "$game"
box=$(window_titled "$caption" 10)
[ -n "$box" ] || win_fail "no window titled $caption appeared within 10 s (setup installs xfonts-base for it)"
xwd -id "$box" -silent | convert xwd:- "$WIN_TMP/box.png" || win_fail "box screenshot"
height=$(convert "$WIN_TMP/box.png" -format '%h' info:)
# Above the button: the text, lighter than anything else in the box.
text=$(win_max "$WIN_TMP/box.png" "x$((height / 3))+0+0")
awk -v m="$text" 'BEGIN { exit !(m > 2.0) }' || win_fail "the box shows no text"

# The game waits: still running, and its window has presented nothing while
# the box stays up (black all round the box, which lies over the window).
win_find_window
sleep 2
kill -0 "$WIN_GAME_PID" 2>/dev/null || win_fail "the game ended while the box was up"
[ -n "$(window_titled "$caption" 1)" ] || win_fail "the box went away by itself"
read -r bx by bw bh < <(corner_and_size "$box")
read -r gx gy _ _ < <(corner_and_size "$WIN_WID")
box_area="rectangle $((bx - gx)),$((by - gy)) $((bx - gx + bw - 1)),$((by - gy + bh - 1))"
wait_for_picture 0 "$box_area" && win_fail "the game went on to the title behind the box"

# Enter presses the box's button; then the title follows.
timeout 10 xdotool windowfocus --sync "$box" >/dev/null 2>&1 || win_fail "could not focus the box"
win_key Return
for _ in $(seq 1 50); do
    [ -z "$(window_titled "$caption" 0)" ] && break
    sleep 0.1
done
[ -z "$(window_titled "$caption" 0)" ] || win_fail "Enter did not close the box"
wait_for_picture 5 "$box_area" || win_fail "no title after the box was closed"
kill -0 "$WIN_GAME_PID" 2>/dev/null || win_fail "the game ended after the box"
win_find_window
win_quit_with_escape 5
grep -q "$caption" "$WIN_TMP/game.err" && win_fail "the box's words went to stderr although the box was shown"
echo "ok: the box appears, the game waits for it, the title follows"

# -- A server with only its built-in fonts cannot draw the box: the words
# go to stderr and the title follows without waiting.
win_start_xvfb 1024x768x24 -fp built-ins
WIN_GAME_CWD=$game win_start_game "$game"
win_find_window
wait_for_picture 10 || win_fail "no title without a box"
grep -q "$caption: ゲームを終了してください" "$WIN_TMP/game.err" ||
    win_fail "without a box the words did not go to stderr"
[ -z "$(window_titled "$caption" 0)" ] || win_fail "a box appeared on a server without fonts"
win_quit_with_escape 5
echo "ok: without a box the words go to stderr and the game goes on"

echo "PASS: a missing stage file shows the load-error box and waits for it"
