#!/usr/bin/env bash
# An idle player: Orvella runs first, then mpv starts with nothing loaded. Over two polls no error box comes
# up and the cover window shows the no-cover picture; once a song whose folder holds folder.jpg is loaded,
# its picture appears within one poll and a paint.
# Usage: bash tests/e2e/test_idle_player.sh [build dir]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/e2e/harness.sh
source "$here/../../scripts/e2e/harness.sh"

e2e_init idle_player "${1:-}"
e2e_start_desktop
e2e_make_music 120
# No web search: only the local cover is under test.
e2e_write_settings Software/Orvella/Skins/Default Download 0
xdotool mousemove 1 1
e2e_start_orvella

POLL=1.5
CHANGE_LIMIT=4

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

difference()
{
    local crop=$E2E_TMP/crop.png out
    convert "$1" -crop "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" +repage -alpha off "$crop" || return 1
    out=$(compare -metric RMSE "$crop" "$2" null: 2>&1)
    sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p' <<<"$out"
}

shows()
{
    local d
    d=$(difference "$1" "$2")
    [ -n "$d" ] && awk -v d="$d" 'BEGIN { exit !(d < 0.06) }'
}

# wait_for_picture LABEL REFERENCE SECONDS [R G B] — screenshots until the cover area shows REFERENCE (and,
# when given, colour R G B a quarter in from two corners, off the white band); prints the seconds it took.
wait_for_picture()
{
    local label=$1 reference=$2 seconds=$3 start deadline shot ok
    local x1=$((WIN_X + WIN_W / 4)) y1=$((WIN_Y + WIN_H / 4))
    local x2=$((WIN_X + 3 * WIN_W / 4)) y2=$((WIN_Y + 3 * WIN_H / 4))
    start=$(date +%s.%N)
    deadline=$((SECONDS + seconds + 1))
    while true; do
        shot=$(e2e_screenshot "$label")
        ok=1
        shows "$shot" "$reference" || ok=0
        if [ $ok -eq 1 ] && [ $# -ge 6 ]; then
            e2e_pixel_near "$shot" "$x1" "$y1" "$4" "$5" "$6" 30 &&
                e2e_pixel_near "$shot" "$x2" "$y2" "$4" "$5" "$6" 30 || ok=0
        fi
        if [ $ok -eq 1 ]; then
            awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f\n", e - s }'
            return 0
        fi
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.2
    done
}

# no_error_box — no window of that name exists at all, mapped or not.
no_error_box()
{
    if xdotool search --name '^Orvella - ERROR$' >/dev/null 2>&1; then
        e2e_screenshot error-box >/dev/null
        e2e_fail "an \"Orvella - ERROR\" box came up with an idle player"
    fi
}

e2e_wait_until 20 cover_window || {
    e2e_screenshot no-window >/dev/null
    e2e_fail "no cover window of about 157x152 appeared within 20 s"
}
sleep 0.3
wid=$(cover_window) || e2e_fail "the cover window went away"
e2e_geometry "$wid"
REF_NONE=$E2E_TMP/ref-nocover.png
REF_RED=$E2E_TMP/ref-red.png
convert "$ORVELLA_BINARY_DIR/NoCover.gif" -resize "${WIN_W}x${WIN_H}!" "$REF_NONE" &&
    convert "$(dirname "$E2E_SONG_COVER")/folder.jpg" -resize "${WIN_W}x${WIN_H}!" "$REF_RED" ||
    e2e_fail "could not draw the reference pictures"

# The player, idle: no file at all.
e2e_start_player
idle() { e2e_mpv '{"command":["get_property","idle-active"]}' | grep -q '"data":true'; }
e2e_wait_until 5 idle || e2e_fail "mpv is not idle"

# Two polls, watched all along for an error box.
deadline=$(awk -v p="$POLL" 'BEGIN { printf "%d\n", 2 * p + 1.5 }')
end=$((SECONDS + deadline))
while [ "$SECONDS" -lt "$end" ]; do
    no_error_box
    sleep 0.2
done
no_error_box
e2e_alive "$E2E_ORVELLA_PID" || e2e_fail "orvella ended with an idle player"
TOOK=$(wait_for_picture 1-idle "$REF_NONE" 2) ||
    e2e_fail "with an idle player the cover window does not show the no-cover picture" \
        "(difference $(difference "$E2E_ARTIFACTS/1-idle.png" "$REF_NONE"))"
e2e_log "idle player: no error box, no-cover picture shown"

# A song with a cover is loaded: its picture.
read -r RED_R RED_G RED_B <<<"$E2E_COVER_RGB"
e2e_player_load "$E2E_SONG_COVER"
TOOK=$(wait_for_picture 2-red "$REF_RED" "$CHANGE_LIMIT" "$RED_R" "$RED_G" "$RED_B") ||
    e2e_fail "within $CHANGE_LIMIT s of loading the song its folder.jpg is not shown" \
        "(difference $(difference "$E2E_ARTIFACTS/2-red.png" "$REF_RED"))"
e2e_log "folder.jpg shown ${TOOK} s after the song was loaded"
no_error_box
e2e_alive "$E2E_ORVELLA_PID" || e2e_fail "orvella ended"
echo "PASS: idle_player"
