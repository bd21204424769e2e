#!/usr/bin/env bash
# Cover watch, as a user meets it: Orvella started with no player shows the no-cover picture; started while
# mpv plays a song whose folder holds folder.jpg it shows that picture; the next song lies in a folder
# without a picture and the no-cover picture replaces it within one poll; a song in a folder with non-ASCII
# letters in its name shows its own (blue) folder picture; back on the first folder the red picture returns.
# Usage: bash tests/e2e/test_cover_watch.sh [build dir]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/e2e/harness.sh
source "$here/../../scripts/e2e/harness.sh"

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

# The cover window: named Orvella, about 157 x 152.
cover_window()
{
    local w
    for w in $(e2e_windows --name '^Orvella$'); do
        e2e_geometry "$w" || continue
        if [ "$WIN_W" -ge 155 ] && [ "$WIN_W" -le 159 ] && [ "$WIN_H" -ge 150 ] && [ "$WIN_H" -le 154 ]; then
            printf '%s\n' "$w"
            return 0
        fi
    done
    return 1
}

# The pictures the cover area should show, drawn at the window's size (the default "Stretch").
make_references()
{
    local size=${WIN_W}x${WIN_H}
    REF_RED=$E2E_TMP/ref-red.png
    REF_BLUE=$E2E_TMP/ref-blue.png
    REF_NONE=$E2E_TMP/ref-nocover.png
    convert "$(dirname "$E2E_SONG_COVER")/folder.jpg" -resize "$size!" "$REF_RED" &&
        convert "$(dirname "$E2E_SONG_UNICODE")/folder.jpg" -resize "$size!" "$REF_BLUE" &&
        convert "$ORVELLA_BINARY_DIR/NoCover.gif" -resize "$size!" "$REF_NONE" ||
        e2e_fail "could not draw the reference pictures"
    cp -f "$REF_NONE" "$E2E_ARTIFACTS/reference-nocover.png"
}

# difference SHOT REFERENCE — the normalised RMS difference (0..1) between the cover window's area of
# SHOT and REFERENCE.
difference()
{
    local crop=$E2E_TMP/crop.png out
    convert "$1" -crop "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" +repage -alpha off "$crop" || return 1
    out=$(compare -metric RMSE "$crop" "$2" null: 2>&1)
    sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p' <<<"$out"
}

# shows SHOT REFERENCE — the cover area of SHOT looks like REFERENCE (RMS difference under 6 %).
shows()
{
    local d
    d=$(difference "$1" "$2")
    [ -n "$d" ] && awk -v d="$d" 'BEGIN { exit !(d < 0.06) }'
}

# Two points of the picture off its white diagonal band: a quarter in from the top left and bottom right.
corner_points()
{
    echo "$((WIN_X + WIN_W / 4)) $((WIN_Y + WIN_H / 4)) $((WIN_X + 3 * WIN_W / 4)) $((WIN_Y + 3 * WIN_H / 4))"
}

# wait_for_picture LABEL REFERENCE R G B SECONDS — screenshots until the cover area shows REFERENCE
# and both corner points have colour R G B (pass "-" to skip the colour); prints the seconds it took.
wait_for_picture()
{
    local label=$1 reference=$2 r=$3 g=$4 b=$5 seconds=$6
    local start deadline shot ok x1 y1 x2 y2
    start=$(date +%s.%N)
    deadline=$((SECONDS + seconds + 1))
    read -r x1 y1 x2 y2 <<<"$(corner_points)"
    while true; do
        shot=$(e2e_screenshot "$label")
        ok=1
        shows "$shot" "$reference" || ok=0
        if [ $ok -eq 1 ] && [ "$r" != - ]; then
            e2e_pixel_near "$shot" "$x1" "$y1" "$r" "$g" "$b" 30 &&
                e2e_pixel_near "$shot" "$x2" "$y2" "$r" "$g" "$b" 30 || ok=0
        fi
        if [ $ok -eq 1 ]; then
            awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f\n", e - s }'
            return 0
        fi
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.2
    done
}

# expect_picture LABEL REFERENCE R G B SECONDS WHAT — wait_for_picture, failing with WHAT and what was
# seen; sets TOOK.
expect_picture()
{
    TOOK=$(wait_for_picture "$1" "$2" "$3" "$4" "$5" "$6") || e2e_fail "$7: $(explain "$E2E_ARTIFACTS/$1.png")"
}

