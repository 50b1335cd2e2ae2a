#!/bin/bash
# The real game in a real window, from the title through the character
# select into a battle against the computer, then Escape.
# Usage: bash shell_road.sh <build-dir>
set -u
build=$(cd "${1:?usage: shell_road.sh <build-dir>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/tarnhollow_shell_road_XXXXXX)
# shellcheck source=shell_common.inc
source "$here/shell_common.inc"

piece "$build/media/skill/back.png" 0 640 480 "$work/backdrop.png"
piece "$build/media/sakaba/sakaba.png" 0 640 480 "$work/select_backdrop.png"

start_game
key Down          # story -> against the computer
key space         # the character select
shot select
[ "$(differing "$work/select.png" "$work/select_backdrop.png")" -lt 40 ] ||
    fail "the select screen does not show its backdrop for this mode"
key 2             # player 1 confirms the hero
key period        # player 2's cursor confirms the wizard
sleep 1
shot battle
d=$(differing "$work/battle.png" "$work/backdrop.png")
# Fighters, status display and markers cover part of the picture.
[ "$d" -lt 35 ] || fail "the battle backdrop is not on the screen ($d% of the pixels differ)"
[ "$(differing "$work/battle.png" "$work/select_backdrop.png")" -gt 40 ] ||
    fail "still on the select screen"

xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "Escape did not end the game"
wait "$game"
code=$?
[ "$code" -eq 0 ] || fail "the game ended with $code after Escape"
echo "PASS: title -> select -> battle in a real window ($d% of the backdrop covered), Escape ends with 0"
