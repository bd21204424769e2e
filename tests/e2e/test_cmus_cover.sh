#!/usr/bin/env bash
# cmus, as a user meets it: its MPRIS tells title, artist and album but no file and no art, so Orvella asks
# cmus-remote for the playing file. cmus plays a song whose folder holds folder.jpg: the red picture shows;
# then a song in a folder with non-ASCII letters: its blue picture; then a song whose folders, artist and album
# hold backslashes (AC\DC, which cmus-remote writes AC\\DC): its green picture; then a song in a folder without
# a picture: the no-cover picture. cmus runs in a pseudo-terminal of its own (script), with the ao "null" output,
# on the private bus and with its own socket.
# Usage: bash tests/e2e/test_cmus_cover.sh [build dir]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/e2e/harness.sh
source "$here/../../scripts/e2e/harness.sh"
# shellcheck source=../../scripts/e2e/orvella.sh
source "$here/../../scripts/e2e/orvella.sh"

e2e_have cmus && e2e_have cmus-remote || e2e_skip "cmus is not installed"
e2e_have script || e2e_skip "script (util-linux) is not installed"

e2e_init cmus_cover "${1:-}"
e2e_start_desktop
# The null output plays faster than real time: long songs keep each one on long enough to look at.
e2e_make_music 600
# On Linux a backslash is an ordinary letter of a name.
SONG_BACKSLASH="$E2E_MUSIC/AC\DC/Back\Slash/01 High Voltage.mp3"
e2e_make_song "$SONG_BACKSLASH" 'AC\DC' "High Voltage" 'Back\Slash' 600 770
e2e_make_cover "$(dirname "$SONG_BACKSLASH")/folder.jpg" "rgb(40,160,60)"
e2e_write_settings Software/Orvella/Skins/Default Download 0
xdotool mousemove 1 1

# cmus finds its socket by XDG_RUNTIME_DIR, which the harness made private; so does cmus-remote in Orvella.
CMUS_SOCKET_FILE=$XDG_RUNTIME_DIR/cmus-socket
cmus_remote() { timeout 5 cmus-remote --server "$CMUS_SOCKET_FILE" "$@"; }
cmus_metadata_has()
{
    dbus-send --session --print-reply --reply-timeout=1000 --dest=org.mpris.MediaPlayer2.cmus \
        /org/mpris/MediaPlayer2 org.freedesktop.DBus.Properties.Get \
        string:org.mpris.MediaPlayer2.Player string:Metadata 2>/dev/null | grep -qF -- "$1"
}
# cmus-remote writes a backslash of a name as two.
cmus_plays() { cmus_remote -Q 2>/dev/null | grep -qxF "file ${1//\\/\\\\}"; }

# cmus needs a terminal: script gives it one. Both are stopped by PID, cmus first.
TERM=xterm script -qfec "cmus --listen '$CMUS_SOCKET_FILE'" /dev/null </dev/null >"$E2E_LOGS/cmus.log" 2>&1 &
script_pid=$!
e2e_track "$script_pid" script
e2e_wait_until 30 test -S "$CMUS_SOCKET_FILE" || e2e_fail "cmus did not open its socket (see cmus.log)"
cmus_pid=$(pgrep -P "$script_pid" | head -n1)
[ -n "$cmus_pid" ] || e2e_fail "cmus is not running under script"
e2e_track "$cmus_pid" cmus
e2e_wait_until 30 e2e_has_bus_name org.mpris.MediaPlayer2.cmus || e2e_fail "cmus did not appear on the session bus"
# cmus answers on its socket only once it has tried its outputs (JACK, PulseAudio, ALSA), which takes a while.
cmus_answers() { cmus_remote -Q | grep -q '^status '; }
e2e_wait_until 60 cmus_answers || e2e_fail "cmus does not answer on its socket (see cmus.log)"
for command in "set dsp.ao.driver=null" "set output_plugin=ao" "set repeat_current=true"; do
    out=$(cmus_remote -C "$command" 2>&1); rc=$?; [ $rc -eq 0 ] && [ -z "$out" ] || e2e_fail "cmus refused \"$command\" ($rc): $out"
done

# play FILE TITLE — cmus plays FILE and says so over MPRIS and over its socket.
play()
{
    cmus_remote -C "player-play $1" || e2e_fail "cmus-remote could not start $1"
    e2e_wait_until 20 cmus_plays "$1" || e2e_fail "cmus does not play $1: $(cmus_remote -Q 2>&1 | head -3)"
    e2e_wait_until 20 cmus_metadata_has "\"$2\"" || e2e_fail "cmus does not publish the title $2"
    cmus_metadata_has 'xesam:url' && e2e_log "note: this cmus publishes xesam:url"
    return 0
}

read -r RED_R RED_G RED_B <<<"$E2E_COVER_RGB"
read -r BLUE_R BLUE_G BLUE_B <<<"$E2E_COVER_UNICODE_RGB"

play "$E2E_SONG_COVER" "First Tone"
e2e_start_orvella
e2e_wait_cover_window
e2e_add_reference REF_RED red "$(dirname "$E2E_SONG_COVER")/folder.jpg"
e2e_add_reference REF_BLUE blue "$(dirname "$E2E_SONG_UNICODE")/folder.jpg"
e2e_add_reference REF_GREEN green "$(dirname "$SONG_BACKSLASH")/folder.jpg"
e2e_add_reference REF_NONE no-cover "$ORVELLA_BINARY_DIR/NoCover.gif"

# Generous limits: a loaded machine may take a while; the picture is waited for, never slept for.
e2e_expect_picture 1-red-cover "$REF_RED" "$RED_R" "$RED_G" "$RED_B" 20 \
    "with cmus playing a song whose folder holds folder.jpg the cover window does not show it"
e2e_log "folder.jpg shown ${TOOK} s after the window was found"

play "$E2E_SONG_UNICODE" "Ça va, Zoë"
e2e_expect_picture 2-blue-cover "$REF_BLUE" "$BLUE_R" "$BLUE_G" "$BLUE_B" 20 \
    "after cmus moved to the song in the non-ASCII folder its blue folder.jpg is not shown"
e2e_log "the non-ASCII folder's picture shown ${TOOK} s after the change"

play "$SONG_BACKSLASH" "High Voltage"
e2e_expect_picture 3-backslash-cover "$REF_GREEN" 40 160 60 20 \
    "after cmus moved to the song in the AC\\DC folder its green folder.jpg is not shown"

play "$E2E_SONG_NOCOVER" "Hush"
e2e_expect_picture 4-no-cover "$REF_NONE" - - - 20 \
    "after cmus moved to a song in a folder without a picture the no-cover picture is not shown"

e2e_alive "$E2E_ORVELLA_PID" || e2e_fail "orvella ended during the test"
e2e_stop_all_checked
echo "PASS: cmus_cover"
