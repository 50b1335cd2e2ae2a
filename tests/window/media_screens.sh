#!/bin/bash
# The title and the character select with the real media in a real window:
# the screens are not black and the cursors stand on the rows and slots
# the pictures draw. Usage: bash media_screens.sh <build-dir>
set -u
build=$(cd "${1:?usage: media_screens.sh <build-dir>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/tarnhollow_media_screens_XXXXXX)
pids=()

cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
    [ -n "${KEEP_SHOTS:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in Xvfb xdotool xwd xdpyinfo convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done
[ -x "$build/tarnhollow" ] || fail "no game at $build/tarnhollow"
[ -f "$build/media/title.png" ] || fail "no media folder at $build/media"

if [ -f "$here/lib.sh" ]; then
    # shellcheck source=/dev/null
    source "$here/lib.sh"
fi

# A display of our own.
display=""
for n in $(seq $((90 + $$ % 40)) 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || fail "no free X display"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"

(cd "$build" && SDL_AUDIODRIVER=dummy exec ./tarnhollow) >"$work/game.log" 2>&1 &
game=$!
pids+=($game)
wid=$(timeout 10 xdotool search --sync --name '^Tarnhollow$' | head -1)
[ -n "$wid" ] || { cat "$work/game.log" >&2; fail "the game window did not appear"; }
xdotool windowfocus --sync "$wid" 2>/dev/null
sleep 1

key() {   # held for a few frames, so polling sees it
    xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; sleep 0.4
}

shot() {  # the window's picture at 640x480, as text pixels
    xwd -id "$wid" -silent | convert xwd:- -filter point -resize '640x480!' "$work/$1.png" ||
        fail "screenshot $1 failed"
}

# "r g b" of one pixel.
pixel() {
    convert "$work/$1.png" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

# Colour distance within a tolerance (blends may differ by a little).
near() {  # near "r g b" r g b tol
    read -r a b c <<<"$1"
    local d=$(( (a-$2)*(a-$2) + (b-$3)*(b-$3) + (c-$4)*(c-$4) ))
    [ "$d" -le $(( $5 * $5 )) ]
}

not_black() {
    local mean
    mean=$(convert "$work/$1.png" -colorspace Gray -format "%[fx:int(1000*mean)]" info:)
    [ "$mean" -gt 60 ] || fail "$1 is (nearly) black: mean $mean/1000"
}

# The menu cursor is a sword whose blade is this pale steel.
blade="232 238 246"

shot title
not_black title
read -r r g b <<<"$blade"
near "$(pixel title 202 379)" "$r" "$g" "$b" 24 || fail "no cursor on the story row (380): $(pixel title 202 379)"
near "$(pixel title 202 414)" "$r" "$g" "$b" 24 && fail "cursor also on the second row before any key"

key Down
shot title_down
near "$(pixel title_down 202 414)" "$r" "$g" "$b" 24 ||
    fail "Down did not put the cursor on the computer row (415): $(pixel title_down 202 414)"
near "$(pixel title_down 202 379)" "$r" "$g" "$b" 24 && fail "cursor left behind on the story row"

key space
shot select
not_black select
# Player 1's red frame round the hero, the computer's green frame round the
# wizard (the opening choices of a run), left edges of the frames.
near "$(pixel select 260 240)" 224 48 48 40 || fail "no player-1 cursor on the hero: $(pixel select 260 240)"
near "$(pixel select 394 240)" 64 176 96 40 || fail "no computer cursor on the wizard: $(pixel select 394 240)"

kill "$game" 2>/dev/null
echo "PASS: title and select screens show the media with their cursors"
