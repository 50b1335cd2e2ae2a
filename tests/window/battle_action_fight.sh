#!/bin/bash
# A short scripted fight in the real game window: two players, player 1
# jumps, walks, swings and shoots at player 2. The screenshots must show
# both fighters standing on the floor and the shot between them. The last
# picture is kept as <build-dir>/battle_action_fight.png.
#
#   bash battle_action_fight.sh <build-dir>
source "$(dirname "$0")/lib.sh"

BUILD=${1:?usage: battle_action_fight.sh <build-dir>}
BUILD=$(cd "$BUILD" && pwd)
win_setup "$BUILD"

# The 640x480 window sits in the middle of the 1024x768 screen.
OX=192
OY=144
# A box of the game's screen, in screen coordinates, for convert -crop.
box() { echo "$3x$4+$(($1 + OX))+$(($2 + OY))"; }
# Pixels that differ by more than a little between two pictures in a box.
differs() {
    local n
    win_crop "$1" "$3" "$WIN_TMP/crop_a.png"
    win_crop "$2" "$3" "$WIN_TMP/crop_b.png"
    n=$(compare -metric AE -fuzz 8% "$WIN_TMP/crop_a.png" "$WIN_TMP/crop_b.png" null: 2>&1 |
        awk '{ print int($1) }')
    [ "${n:-0}" -gt 20 ]
}

win_start_game "$BUILD"
win_find_window
sleep 0.5
# Title: Down twice is the two-player battle; the select screen: player 1
# confirms with its attack key and Space starts the battle.
win_key Down 0.2
win_key Down 0.2
win_key space 0.5
win_key 2 0.2
win_key space
sleep 0.3
# The fighters start high above the floor and are still falling here.
win_screenshot "$WIN_TMP/start.png"
sleep 2.5
kill -0 "$WIN_GAME_PID" 2>/dev/null || win_fail "the game ended during the battle start"
win_screenshot "$WIN_TMP/landed.png"

# Player 1 (x 200) and player 2 (x 400) stand on the floor, body centres
# at about y 390.
P1_BOX=$(box 170 365 60 50)
P2_BOX=$(box 370 365 60 50)
differs "$WIN_TMP/start.png" "$WIN_TMP/landed.png" "$P1_BOX" || win_fail "player 1 is not on the floor"
differs "$WIN_TMP/start.png" "$WIN_TMP/landed.png" "$P2_BOX" || win_fail "player 2 is not on the floor"
echo "ok: both fighters fell and stand on the floor"

# Jump straight up where no platform is above, then walk left and swing.
win_key w
sleep 1.5
win_hold a 0.5
sleep 0.2
win_key 2
sleep 0.5
win_screenshot "$WIN_TMP/before_shot.png"
P1_NOW=$(box 100 365 80 50)
differs "$WIN_TMP/start.png" "$WIN_TMP/before_shot.png" "$P1_NOW" ||
    win_fail "player 1 is not where the walk left it"

# Shoot: the shot flies right at 300 px/s from player 1 and hits player 2
# about half a second later. Catch it in the gap between the two sprites.
GAP=$(box 240 375 60 30)
xdotool keydown 1
seen=""
for i in $(seq 1 10); do
    win_screenshot "$WIN_TMP/shot_$i.png"
    if differs "$WIN_TMP/before_shot.png" "$WIN_TMP/shot_$i.png" "$GAP"; then
        seen="$WIN_TMP/shot_$i.png"
        break
    fi
done
xdotool keyup 1
[ -n "$seen" ] || win_fail "no shot was seen between the fighters"
differs "$WIN_TMP/start.png" "$seen" "$P1_NOW" || win_fail "player 1 missing from the shot picture"
differs "$WIN_TMP/start.png" "$seen" "$P2_BOX" || win_fail "player 2 missing from the shot picture"
cp "$seen" "$BUILD/battle_action_fight.png"
echo "ok: a shot flies between the two fighters ($(basename "$seen"))"

kill -0 "$WIN_GAME_PID" 2>/dev/null || win_fail "the game ended during the fight"
win_key Escape
win_wait_exit 5
[ "$WIN_GAME_RC" = "0" ] || win_fail "Escape: exit status $WIN_GAME_RC, not 0"
echo "PASS"
