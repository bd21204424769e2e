#!/usr/bin/env bash
# Smoke test: Orvella starts on a fresh desktop with no settings, shows its cover window centred on the
# screen without loading the web's or the tags' libraries, a second start does not open a second window, and it
# ends without leaving anything behind.
# Usage: bash tests/e2e/test_smoke.sh [build dir]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/e2e/harness.sh
source "$here/../../scripts/e2e/harness.sh"
# shellcheck source=../../scripts/e2e/orvella.sh
source "$here/../../scripts/e2e/orvella.sh"

e2e_init smoke "${1:-}"
e2e_start_desktop --tray --notify
e2e_make_music 120
e2e_start_player "$E2E_SONG_COVER"

[ ! -e "$E2E_SETTINGS_FILE" ] || e2e_fail "the settings home is not empty"
e2e_start_orvella

# The cover window (other windows of Orvella may share the name). It may be shown before it is placed; let
# it settle, then read where it is.
e2e_wait_cover_window 0.5
cx=$((WIN_X + WIN_W / 2))
cy=$((WIN_Y + WIN_H / 2))
dx=$((cx - E2E_SCREEN_W / 2))
dy=$((cy - E2E_SCREEN_H / 2))
[ "${dx#-}" -le 8 ] && [ "${dy#-}" -le 8 ] ||
    e2e_fail "the cover window's centre ${cx},${cy} is not the screen's centre" \
        "($((E2E_SCREEN_W / 2)),$((E2E_SCREEN_H / 2)))"

shot=$(e2e_screenshot cover-window)
e2e_log "screenshot $shot"
[ -s "$shot" ] || e2e_fail "the screenshot is empty"
# The screenshot must show the window: its middle differs from the bare root well beside it.
root_px=$(e2e_pixel "$shot" $((WIN_X > 80 ? WIN_X - 70 : WIN_X + WIN_W + 70)) "$cy") ||
    e2e_fail "cannot read a pixel from the screenshot"
win_px=$(e2e_pixel "$shot" "$cx" "$cy") || e2e_fail "cannot read a pixel from the screenshot"
e2e_log "pixel in the window: $win_px, beside it: $root_px"
[ "$win_px" != "$root_px" ] || e2e_fail "the screenshot does not show the cover window (both pixels $win_px)"

# A folder's cover needs neither the web nor the song's tags: their libraries and modules stay out of memory.
maps=$(cat "/proc/$E2E_ORVELLA_PID/maps") || e2e_fail "cannot read orvella's memory map"
for lib in libQt6Network liborvella_network libtag liborvella_tagreaders; do
    ! grep -q "/$lib" <<<"$maps" || e2e_fail "$lib is mapped while a folder's cover is shown"
done

# A second start hands over to the running one and ends at once.
# Counted by the cover's size: a song change may show or close the notifier's windows meanwhile.
before=$(e2e_cover_window_count)
start=$SECONDS
timeout 15 "$E2E_ORVELLA" >>"$E2E_LOGS/orvella-second.log" 2>&1
status=$?
elapsed=$((SECONDS - start))
[ $status -ne 124 ] || e2e_fail "a second start did not exit within 15 s"
[ $status -eq 0 ] || e2e_fail "a second start exited with status $status"
[ $elapsed -le 5 ] || e2e_fail "a second start took $elapsed s to exit"
sleep 1
after=$(e2e_cover_window_count)
[ "$after" -eq "$before" ] || e2e_fail "a second start changed the cover windows on screen from $before to $after"
e2e_cover_window >/dev/null || e2e_fail "the cover window is gone after a second start"
e2e_alive "$E2E_ORVELLA_PID" || e2e_fail "the first Orvella ended when a second one started"

# End Orvella as a logout does (SIGTERM): it ends by itself, keeps the cover's place and leaves nothing behind.
children=$(e2e_descendants "$E2E_ORVELLA_PID")
[ -z "$(e2e_setting Software/Orvella/Skins/Default Left)" ] || e2e_fail "the place was stored before the end"
kill -TERM "$E2E_ORVELLA_PID"
e2e_wait_until 10 e2e_gone "$E2E_ORVELLA_PID" || e2e_fail "orvella (pid $E2E_ORVELLA_PID) did not end on SIGTERM"
wait "$E2E_ORVELLA_PID"
status=$?
[ $status -eq 0 ] || e2e_fail "orvella ended with status $status on SIGTERM"
[[ "$(e2e_setting Software/Orvella/Skins/Default Left)" =~ ^[0-9]+$ ]] ||
    e2e_fail "orvella did not keep the cover's place when it was told to end"
for pid in $children; do
    e2e_alive "$pid" && e2e_fail "a process Orvella started (pid $pid) is still running"
done
e2e_wait_until 5 e2e_no_orvella_windows ||
    e2e_fail "a window named Orvella is still on screen after Orvella ended"

e2e_stop_all_checked

echo "PASS: smoke"
