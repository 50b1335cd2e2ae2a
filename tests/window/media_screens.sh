#!/bin/bash
# The title and the character select with the real media in a real window:
# the screens are not black and the cursors stand on the rows and slots the
# pictures draw. Usage: bash media_screens.sh <build-dir>
set -u
build=$(cd "${1:?usage: media_screens.sh <build-dir>}" && pwd)
source "$(dirname "$0")/lib.sh"

win_setup "$build"
win_open_game "$build"

pixel() {   # "r g b" of one pixel of a shot
    convert "$WIN_TMP/$1.png" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

near() {    # near "r g b" R G B tolerance
    local a b c
    read -r a b c <<<"$1"
    [ $(( (a - $2) * (a - $2) + (b - $3) * (b - $3) + (c - $4) * (c - $4) )) -le $(( $5 * $5 )) ]
}

bright_enough() {   # the picture is a scene, not a black or nearly black screen
    local mean
    mean=$(win_brightness "$WIN_TMP/$1.png")
    [ "$mean" -gt 60 ] || win_fail "$1 is (nearly) black: mean brightness $mean/1000"
}

# The menu cursor is a small sword; its blade is this pale steel, and the
# point sampled lies on the blade when the cursor is centred at (200, row).
blade="232 238 246"
read -r R G B <<<"$blade"

win_shot title
bright_enough title
near "$(pixel title 202 379)" "$R" "$G" "$B" 24 || win_fail "no cursor on the story row (y 380): $(pixel title 202 379)"
near "$(pixel title 202 414)" "$R" "$G" "$B" 24 && win_fail "a cursor on the second row before any key"

win_key Down 0.4
win_shot title_down
near "$(pixel title_down 202 414)" "$R" "$G" "$B" 24 ||
    win_fail "Down did not put the cursor on the computer row (y 415): $(pixel title_down 202 414)"
near "$(pixel title_down 202 379)" "$R" "$G" "$B" 24 && win_fail "the cursor stayed on the story row"

win_key space 0.4
win_shot select
bright_enough select
# A run opens with player 1 on the hero and player 2 (the computer here) on
# the wizard: the left edges of player 1's red outer frame and of the
# computer's green inner frame.
near "$(pixel select 260 240)" 224 48 48 40 || win_fail "no player-1 cursor on the hero: $(pixel select 260 240)"
near "$(pixel select 394 240)" 64 176 96 40 || win_fail "no computer cursor on the wizard: $(pixel select 394 240)"

echo "PASS: title and select screens show the media, cursors on their rows and slots"
