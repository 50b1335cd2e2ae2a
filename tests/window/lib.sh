# Shared helpers for the real-window tests. Source it from a test script:
#
#   source "$(dirname "$0")/lib.sh"
#
# Functions:
#   win_require_tools          exit 0 with a "SKIP:" line when Xvfb is missing
#                              (the one reason a window test may skip); exit 1
#                              when Xvfb is there but xdotool, xdpyinfo, xwd or
#                              convert is not.
#   win_start_xvfb [WxHxD]     start Xvfb on a free display (default
#                              1024x768x24), wait until xdpyinfo answers, export
#                              DISPLAY; sets WIN_XVFB_PID. Fails the test when
#                              no server comes up.
#   win_tmpdir                 a fresh temporary folder in WIN_TMP, removed by
#                              win_cleanup.
#   win_start_game DIR [ARGS]  start DIR/tarnhollow with SDL_AUDIODRIVER=dummy
#                              (or $WIN_AUDIODRIVER when set), stdout/stderr
#                              into $WIN_TMP/game.out/.err; sets WIN_GAME_PID.
#   win_find_window            wait (at most 10 s) for the window titled
#                              "Tarnhollow" and focus it; sets WIN_WID. Fails
#                              the test when none appears.
#   win_key KEY                hold KEY (an xdotool key name) for 0.1 s; a
#                              press and release within one frame would be
#                              invisible to a game that polls its keys.
#   win_wait_exit SECONDS      wait for the game to end; sets WIN_GAME_RC
#                              (124 when it had not ended in time, after
#                              which it is killed).
#   win_screenshot FILE        the whole screen as a PNG.
#   win_not_black FILE         succeeds when the picture has a pixel that is
#                              not black.
#   win_media_copy DIR BUILD   DIR gets a copy of BUILD/tarnhollow and a copy
#                              of BUILD/media made of symbolic links, so a test
#                              can remove or replace single files. The binary
#                              must be a real copy: the game finds its media
#                              beside the file it runs from.
#   win_fail MESSAGE           print "FAIL: MESSAGE" and the game's stderr, exit 1.
#   win_cleanup                kill (by PID) every process started here, remove
#                              WIN_TMP; installed as an EXIT trap.
#
# Every process is started in the background and remembered by its PID; the
# EXIT trap ends them, so a failing test leaves nothing running.

WIN_PIDS=()
WIN_TMP=""
WIN_XVFB_PID=""
WIN_GAME_PID=""
WIN_GAME_RC=""
WIN_WID=""

win_cleanup() {
    local pid
    for pid in "${WIN_PIDS[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${WIN_PIDS[@]}"; do
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    WIN_PIDS=()
    if [ -n "$WIN_TMP" ] && [ -d "$WIN_TMP" ]; then rm -rf "$WIN_TMP"; fi
}
trap win_cleanup EXIT

win_fail() {
    echo "FAIL: $*"
    if [ -n "$WIN_TMP" ] && [ -s "$WIN_TMP/game.err" ]; then
        echo "--- game stderr:"
        cat "$WIN_TMP/game.err"
    fi
    exit 1
}

win_require_tools() {
    if ! command -v Xvfb >/dev/null 2>&1; then
        echo "SKIP: Xvfb is not installed (apt-get install xvfb xdotool x11-utils x11-apps imagemagick)"
        exit 0
    fi
    local tool
    for tool in xdotool xdpyinfo xwd convert; do
        command -v "$tool" >/dev/null 2>&1 || win_fail "$tool is not installed"
    done
}

win_tmpdir() {
    WIN_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tarnhollow_window.XXXXXX") || win_fail "mktemp"
}

win_start_xvfb() {
    local screen=${1:-1024x768x24}
    local n
    [ -n "$WIN_TMP" ] || win_tmpdir
    # A display is free when neither its lock file nor its socket exists;
    # a server that still loses the race fails to start and the next number
    # is tried.
    for n in $(seq 90 190); do
        [ -e "/tmp/.X$n-lock" ] && continue
        [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 "$screen" -nolisten tcp >"$WIN_TMP/xvfb.log" 2>&1 &
        WIN_XVFB_PID=$!
        WIN_PIDS+=("$WIN_XVFB_PID")
        local i
        for i in $(seq 1 50); do
            if ! kill -0 "$WIN_XVFB_PID" 2>/dev/null; then break; fi
            if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            sleep 0.1
        done
        kill "$WIN_XVFB_PID" 2>/dev/null
        wait "$WIN_XVFB_PID" 2>/dev/null
    done
    win_fail "no Xvfb server came up"
}

win_start_game() {
    local dir=$1
    shift
    [ -x "$dir/tarnhollow" ] || win_fail "no game binary at $dir/tarnhollow"
    SDL_AUDIODRIVER=${WIN_AUDIODRIVER:-dummy} "$dir/tarnhollow" "$@" >"$WIN_TMP/game.out" 2>"$WIN_TMP/game.err" &
    WIN_GAME_PID=$!
    WIN_PIDS+=("$WIN_GAME_PID")
}

win_find_window() {
    WIN_WID=$(timeout 10 xdotool search --sync --name '^Tarnhollow$' 2>/dev/null | head -n 1)
    [ -n "$WIN_WID" ] || win_fail "no window titled Tarnhollow appeared within 10 s"
    timeout 10 xdotool windowfocus --sync "$WIN_WID" >/dev/null 2>&1 || win_fail "could not focus the window"
}

win_key() {
    xdotool keydown "$1"
    sleep 0.1
    xdotool keyup "$1"
}

win_wait_exit() {
    local seconds=$1
    local i
    for i in $(seq 1 $((seconds * 10))); do
        if ! kill -0 "$WIN_GAME_PID" 2>/dev/null; then
            wait "$WIN_GAME_PID"
            WIN_GAME_RC=$?
            return 0
        fi
        sleep 0.1
    done
    kill -9 "$WIN_GAME_PID" 2>/dev/null
    wait "$WIN_GAME_PID" 2>/dev/null
    WIN_GAME_RC=124
}

win_screenshot() {
    xwd -root -silent | convert xwd:- "$1" || win_fail "screenshot failed"
}

win_not_black() {
    local max
    max=$(convert "$1" -format '%[fx:maxima.r+maxima.g+maxima.b]' info: 2>/dev/null)
    [ -n "$max" ] && awk -v m="$max" 'BEGIN { exit !(m > 0) }'
}

win_media_copy() {
    local dir=$1 build=$2
    local media="$build/media"
    [ -d "$media" ] || win_fail "no media folder at $media"
    mkdir -p "$dir/media" || win_fail "mkdir $dir/media"
    cp "$build/tarnhollow" "$dir/tarnhollow" 2>/dev/null || win_fail "cannot copy the game binary"
    (cd "$media" && find . -type d) | while read -r d; do mkdir -p "$dir/media/$d"; done
    (cd "$media" && find . -type f) | while read -r f; do ln -s "$media/${f#./}" "$dir/media/${f#./}"; done
}
