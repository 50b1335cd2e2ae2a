#!/bin/bash
# The story in a real window: a page part-way through its fade, a story page
# over the chapter backdrop, and an intro sub-page with its large portrait.
# Usage: bash shell_story.sh <build-dir>
set -u
build=$(cd "${1:?usage: shell_story.sh <build-dir>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/tarnhollow_shell_story_XXXXXX)
# shellcheck source=shell_common.inc
source "$here/shell_common.inc"

media=$build/media
# What the screens should look like, built from the media pictures.
convert -size 640x480 xc:black "$media/story/OP01.png" -composite "$work/want_page0.png"
convert "$media/batler.png" "$media/story/op04.png" -composite "$work/want_page3.png"
convert "$media/batler.png" "$work/want_backdrop.png"
# The opening chapter's intro sits 5 px above the centre; the portrait is
# drawn at three times its size about the screen's centre.
convert "$media/batler.png" \
    "$media/story/ws01.png" -geometry +0-5 -composite \
    \( "$media/story/wizst.png" -filter point -resize 300% \) -gravity center -geometry +0+0 -composite \
    "$work/want_intro.png"

start_game
key space         # the story is the title's first row
key space         # Space on the select screen starts the story at once
sleep 1.2
shot fading
full=$(brightness "$work/want_page0.png")
now=$(brightness "$work/fading.png")
# About a second into a fade-in of some two seconds: lit, but not yet fully.
[ "$now" -gt $((full / 8)) ] || fail "the first page is still black mid-fade ($now of $full)"
[ "$now" -lt $((full * 9 / 10)) ] || fail "the first page is not fading ($now of $full)"
[ "$(differing "$work/fading.png" "$work/want_page3.png")" -gt 30 ] ||
    fail "the fade was skipped: page 3 is already showing"

# Three faded pages of about 4.3 s each; no key is read meanwhile.
sleep 13
shot page3
d=$(differing "$work/page3.png" "$work/want_page3.png")
[ "$d" -lt 10 ] || fail "page 3 over the backdrop does not show ($d% of the pixels differ)"

# Pages 4, 5, 6, the backdrop alone, then the first intro sub-page.
for _ in 4 5 6; do key space; done
key space
shot backdrop
d=$(differing "$work/backdrop.png" "$work/want_backdrop.png")
[ "$d" -lt 5 ] || fail "past the last page the backdrop should show alone ($d% differ)"
key space
shot intro
d=$(differing "$work/intro.png" "$work/want_intro.png")
[ "$d" -lt 10 ] || fail "the intro sub-page with the wizard's portrait does not show ($d% differ)"
[ "$(differing "$work/intro.png" "$work/want_backdrop.png")" -gt 5 ] ||
    fail "the intro screen looks like the bare backdrop"

echo "PASS: story fade, page over the backdrop and intro sub-page with portrait in a real window"
