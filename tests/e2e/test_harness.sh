#!/usr/bin/env bash
# Checks the desktop the whole-program tests stand on, so that their failures point at Orvella and not at
# the set-up: the player publishes the generated tags over MPRIS (also for non-ASCII paths), the web
# stand-in answers, the settings helpers write what QSettings reads, and everything stops by PID.
# Usage: bash tests/e2e/test_harness.sh [build dir]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/e2e/harness.sh
source "$here/../../scripts/e2e/harness.sh"

e2e_init harness "${1:-}"
e2e_start_desktop --tray --notify
[ "$HOME" != "$(getent passwd "$(id -u)" | cut -d: -f6)" ] || e2e_fail "HOME is not isolated"
[ "$(stat -c %a "$XDG_RUNTIME_DIR")" = 700 ] || e2e_fail "XDG_RUNTIME_DIR is not private"

e2e_make_music 30
[ -f "$(dirname "$E2E_SONG_COVER")/folder.jpg" ] || e2e_fail "no folder.jpg beside $E2E_SONG_COVER"
[ -z "$(find "$(dirname "$E2E_SONG_NOCOVER")" -name '*.jpg' -o -name '*.png')" ] ||
    e2e_fail "the no-cover folder holds a picture"

has_status() { e2e_mpris_get PlaybackStatus 2>/dev/null | grep -qF -- "$1"; }

e2e_start_player "$E2E_SONG_COVER"
# mpv reports the file name first and the tags a moment later.
e2e_wait_until 10 e2e_player_metadata_has '"The Test Tones"' ||
    e2e_fail "mpv does not publish the artist tag: $(e2e_mpris_get Metadata 2>&1 | head -c 600)"
e2e_player_metadata_has 'string "First Tone"' || e2e_fail "mpv does not publish the title tag"
e2e_wait_until 5 has_status Playing || e2e_fail "mpv is not playing"

e2e_player_load "$E2E_SONG_UNICODE"
e2e_wait_until 10 e2e_player_metadata_has 'string "Ça va, Zoë"' ||
    e2e_fail "mpv did not switch to the song with non-ASCII letters"
e2e_player_metadata_has 'file://' || e2e_fail "xesam:url is not a file URL"
e2e_player_pause
e2e_wait_until 5 has_status Paused || e2e_fail "mpv did not pause"

mkdir -p "$E2E_TMP/www/onca"
printf '<ok/>\n' >"$E2E_TMP/www/onca/xml"
e2e_start_http "$E2E_TMP/www"
reply=$(python3 -c 'import sys, urllib.request
print(urllib.request.urlopen(sys.argv[1], timeout=5).read().decode(), end="")' "$E2E_HTTP_URL/onca/xml")
[ "$reply" = "<ok/>" ] ||
    e2e_fail "the HTTP stand-in did not serve the file"

e2e_write_settings Software/Orvella/Skins/Default WinampPath "/opt/My Player, é/mpv" Download 0
[ "$(e2e_setting Software/Orvella/Skins/Default WinampPath)" = "/opt/My Player, é/mpv" ] ||
    e2e_fail "a settings value did not survive a round trip"
grep -q '^\[Software\]' "$E2E_SETTINGS_FILE" && grep -qF 'Orvella\Skins\Default\Download="0"' "$E2E_SETTINGS_FILE" ||
    e2e_fail "the settings file is not in QSettings' layout: $(cat "$E2E_SETTINGS_FILE")"

shot=$(e2e_screenshot desktop)
[ "$(identify -format '%wx%h' "$shot")" = "${E2E_SCREEN_W}x${E2E_SCREEN_H}" ] ||
    e2e_fail "the screenshot is not the whole screen"

e2e_stop_all_checked
echo "PASS: harness"
