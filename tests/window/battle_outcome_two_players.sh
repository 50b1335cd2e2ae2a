#!/bin/bash
# A two-player battle in a real window, fought to a knock-out: player 1 is
# steered from the screen (the player markers give both positions) and
# swings until player 2 is out; the winner's text shows, and about three
# seconds later the character select for two players is back.
# Usage: bash battle_outcome_two_players.sh <build-dir>
# KEEP_SHOTS=1 keeps the screenshots (their folder is printed).
set -u
build=$(cd "${1:?usage: battle_outcome_two_players.sh <build-dir>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=battle_outcome_common.inc
source "$here/battle_outcome_common.inc"

battle_outcome_open two_players

for k in Down Down space; do win_key "$k" 0.4; done   # two players, select
win_key 2 0.3        # player 1 confirms the hero
win_key period 1.5   # player 2 confirms; both ready starts the battle

win_shot battle_start
read -r n1 x1 _ <<<"$(marker battle_start '#E03030')"
read -r n2 x2 _ <<<"$(marker battle_start '#3060E0')"
[ "$n1" -gt 300 ] && [ "$n2" -gt 300 ] || win_fail "no battle with both player markers on the screen"

# Player 1 stands beside player 2 on its side towards the screen centre,
# so the knock-backs push player 2 back into the arena, and swings.
knocked_out=""
deadline=$((SECONDS + 150))
step=0
while [ $SECONDS -lt $deadline ]; do
    step=$((step + 1))
    win_shot now
    if [ "$(winner_text_pixels now)" -gt 150 ]; then
        knocked_out=$step
        cp "$WIN_SHOTS/now.png" "$WIN_SHOTS/winner.png"
        break
    fi
    read -r n1 x1 _ <<<"$(marker now '#E03030')"
    read -r n2 x2 _ <<<"$(marker now '#3060E0')"
    # A level-up banner shares the marker colours; skip such readings.
    if [ "$n1" -lt 300 ] || [ "$n1" -gt 1500 ] || [ "$n2" -lt 300 ] || [ "$n2" -gt 1500 ]; then
        win_key 2
        continue
    fi
    if [ "$x2" -gt 320 ]; then target=$((x2 + 45)); else target=$((x2 - 45)); fi
    [ "$target" -lt 40 ] && target=40
    [ "$target" -gt 590 ] && target=590
    gap=$((target - x1))
    if [ "$gap" -gt 20 ]; then
        win_hold d "$(awk -v g="$gap" 'BEGIN { t = g / 150; if (t > 0.5) t = 0.5; print t }')"
    elif [ "$gap" -lt -20 ]; then
        win_hold a "$(awk -v g="$gap" 'BEGIN { t = -g / 150; if (t > 0.5) t = 0.5; print t }')"
    else
        for _ in 1 2 3; do win_key 2; sleep 0.15; done
    fi
done
[ -n "$knocked_out" ] || win_fail "no knock-out within 150 s"
kill -0 "$WIN_GAME_PID" 2>/dev/null || win_fail "the game ended during the battle"

# Player 1 has won: player 2, the loser, sinks into the ground at 1 px per
# frame, and once through the floor it falls out of sight.
read -r _ _ y2a <<<"$(marker winner '#3060E0')"
sleep 0.3
win_shot sinking
read -r n2b _ y2b <<<"$(marker sinking '#3060E0')"
if [ "$n2b" -ge 300 ] && [ $((y2b - y2a)) -lt 5 ]; then
    win_fail "player 2 does not sink after the knock-out ($y2a -> $y2b)"
fi

# Three seconds after the knock-out the select screen for two players.
sleep 3.5
win_shot after
win_piece "$build/media/sakaba/sakaba.png" 1 640 480 "$WIN_TMP/select_backdrop.png"
pct=$(win_differing "$WIN_SHOTS/after.png" "$WIN_TMP/select_backdrop.png")
[ "$pct" -lt 40 ] || win_fail "not back on the two-player select screen ($pct% differ from its backdrop)"

win_quit_with_escape 10
battle_outcome_no_sanitizer_report
echo "PASS: two-player battle to a knock-out after $knocked_out steps, winner shown, select screen back"
