#!/usr/bin/env bash
# An idle player: Orvella runs first, then mpv starts with nothing loaded. Over two polls no error box comes
# up and the cover window shows the no-cover picture; once a song whose folder holds folder.jpg is loaded,
# its picture appears within one poll and a paint.
# Usage: bash tests/e2e/test_idle_player.sh [build dir]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/e2e/harness.sh
source "$here/../../scripts/e2e/harness.sh"
# shellcheck source=../../scripts/e2e/orvella.sh
source "$here/../../scripts/e2e/orvella.sh"

e2e_init idle_player "${1:-}"
e2e_start_desktop
e2e_make_music 120
# No web search: only the local cover is under test.
e2e_write_settings Software/Orvella/Skins/Default Download 0
xdotool mousemove 1 1
e2e_start_orvella

POLL=1.5
CHANGE_LIMIT=4

# no_error_box — no window of that name exists at all, mapped or not.
no_error_box()
{
    if xdotool search --name '^Orvella - ERROR$' >/dev/null 2>&1; then
        e2e_screenshot error-box >/dev/null
        e2e_fail "an \"Orvella - ERROR\" box came up with an idle player"
    fi
}

e2e_wait_cover_window
e2e_add_reference REF_NONE no-cover "$ORVELLA_BINARY_DIR/NoCover.gif"
e2e_add_reference REF_RED red "$(dirname "$E2E_SONG_COVER")/folder.jpg"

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
e2e_expect_picture 1-idle "$REF_NONE" - - - 2 \
    "with an idle player the cover window does not show the no-cover picture"
e2e_log "idle player: no error box, no-cover picture shown"

# A song with a cover is loaded: its picture.
read -r RED_R RED_G RED_B <<<"$E2E_COVER_RGB"
e2e_player_load "$E2E_SONG_COVER"
e2e_expect_picture 2-red "$REF_RED" "$RED_R" "$RED_G" "$RED_B" "$CHANGE_LIMIT" \
    "within $CHANGE_LIMIT s of loading the song its folder.jpg is not shown"
e2e_log "folder.jpg shown ${TOOK} s after the song was loaded"
no_error_box
e2e_alive "$E2E_ORVELLA_PID" || e2e_fail "orvella ended"
echo "PASS: idle_player"
