#!/bin/bash
# In a real window against the computer, player 1 holds Right for 5 s from
# the start of the battle: the fighter walks off no hill and falls through
# nothing; the screenshot shows it at the right side of the arena, its feet
# on the grass line the picture draws there. The picture is kept as
# <build-dir>/battle_arena_walk_right.png.
#
#   bash battle_arena_walk_right.sh <build-dir>
source "$(dirname "$0")/lib.sh"

BUILD=${1:?usage: battle_arena_walk_right.sh <build-dir>}
BUILD=$(cd "$BUILD" && pwd)
win_setup "$BUILD" arena_walk_right
win_open_game "$BUILD"

win_key Down 0.3    # the battle against the computer
win_key space 0.5   # the select screen
win_key 2 0.3       # player 1 confirms the hero
win_key space       # the battle starts
win_hold d 5
win_shot walk_right
kill -0 "$WIN_GAME_PID" 2>/dev/null || win_fail "the game ended during the walk"
cp "$WIN_SHOTS/walk_right.png" "$BUILD/battle_arena_walk_right.png"

# Player 1's marker (its red, #E03030) hangs with its top-left corner at
# (x - 30, y - 100) of the body centre; the red's centroid lies at (29.4,
# 49.2) in the marker picture, so the body centre is 0.6 px right of it and
# 50.8 px below, and the feet (y + 26) 76.8 px below. At the right wall the
# screen cuts off half of the marker, which moves the centroid left but
# leaves its height.
read -r n mx my <<<"$(convert "$WIN_SHOTS/walk_right.png" -crop 640x350+0+120 +repage -alpha off -fuzz 4% \
    -fill black +opaque '#E03030' -fill white -opaque '#E03030' -colorspace Gray txt:- |
    awk -F'[,:() ]+' 'NR > 1 && $4 > 0 { n++; sx += $1; sy += $2 }
                      END { if (n) printf "%d %.1f %.1f", n, sx / n, sy / n + 120; else print "0 -1 -1" }')"
[ "$n" -gt 300 ] || win_fail "player 1's marker is not on the screen ($n pixels)"
x=$(awk -v m="$mx" 'BEGIN { printf "%d", m + 0.6 }')
feet=$(awk -v m="$my" 'BEGIN { printf "%d", m + 76.8 }')
echo "player 1 at x $x, feet at y $feet"
[ "$x" -ge 560 ] || win_fail "player 1 is at x $x, not at the right side of the arena"

# The picture's grass line (its light top row, #7AC050) beside the fighter,
# clear of its sprite: where the feet are, within the 8 px in which a floor
# holds a fighter. The search starts just above the feet, below any ledge
# drawn higher up in the same columns.
on=0
for dx in 40 50 60; do
    col=$((x - dx))
    top=$(convert "$WIN_SHOTS/walk_right.png" -crop "1x16+$col+$((feet - 4))" +repage -alpha off -fuzz 6% \
        -fill white -opaque '#7AC050' -fill black +opaque white -colorspace Gray txt:- |
        awk -F'[,:() ]+' -v from=$((feet - 4)) 'NR > 1 && $4 > 0 { print $2 + from; exit }')
    echo "grass top at x $col: y ${top:-none}"
    if [ -n "$top" ] && [ $((top - feet)) -ge 0 ] && [ $((top - feet)) -le 9 ]; then on=$((on + 1)); fi
done
[ "$on" -ge 2 ] || win_fail "no grass line under player 1's feet (y $feet) in the picture"

win_key Escape
win_wait_exit 5
[ "$WIN_GAME_RC" = "0" ] || win_fail "Escape: exit status $WIN_GAME_RC, not 0"
echo "PASS: player 1 walked to x $x and stands on the grass at the right side"
