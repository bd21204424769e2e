#!/usr/bin/env bash
# Cover watch, as a user meets it: Orvella started with no player shows the no-cover picture; started while
# mpv plays a song whose folder holds folder.jpg it shows that picture; the next song lies in a folder
# without a picture and the no-cover picture replaces it within one poll; a song in a folder with non-ASCII
# letters in its name shows its own (blue) folder picture; back on the first folder the red picture returns.
# Usage: bash tests/e2e/test_cover_watch.sh [build dir]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/e2e/harness.sh
source "$here/../../scripts/e2e/harness.sh"
# shellcheck source=../../scripts/e2e/orvella.sh
source "$here/../../scripts/e2e/orvella.sh"

e2e_init cover_watch "${1:-}"
e2e_start_desktop
e2e_make_music 120
# No web search: a folder without a picture must show the no-cover picture, not a download.
e2e_write_settings Software/Orvella/Skins/Default Download 0
# The pointer rests away from the windows, so no tooltip or hover effect covers the picture.
xdotool mousemove 1 1
e2e_start_orvella

# One poll is 1.5 s; a change is seen at the next poll, then the picture is loaded and painted.
CHANGE_LIMIT=4

# The pictures the cover area should show, drawn at the window's size (the default "Stretch").
make_references()
{
    e2e_add_reference REF_RED red "$(dirname "$E2E_SONG_COVER")/folder.jpg"
    e2e_add_reference REF_BLUE blue "$(dirname "$E2E_SONG_UNICODE")/folder.jpg"
    e2e_add_reference REF_NONE no-cover "$ORVELLA_BINARY_DIR/NoCover.gif"
    cp -f "$REF_NONE" "$E2E_ARTIFACTS/reference-nocover.png"
}

at_position() { [ "$(e2e_player_position)" = "$1" ]; }

read -r RED_R RED_G RED_B <<<"$E2E_COVER_RGB"
read -r BLUE_R BLUE_G BLUE_B <<<"$E2E_COVER_UNICODE_RGB"

# 0. Started with no player: the no-cover picture, not an empty black square.
e2e_wait_cover_window
make_references
e2e_expect_picture 0-no-player "$REF_NONE" - - - 5 \
    "with no player running the cover window does not show the no-cover picture"

# 1. Orvella starts while the player plays a song whose folder holds folder.jpg: that picture. (Orvella is
# started anew, so that this start meets a player that is already playing.)
e2e_stop_pid "$E2E_ORVELLA_PID" 10 || e2e_fail "orvella did not end"
e2e_start_player "$E2E_SONG_COVER" "$E2E_SONG_NOCOVER" "$E2E_SONG_UNICODE"
e2e_wait_until 5 e2e_player_metadata_has '"First Tone"' || e2e_fail "the player does not show the first song's tags"
e2e_start_orvella
e2e_wait_cover_window
wid=$COVER_WID
e2e_expect_picture 1-red-cover "$REF_RED" "$RED_R" "$RED_G" "$RED_B" 10 \
    "the cover window does not show folder.jpg of the playing song"
e2e_log "folder.jpg shown ${TOOK} s after the window was found"

# 2. The next song lies in a folder without a picture: the no-cover picture, within one poll.
e2e_player_next
e2e_wait_until 3 at_position 1 || e2e_fail "the player did not move to the song without a cover"
e2e_expect_picture 2-no-cover "$REF_NONE" - - - "$CHANGE_LIMIT" \
    "within $CHANGE_LIMIT s of the change to a folder without a picture the no-cover picture is not shown"
shot=$E2E_ARTIFACTS/2-no-cover.png
read -r x1 y1 x2 y2 <<<"$(e2e_corner_points)"
for point in "$x1 $y1" "$x2 $y2"; do
    # shellcheck disable=SC2086
    e2e_pixel_near "$shot" $point "$RED_R" "$RED_G" "$RED_B" 40 && e2e_fail "the red cover is still shown at $point"
done
cx=$((WIN_X + WIN_W / 2))
cy=$((WIN_Y + WIN_H / 2))
px=$(e2e_pixel "$shot" "$cx" "$cy")
[ "$px" != "0 0 0" ] || e2e_fail "the cover area is black where the no-cover picture should be"
e2e_log "no-cover picture shown ${TOOK} s after the change (centre pixel $px)"

# 3. A folder whose name holds non-ASCII letters: its blue folder picture.
e2e_player_next
e2e_wait_until 3 at_position 2 || e2e_fail "the player did not move to the song in the non-ASCII folder"
e2e_expect_picture 3-unicode-cover "$REF_BLUE" "$BLUE_R" "$BLUE_G" "$BLUE_B" "$CHANGE_LIMIT" \
    "within $CHANGE_LIMIT s the blue folder.jpg of the non-ASCII folder is not shown"
e2e_log "the non-ASCII folder's picture shown ${TOOK} s after the change"

# 4. Back to the first folder (the playlist loops): the red picture again.
e2e_player_next
e2e_wait_until 3 at_position 0 || e2e_fail "the player did not loop back to the first song"
e2e_expect_picture 4-red-again "$REF_RED" "$RED_R" "$RED_G" "$RED_B" "$CHANGE_LIMIT" \
    "within $CHANGE_LIMIT s of returning to the first folder its picture is not shown"
e2e_log "folder.jpg shown again ${TOOK} s after the change"

e2e_alive "$E2E_ORVELLA_PID" || e2e_fail "orvella ended during the test"
e2e_geometry "$wid" || e2e_fail "the cover window is gone"
echo "PASS: cover_watch"
