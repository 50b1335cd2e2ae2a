#!/bin/bash
# The real game in a real window, from the title through the character
# select into a battle against the computer, then Escape.
# Usage: bash shell_road.sh <build-dir>
# KEEP_SHOTS=1 keeps the screenshots (their folder is printed).
set -u
build=$(cd "${1:?usage: shell_road.sh <build-dir>}" && pwd)
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

win_setup "$build" shell_road
shots=$WIN_SHOTS
WIN_KEY_HOLD=0.15   # held for a few frames, so the game's polling sees it
win_piece "$build/media/skill/back.png" 0 640 480 "$shots/backdrop.png"
win_piece "$build/media/sakaba/sakaba.png" 0 640 480 "$shots/select_backdrop.png"

win_open_game "$build"
win_key Down 0.4          # story -> against the computer
win_key space 0.4         # the character select
win_shot select
[ "$(win_differing "$shots/select.png" "$shots/select_backdrop.png")" -lt 40 ] ||
    win_fail "the select screen does not show its backdrop for this mode"
win_key 2 0.4             # player 1 confirms the hero
win_key period 0.4        # player 2's cursor confirms the wizard
sleep 1
win_shot battle
d=$(win_differing "$shots/battle.png" "$shots/backdrop.png")
# Fighters, status display and markers cover part of the picture.
[ "$d" -lt 35 ] || win_fail "the battle backdrop is not on the screen ($d% of the pixels differ)"
[ "$(win_differing "$shots/battle.png" "$shots/select_backdrop.png")" -gt 40 ] ||
    win_fail "still on the select screen"

win_quit_with_escape 5
echo "PASS: title -> select -> battle in a real window ($d% of the backdrop covered), Escape ends with 0"
