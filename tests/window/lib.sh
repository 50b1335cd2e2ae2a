# Shared helpers for the real-window tests. Source it from a test script:
#
#   source "$(dirname "$0")/lib.sh"
#
# Set-up and the game process:
#   win_require_tools          exit 0 with a "SKIP:" line when Xvfb is missing
#                              (the one reason a window test may skip); exit 1
#                              when Xvfb is there but xdotool, xdpyinfo, xwd,
#                              convert or compare is not.
#   win_require_build DIR      fail unless DIR holds the built game and its
#                              media folder.
#   win_start_xvfb [WxHxD [XVFB-ARGS]]
#                              start Xvfb on a free display (default
#                              1024x768x24; further arguments go to Xvfb, such
#                              as -fp FONTPATH), wait until xdpyinfo answers,
#                              export DISPLAY; sets WIN_XVFB_PID. Fails the
#                              test when no server comes up.
#   win_tmpdir                 a fresh temporary folder in WIN_TMP, removed by
#                              win_cleanup.
#   win_shots_dir NAME         sets WIN_SHOTS, the folder win_shot writes to:
#                              WIN_TMP, or with KEEP_SHOTS set a folder
#                              /tmp/tarnhollow_NAME_XXXXXX that is kept (and
#                              printed).
#   win_setup DIR [NAME]       the usual start of a test: win_require_tools,
#                              win_require_build DIR, win_tmpdir,
#                              win_shots_dir NAME (when given), win_start_xvfb.
#   win_start_game DIR [ARGS]  start DIR/tarnhollow with SDL_AUDIODRIVER=dummy
#                              (or $WIN_AUDIODRIVER when set), from the folder
#                              $WIN_GAME_CWD when set (else the current one),
#                              stdout/stderr into $WIN_TMP/game.out/.err; sets
#                              WIN_GAME_PID.
#   win_find_window            wait (at most 10 s) for the window titled
#                              "Tarnhollow" and focus it; sets WIN_WID. Fails
#                              the test when none appears.
#   win_open_game DIR [ARGS]   the game from its own folder DIR: win_start_game
#                              run from DIR, win_find_window, then 1 s for the
#                              first screen to settle.
#   win_wait_exit SECONDS      wait for the game to end; sets WIN_GAME_RC
#                              (124 when it had not ended in time, after
#                              which it is killed).
#   win_quit_with_escape SECS  hold Escape for 0.3 s; fail unless the game
#                              ends within SECS seconds with status 0.
#   win_media_copy DIR BUILD   DIR gets a copy of BUILD/tarnhollow and a copy
#                              of BUILD/media made of symbolic links, so a test
#                              can remove or replace single files. The binary
#                              must be a real copy: the game finds its media
#                              beside the file it runs from.
#
# Keys:
#   win_key KEY [AFTER]        hold KEY (an xdotool key name) for
#                              $WIN_KEY_HOLD seconds (default 0.1), then wait
#                              AFTER seconds when given; a press and release
#                              within one frame would be invisible to a game
#                              that polls its keys.
#   win_hold KEY SECONDS       hold KEY for SECONDS.
#
# Pictures:
#   win_screenshot FILE        the whole screen as a PNG.
#   win_shot NAME              the game window's picture scaled to the game's
#                              640x480, as $WIN_SHOTS/NAME.png.
#   win_not_black FILE [BOX]   succeeds when the picture (or the box of it, a
#                              convert -crop geometry) has a pixel that is not
#                              black.
#   win_max FILE [BOX]         the largest r+g+b of the picture or box (0 when
#                              all black).
#   win_brightness FILE        mean brightness of a picture, 0-1000.
#   win_differing A B          percentage of pixels of two 640x480 pictures
#                              that differ by more than 12%.
#   win_crop FILE BOX OUT      OUT is the box of FILE.
#   win_piece FILE I W H OUT   OUT is piece I (from 0) of a strip picture of
#                              pieces W x H side by side.
#
# Failure and cleanup:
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
WIN_SHOTS=""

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
    for tool in xdotool xdpyinfo xwd convert compare; do
        command -v "$tool" >/dev/null 2>&1 || win_fail "$tool is not installed"
    done
}

win_require_build() {
    [ -x "$1/tarnhollow" ] || win_fail "no $1/tarnhollow (build it first)"
    [ -f "$1/media/title.png" ] || win_fail "no media folder at $1/media (build the media target first)"
}

win_tmpdir() {
    WIN_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tarnhollow_window.XXXXXX") || win_fail "mktemp"
}

