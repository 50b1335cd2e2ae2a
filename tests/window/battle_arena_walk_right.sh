#!/bin/bash
# In a real window, player 1 holds Right for 5 s from the start of the
# battle: the fighter walks off no hill and falls through nothing; the
# screenshot shows it at the right side of the arena, its feet on the grass
# line the picture draws there. Two players, player 2 left standing: the
# computer would follow player 1 to the wall and hide it behind its own
# fighter. The picture is kept as <build-dir>/battle_arena_walk_right.png.
#
#   bash battle_arena_walk_right.sh <build-dir>
source "$(dirname "$0")/lib.sh"

BUILD=${1:?usage: battle_arena_walk_right.sh <build-dir>}
BUILD=$(cd "$BUILD" && pwd)
win_setup "$BUILD" arena_walk_right
win_open_game "$BUILD"

win_key Down 0.3
win_key Down 0.3    # the two-player battle
win_key space 0.5   # the select screen
win_key 2 0.3       # player 1 confirms the hero
win_key space       # the battle starts
win_hold d 5
win_shot walk_right
kill -0 "$WIN_GAME_PID" 2>/dev/null || win_fail "the game ended during the walk"
cp "$WIN_SHOTS/walk_right.png" "$BUILD/battle_arena_walk_right.png"

# Player 1 is the hero; its blue tunic (#3A6AD0) is in no other fighter,
# nor in the arena picture: its pixels tell where player 1 stands (its
# marker is half off the screen at the wall).
SHOT="$WIN_SHOTS/walk_right.png"
read -r n x <<<"$(convert "$SHOT" -crop 640x200+0+240 +repage -alpha off -fuzz 3% \
    -fill white -opaque '#3A6AD0' -fill black +opaque white -colorspace Gray txt:- |
    awk -F'[,:() ]+' 'NR > 1 && $4 > 0 { n++; sx += $1 }
                      END { if (n) printf "%d %d", n, sx / n; else print "0 -1" }')"
[ "$n" -gt 20 ] || win_fail "player 1's hero is not in the arena ($n tunic pixels)"
echo "player 1 at x $x"
[ "$x" -ge 560 ] || win_fail "player 1 is at x $x, not at the right side of the arena"

# The lowest row where the picture differs from the bare arena picture in
# player 1's columns: the feet (the computer's fighter, when it stands
# there too, stands on the same ground).
convert "$BUILD/media/skill/back.png" -crop 640x480+0+0 +repage "$WIN_TMP/arena.png"
feet=$(convert "$SHOT" "$WIN_TMP/arena.png" -alpha off -compose difference -composite -colorspace Gray \
    -threshold 6% -crop "24x140+$((x - 12))+300" +repage -scale '1x140!' txt:- |
    awk -F'[,:() ]+' 'NR > 1 && $4 > 0 { last = $2 } END { print last + 300 }')
echo "feet end at y $feet"

# The picture's grass line (its light top row, #7AC050) beside the fighter,
# clear of its sprite: the feet end within 2 px of the row just above it,
# where a fighter at rest is drawn standing. The search starts just above
# the feet, below any ledge drawn higher up in the same columns.
on=0
for dx in 40 50 60; do
    col=$((x - dx))
    top=$(convert "$SHOT" -crop "1x16+$col+$((feet - 4))" +repage -alpha off -fuzz 6% \
        -fill white -opaque '#7AC050' -fill black +opaque white -colorspace Gray txt:- |
        awk -F'[,:() ]+' -v from=$((feet - 4)) 'NR > 1 && $4 > 0 { print $2 + from; exit }')
    echo "grass top at x $col: y ${top:-none}"
    if [ -n "$top" ] && [ $((top - feet)) -ge -1 ] && [ $((top - feet)) -le 3 ]; then on=$((on + 1)); fi
done
[ "$on" -ge 2 ] || win_fail "no grass line under player 1's feet (y $feet) in the picture"

win_key Escape
win_wait_exit 5
[ "$WIN_GAME_RC" = "0" ] || win_fail "Escape: exit status $WIN_GAME_RC, not 0"
echo "PASS: player 1 walked to x $x and stands on the grass at the right side (feet end at y $feet)"
