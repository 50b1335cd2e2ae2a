#!/bin/bash
# The story in a real window: a page part-way through its fade, a story page
# over the chapter backdrop, and an intro sub-page with its large portrait.
# Usage: bash shell_story.sh <build-dir>
# KEEP_SHOTS=1 keeps the screenshots (their folder is printed).
set -u
build=$(cd "${1:?usage: shell_story.sh <build-dir>}" && pwd)
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

win_setup "$build" shell_story
shots=$WIN_SHOTS
WIN_KEY_HOLD=0.15   # held for a few frames, so the game's polling sees it
media=$build/media
# What the screens should look like, built from the media pictures.
convert -size 640x480 xc:black "$media/story/OP01.png" -composite "$shots/want_page0.png"
convert "$media/batler.png" "$media/story/op04.png" -composite "$shots/want_page3.png"
convert "$media/batler.png" "$shots/want_backdrop.png"
# The opening chapter's intro sits 5 px above the centre; the portrait is
# drawn at three times its size about the screen's centre.
convert "$media/batler.png" \
    "$media/story/ws01.png" -geometry +0-5 -composite \
    \( "$media/story/wizst.png" -filter point -resize 300% \) -gravity center -geometry +0+0 -composite \
    "$shots/want_intro.png"

win_open_game "$build"
win_key space 0.4         # the story is the title's first row
win_key space 0.4         # Space on the select screen starts the story at once
sleep 1.2
win_shot fading
full=$(win_brightness "$shots/want_page0.png")
now=$(win_brightness "$shots/fading.png")
# About a second into a fade-in of some two seconds: lit, but not yet fully.
[ "$now" -gt $((full / 8)) ] || win_fail "the first page is still black mid-fade ($now of $full)"
[ "$now" -lt $((full * 9 / 10)) ] || win_fail "the first page is not fading ($now of $full)"
[ "$(win_differing "$shots/fading.png" "$shots/want_page3.png")" -gt 30 ] ||
    win_fail "the fade was skipped: page 3 is already showing"

# Three faded pages of about 4.3 s each; no key is read meanwhile.
sleep 13
win_shot page3
d=$(win_differing "$shots/page3.png" "$shots/want_page3.png")
[ "$d" -lt 10 ] || win_fail "page 3 over the backdrop does not show ($d% of the pixels differ)"

# Pages 4, 5, 6, the backdrop alone, then the first intro sub-page.
for _ in 4 5 6; do win_key space 0.4; done
win_key space 0.4
win_shot backdrop
d=$(win_differing "$shots/backdrop.png" "$shots/want_backdrop.png")
[ "$d" -lt 5 ] || win_fail "past the last page the backdrop should show alone ($d% differ)"
win_key space 0.4
win_shot intro
d=$(win_differing "$shots/intro.png" "$shots/want_intro.png")
[ "$d" -lt 10 ] || win_fail "the intro sub-page with the wizard's portrait does not show ($d% differ)"
[ "$(win_differing "$shots/intro.png" "$shots/want_backdrop.png")" -gt 5 ] ||
    win_fail "the intro screen looks like the bare backdrop"

echo "PASS: story fade, page over the backdrop and intro sub-page with portrait in a real window"
