#!/usr/bin/env bash
# The options dialog as a user meets it: "Options" in the tray menu opens it, a click on a tab switches the
# page, a smaller case size and OK write the setting and the running desktop shows the smaller case at once.
# Usage: bash tests/e2e/test_options.sh [build dir]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/e2e/harness.sh
source "$here/../../scripts/e2e/harness.sh"
# shellcheck source=../../scripts/e2e/orvella.sh
source "$here/../../scripts/e2e/orvella.sh"

e2e_init options "${1:-}"
e2e_start_desktop --tray
e2e_make_music 120
e2e_start_player "$E2E_SONG_COVER"
e2e_write_settings Software/Orvella/Skins/Default Download 0 Hide 1
e2e_start_orvella
e2e_wait_cover_window 0.5
e2e_case_window >/dev/null || e2e_fail "no case window of the default size"

e2e_wait_until 20 e2e_tray_icon || e2e_fail "no tray icon appeared in the tray host within 20 s"
e2e_geometry "$(e2e_tray_icon)"
e2e_click $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H / 2)) 3
sleep 0.5
# Previous, Play, Pause, Stop, Next, Show, Search cover, View log, Options.
xdotool key --delay 80 Down Down Down Down Down Down Down Down Down Return
dialog=$(e2e_wait_window --name '^Options$') || {
    e2e_screenshot no-options >/dev/null
    e2e_fail "the tray menu's Options opened no dialog"
}
e2e_geometry "$dialog"
dx=$WIN_X
dy=$WIN_Y
e2e_log "options dialog at $dx,$dy (${WIN_W}x$WIN_H)"
[ "$WIN_W" = 507 ] && [ "$WIN_H" = 335 ] || e2e_fail "the dialog is ${WIN_W}x$WIN_H, not 507x335"
general=$(e2e_screenshot options-general)

# The tab strip lies 8 px inside the dialog; its tabs are 60 x 20 px: "Case" is the second.
e2e_click $((dx + 8 + 60 + 30)) $((dy + 8 + 10))
sleep 0.5
case_page=$(e2e_screenshot options-case)
! cmp -s "$general" "$case_page" || e2e_fail "a click on the Case tab changed nothing"

# For a reviewer (scripts/e2e/screenshots): every page, cut out, into E2E_OPTIONS_PAGES.
if [ -n "${E2E_OPTIONS_PAGES:-}" ]; then
    mkdir -p "$E2E_OPTIONS_PAGES"
    i=0
    for page in general case cover download font notifier winamp about; do
        e2e_click $((dx + 8 + 60 * i + 30)) $((dy + 8 + 10))
        sleep 0.4
        convert "$(e2e_screenshot "options-page-$page")" -crop "507x335+$dx+$dy" +repage \
            "$E2E_OPTIONS_PAGES/options-$page.png" || e2e_fail "no screenshot of the $page page"
        i=$((i + 1))
    done
    e2e_click $((dx + 8 + 60 + 30)) $((dy + 8 + 10))
    sleep 0.4
fi

# "Small" (0.8) on the Case page's Size frame, two to the right of "Default" (the first radio button keeps
# its place whatever the font; the others move with the width of their captions); then OK.
e2e_click $((dx + 47)) $((dy + 153))
xdotool key --delay 80 Right Right
e2e_click $((dx + 248)) $((dy + 313))
size_saved() { [ "$(e2e_setting Software/Orvella/Skins/Default CaseSize)" = 0.8 ]; }
e2e_wait_until 10 size_saved || {
    e2e_screenshot options-not-saved >/dev/null
    e2e_fail "OK did not store CaseSize 0.8 (the file says '$(e2e_setting Software/Orvella/Skins/Default CaseSize)')"
}
dialog_closed() { ! xwininfo -id "$dialog" 2>/dev/null | grep -q "IsViewable"; }
e2e_wait_until 10 dialog_closed || e2e_fail "OK did not close the dialog"

# The reloaded desktop: no case of the default size any more, and one about 0.8 of it.
small_case()
{
    local id
    e2e_case_window >/dev/null && return 1
    for id in $(e2e_windows --name '^Orvella$'); do
        e2e_geometry "$id" || continue
        [ "$WIN_W" -ge 150 ] && [ "$WIN_W" -le 169 ] && [ "$WIN_H" -ge 130 ] && [ "$WIN_H" -le 150 ] && return 0
    done
    return 1
}
e2e_wait_until 10 small_case || {
    e2e_screenshot no-small-case >/dev/null
    e2e_fail "the running desktop does not show the smaller case"
}
e2e_log "case now ${WIN_W}x$WIN_H"
e2e_screenshot small-case >/dev/null
e2e_alive "$E2E_ORVELLA_PID" || e2e_fail "orvella ended during the test"

echo "PASS: options"