win_shots_dir() {
    [ -n "$WIN_TMP" ] || win_tmpdir
    if [ -n "${KEEP_SHOTS:-}" ]; then
        WIN_SHOTS=$(mktemp -d "/tmp/tarnhollow_$1_XXXXXX") || win_fail "mktemp"
        echo "screenshots in $WIN_SHOTS"
    else
        WIN_SHOTS=$WIN_TMP
    fi
}

win_setup() {
    win_require_tools
    win_require_build "$1"
    win_tmpdir
    if [ -n "${2:-}" ]; then win_shots_dir "$2"; fi
    win_start_xvfb
}

win_start_xvfb() {
    local screen=${1:-1024x768x24}
    if [ $# -gt 0 ]; then shift; fi
    local n
    [ -n "$WIN_TMP" ] || win_tmpdir
    # A display is free when neither its lock file nor its socket exists;
    # a server that still loses the race fails to start and the next number
    # is tried.
    for n in $(seq 90 190); do
        [ -e "/tmp/.X$n-lock" ] && continue
        [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 "$screen" -nolisten tcp "$@" >"$WIN_TMP/xvfb.log" 2>&1 &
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
    local dir
    dir=$(cd "$1" && pwd) || win_fail "no game folder $1"
    shift
    [ -x "$dir/tarnhollow" ] || win_fail "no game binary at $dir/tarnhollow"
    (cd "${WIN_GAME_CWD:-.}" &&
        SDL_AUDIODRIVER=${WIN_AUDIODRIVER:-dummy} exec "$dir/tarnhollow" "$@") \
        >"$WIN_TMP/game.out" 2>"$WIN_TMP/game.err" &
    WIN_GAME_PID=$!
    WIN_PIDS+=("$WIN_GAME_PID")
}

win_find_window() {
    WIN_WID=$(timeout 10 xdotool search --sync --name '^Tarnhollow$' 2>/dev/null | head -n 1)
    [ -n "$WIN_WID" ] || win_fail "no window titled Tarnhollow appeared within 10 s"
    timeout 10 xdotool windowfocus --sync "$WIN_WID" >/dev/null 2>&1 || win_fail "could not focus the window"
}

win_open_game() {
    local dir=$1
    shift
    WIN_GAME_CWD=$dir win_start_game "$dir" "$@"
    win_find_window
    sleep 1
}

win_key() {
    xdotool keydown "$1"
    sleep "${WIN_KEY_HOLD:-0.1}"
    xdotool keyup "$1"
    if [ -n "${2:-}" ]; then sleep "$2"; fi
}

win_hold() {
    xdotool keydown "$1"
    sleep "$2"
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

win_quit_with_escape() {
    win_hold Escape 0.3
    win_wait_exit "$1"
    [ "$WIN_GAME_RC" -ne 124 ] || win_fail "Escape did not end the game within $1 s"
    [ "$WIN_GAME_RC" -eq 0 ] || win_fail "the game ended with $WIN_GAME_RC after Escape"
}

win_screenshot() {
    xwd -root -silent | convert xwd:- "$1" || win_fail "screenshot failed"
}

win_shot() {
    xwd -id "$WIN_WID" -silent | convert xwd:- -filter point -resize '640x480!' "${WIN_SHOTS:-$WIN_TMP}/$1.png" ||
        win_fail "screenshot $1 failed"
}

win_max() {
    if [ -n "${2:-}" ]; then
        convert "$1" -crop "$2" +repage -format '%[fx:maxima.r+maxima.g+maxima.b]' info:
    else
        convert "$1" -format '%[fx:maxima.r+maxima.g+maxima.b]' info:
    fi
}

win_not_black() {
    local max
    max=$(win_max "$@" 2>/dev/null)
    [ -n "$max" ] && awk -v m="$max" 'BEGIN { exit !(m > 0) }'
}

win_brightness() {
    convert "$1" -colorspace Gray -format "%[fx:int(1000*mean)]" info:
}

win_differing() {
    local n
    n=$(compare -metric AE -fuzz 12% "$1" "$2" null: 2>&1 | sed 's/ .*//; s/[^0-9.e+]//g')
    awk -v n="$n" 'BEGIN { printf "%d", (n * 100) / (640 * 480) }'
}

win_crop() {
    convert "$1" -crop "$2" +repage "$3" || win_fail "crop $1"
}

win_piece() {
    win_crop "$1" "$3x$4+$(($2 * $3))+0" "$5"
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
