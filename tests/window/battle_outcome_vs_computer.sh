#!/bin/bash
# One minute against the computer in a real window with random player-1
# keys: the game does not crash (the round ends or goes on), and the
# screenshots show the computer's fighter moving (its marker changes place).
# Usage: bash battle_outcome_vs_computer.sh <build-dir>
# KEEP_SHOTS=1 keeps the screenshots (their folder is printed).
set -u
build=$(cd "${1:?usage: battle_outcome_vs_computer.sh <build-dir>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=battle_outcome_common.inc
source "$here/battle_outcome_common.inc"

battle_outcome_open vs_computer

for k in Down space; do win_key "$k" 0.4; done   # against the computer, select
win_key 2 0.3       # player 1 confirms the hero
win_key space 1     # start the battle

win_shot start
read -r n x _ <<<"$(marker start '#40B060')"
[ "$n" -gt 300 ] || win_fail "no battle with the computer's marker on the screen"

# Player 1's keys at random (the same run each time): walk, jump, guard,
# shoot, swing, each held for 0.05 to 0.4 s. A screenshot every 5 s.
RANDOM=20261218
keys=(a d w s 1 2)
positions=("$x")
end=$((SECONDS + 60))
next_shot=$((SECONDS + 5))
i=0
while [ $SECONDS -lt $end ]; do
    kill -0 "$WIN_GAME_PID" 2>/dev/null || win_fail "the game ended after $i screenshots"
    k=${keys[$((RANDOM % ${#keys[@]}))]}
    win_hold "$k" "0.$(printf '%02d' $((5 + RANDOM % 35)))"
    if [ $SECONDS -ge $next_shot ]; then
        i=$((i + 1))
        win_shot "s$i"
        read -r n x _ <<<"$(marker "s$i" '#40B060')"
        # Only a marker of about its own size counts (after a knock-out the
        # game may have gone on to other screens).
        if [ "$n" -gt 600 ] && [ "$n" -lt 1500 ]; then positions+=("$x"); fi
        next_shot=$((SECONDS + 5))
    fi
done
kill -0 "$WIN_GAME_PID" 2>/dev/null || win_fail "the game did not survive the minute"

[ "${#positions[@]}" -ge 2 ] || win_fail "the computer's marker was seen only ${#positions[@]} times"
min=${positions[0]}
max=${positions[0]}
for p in "${positions[@]}"; do
    [ "$p" -lt "$min" ] && min=$p
    [ "$p" -gt "$max" ] && max=$p
done
[ $((max - min)) -ge 20 ] ||
    win_fail "the computer did not move: its marker stayed between x $min and $max (${positions[*]})"

win_quit_with_escape 10
battle_outcome_no_sanitizer_report
echo "PASS: a minute against the computer; its marker seen at x ${positions[*]}"
