#!/usr/bin/env bash
# Tray icon and global hotkey, as a user meets them: the icon shows in a tray host, a right click opens
# the menu, its "Next" moves the real player to the next song, and Ctrl+F11 from anywhere brings the case
# forward over another window and shows the notifier again.
# Usage: bash tests/e2e/test_tray_hotkey.sh [build dir]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/e2e/harness.sh
source "$here/../../scripts/e2e/harness.sh"
# shellcheck source=../../scripts/e2e/orvella.sh
source "$here/../../scripts/e2e/orvella.sh"

e2e_init tray_hotkey "${1:-}"
e2e_have xmessage || e2e_skip "xmessage (x11-utils) is not installed"
e2e_start_desktop --tray --notify
e2e_make_music 120
e2e_start_player "$E2E_SONG_COVER" "$E2E_SONG_COVER2"
e2e_write_settings Software/Orvella/Skins/Default Download 0 Balloon 1
e2e_start_orvella

# Orvella's desktop windows, in stacking order from the top (no window manager: the root's own order).
stacking() { xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'; }
above()
{
    local order first second
    order=$(stacking)
    first=$(printf '%s\n' "$order" | grep -n -m1 -x "$(printf '0x%x' "$1")" | cut -d: -f1)
    second=$(printf '%s\n' "$order" | grep -n -m1 -x "$(printf '0x%x' "$2")" | cut -d: -f1)
    [ -n "$first" ] && [ -n "$second" ] && [ "$first" -lt "$second" ]
}

e2e_wait_until 20 e2e_tray_icon || {
    e2e_screenshot no-tray-icon >/dev/null
    e2e_fail "no tray icon appeared in the tray host within 20 s"
}
icon=$(e2e_tray_icon)
e2e_geometry "$icon"
ix=$((WIN_X + WIN_W / 2))
iy=$((WIN_Y + WIN_H / 2))
e2e_log "tray icon $icon at $ix,$iy"
shot=$(e2e_screenshot tray-icon)
icon_px=$(e2e_pixel "$shot" "$ix" "$iy")
panel_px=$(e2e_pixel "$shot" $((E2E_SCREEN_W - 110)) "$iy")
[ "$icon_px" != "$panel_px" ] || e2e_fail "the tray shows nothing where the icon is ($icon_px)"

# Orvella's windows other than the icon, the cover and the case are the notifier and the menu. A song's
# notifier comes a poll, a settling second and a show delay after the song starts: only when none has been
# seen for longer than that is the song's notifier over, and later windows are the menu's and the hotkey's.
no_notifier_for_a_while()
{
    local i
    for ((i = 0; i < 50; i++)); do
        e2e_orvella_windows_at_most 3 || return 1
        sleep 0.1
    done
}
e2e_wait_until 40 no_notifier_for_a_while ||
    e2e_fail "the notifier of the first song did not close"
[ "$(e2e_player_position)" = 0 ] || e2e_fail "the player is not on the first song"

before=$(e2e_orvella_window_count)
e2e_click "$ix" "$iy" 3
e2e_wait_until 5 e2e_orvella_windows_more_than "$before" ||
    e2e_wait_until 5 bash -c "[ \$(xdotool search --onlyvisible --class 'orvella' | wc -l) -gt $before ]" || {
    e2e_screenshot no-menu >/dev/null
    e2e_fail "a right click on the icon opened no menu"
}
e2e_screenshot tray-menu >/dev/null
# Previous, Play, Pause, Stop, Next.
xdotool key --delay 80 Down Down Down Down Down Return
on_second_song() { [ "$(e2e_player_position)" = 1 ]; }
e2e_wait_until 10 on_second_song ||
    e2e_fail "the menu's Next did not move the player to the next song (position $(e2e_player_position))"
e2e_log "the player moved to the next song"

# The notifier of the new song closes again; then another program's window covers the case.
e2e_wait_until 40 no_notifier_for_a_while ||
    e2e_fail "the notifier of the second song did not close"
# The case is told by its size (199 x 176 at the default size); the notifier's windows may be larger.
case_window=$(e2e_case_window) && e2e_geometry "$case_window" || e2e_fail "no case window"
case_x=$WIN_X
case_y=$WIN_Y
xmessage -geometry "400x400+$((case_x - 50))+$((case_y - 50))" "covering the case" >"$E2E_LOGS/xmessage.log" 2>&1 &
e2e_track $! xmessage
cover_up=$(e2e_wait_window --name '^xmessage$') || e2e_fail "the covering window did not appear"
e2e_wait_until 5 above "$cover_up" "$case_window" || e2e_fail "the covering window is not above the case"

before=$(e2e_orvella_window_count)
xdotool key ctrl+F11
e2e_wait_until 5 above "$case_window" "$cover_up" || {
    e2e_screenshot hotkey-case >/dev/null
    e2e_fail "Ctrl+F11 did not bring the case above the other window"
}
e2e_wait_until 5 e2e_orvella_windows_more_than "$before" || {
    e2e_screenshot hotkey-notifier >/dev/null
    e2e_fail "Ctrl+F11 did not show the notifier"
}
e2e_screenshot hotkey >/dev/null
e2e_alive "$E2E_ORVELLA_PID" || e2e_fail "orvella ended during the test"
grep -qi 'error' "$E2E_LOGS/orvella.log" && e2e_log "orvella.log mentions an error (see the log)"

echo "PASS: tray_hotkey"