# explain SHOT — what the cover area showed, for a failure message.
explain()
{
    local x1 y1 x2 y2
    read -r x1 y1 x2 y2 <<<"$(corner_points)"
    printf 'pixels %s / %s; difference from red %s, blue %s, no-cover %s' \
        "$(e2e_pixel "$1" "$x1" "$y1")" "$(e2e_pixel "$1" "$x2" "$y2")" \
        "$(difference "$1" "$REF_RED")" "$(difference "$1" "$REF_BLUE")" "$(difference "$1" "$REF_NONE")"
}

playlist_pos() { e2e_mpv '{"command":["get_property","playlist-pos"]}' | sed -n 's/.*"data":\([0-9-]*\).*/\1/p'; }
at_position() { [ "$(playlist_pos)" = "$1" ]; }

# wait_cover_window — waits for the cover window and reads its place into WIN_*; sets COVER_WID.
wait_cover_window()
{
    e2e_wait_until 20 cover_window || {
        e2e_screenshot no-window >/dev/null
        e2e_fail "no cover window of about 157x152 appeared within 20 s"
    }
    sleep 0.3
    COVER_WID=$(cover_window) || e2e_fail "the cover window went away"
    e2e_geometry "$COVER_WID"
    e2e_log "cover window $COVER_WID at ${WIN_X},${WIN_Y} size ${WIN_W}x${WIN_H}"
}

read -r RED_R RED_G RED_B <<<"$E2E_COVER_RGB"
read -r BLUE_R BLUE_G BLUE_B <<<"$E2E_COVER_UNICODE_RGB"

# 0. Started with no player: the no-cover picture, not an empty black square.
wait_cover_window
make_references
expect_picture 0-no-player "$REF_NONE" - - - 5 \
    "with no player running the cover window does not show the no-cover picture"

# 1. Orvella starts while the player plays a song whose folder holds folder.jpg: that picture. (Orvella is
# started again rather than left running: a player that has nothing loaded yet, as mpv for a moment at its
# start, shows a modal error box that holds the watcher until it is closed.)
e2e_stop_pid "$E2E_ORVELLA_PID" 10 || e2e_fail "orvella did not end"
e2e_start_player "$E2E_SONG_COVER" "$E2E_SONG_NOCOVER" "$E2E_SONG_UNICODE"
tags_read() { e2e_mpris_get Metadata | grep -q '"First Tone"'; }
e2e_wait_until 5 tags_read || e2e_fail "the player does not show the first song's tags"
e2e_start_orvella
wait_cover_window
wid=$COVER_WID
expect_picture 1-red-cover "$REF_RED" "$RED_R" "$RED_G" "$RED_B" 10 \
    "the cover window does not show folder.jpg of the playing song"
e2e_log "folder.jpg shown ${TOOK} s after the window was found"

# 2. The next song lies in a folder without a picture: the no-cover picture, within one poll.
e2e_player_next
e2e_wait_until 3 at_position 1 || e2e_fail "the player did not move to the song without a cover"
expect_picture 2-no-cover "$REF_NONE" - - - "$CHANGE_LIMIT" \
    "within $CHANGE_LIMIT s of the change to a folder without a picture the no-cover picture is not shown"
shot=$E2E_ARTIFACTS/2-no-cover.png
read -r x1 y1 x2 y2 <<<"$(corner_points)"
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
expect_picture 3-unicode-cover "$REF_BLUE" "$BLUE_R" "$BLUE_G" "$BLUE_B" "$CHANGE_LIMIT" \
    "within $CHANGE_LIMIT s the blue folder.jpg of the non-ASCII folder is not shown"
e2e_log "the non-ASCII folder's picture shown ${TOOK} s after the change"

# 4. Back to the first folder (the playlist loops): the red picture again.
e2e_player_next
e2e_wait_until 3 at_position 0 || e2e_fail "the player did not loop back to the first song"
expect_picture 4-red-again "$REF_RED" "$RED_R" "$RED_G" "$RED_B" "$CHANGE_LIMIT" \
    "within $CHANGE_LIMIT s of returning to the first folder its picture is not shown"
e2e_log "folder.jpg shown again ${TOOK} s after the change"

e2e_alive "$E2E_ORVELLA_PID" || e2e_fail "orvella ended during the test"
e2e_geometry "$wid" || e2e_fail "the cover window is gone"
echo "PASS: cover_watch"
