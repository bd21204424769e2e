#!/usr/bin/env bash
# Web cover search, as a user meets it, against the local stand-in for the cover service:
#  1. "Download" on, the player plays a song whose folder has no picture: the service's picture is saved as
#     folder.jpg in that folder, decodes, is shown, and the download log got one CR LF line naming it; the
#     request carried the song's artist and album.
#  2. The service's "picture" is an HTML page, the service fails with HTTP 500, replies in another
#     namespace, marks the request invalid, finds nothing, offers an item without pictures: nothing is
#     written into the song's folder (no folder.jpg, no temporary file), the no-cover picture is shown
#     again, no log line is added, and the next song change still shows that song's cover.
#  3. The service hangs: the searching picture stays up, and a change to a song whose folder holds a
#     picture shows that picture within one poll, while the search still waits.
# Orvella runs from a private copy of the program folder, so its logs never land in the build folder.
# Usage: bash tests/e2e/test_web_search.sh [build dir]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/e2e/harness.sh
source "$here/../../scripts/e2e/harness.sh"
# shellcheck source=../../scripts/e2e/orvella.sh
source "$here/../../scripts/e2e/orvella.sh"

e2e_init web_search "${1:-}"
e2e_start_desktop
e2e_make_music 120

# The program folder holds the download log and the error log: use a copy of it.
e2e_copy_program
LOG_FILE=$E2E_PROGRAM/ORV-Log.txt

# Song folders without a picture, one for each failure shape and one for the hanging service. Each song
# has its own title: the watcher tells songs apart by the player's song title.
song_copy()
{
    local to="$E2E_MUSIC/Quiet Band/$1/01 Hush.mp3"
    mkdir -p "$(dirname "$to")"
    ffmpeg -nostdin -hide_banner -loglevel error -y -i "$E2E_SONG_NOCOVER" -c copy -id3v2_version 3 \
        -metadata title="$1" "$to" || e2e_fail "could not copy a song"
    printf '%s\n' "$to"
}
# The failure shapes: the stand-in's mode and the folder (and title) of the song searched under it.
FAILURES=(html:"Page Not Picture" error:"Service Down" namespace:"Foreign Reply" invalid:"Invalid Request"
    empty:"Nothing Found" noimage:"Item Without Picture")
for failure in "${FAILURES[@]}"; do
    song_copy "${failure#*:}" >/dev/null
done
SONG_HANG=$(song_copy "Never Answered")

# The service's picture: green with the white band, so it differs from every local cover.
SERVED=$E2E_TMP/served.jpg
e2e_make_cover "$SERVED" "rgb(40,160,60)"
GREEN="40 160 60"

# --- the stand-in ----------------------------------------------------------------------------------------
REQUESTS=$E2E_TMP/requests.txt
: >"$REQUESTS"
STANDIN_PORT=0
STANDIN_PID=

# start_standin MODE — (re)starts the stand-in in MODE on the same port, so "ServiceUrl" stays right.
start_standin()
{
    local portfile=$E2E_TMP/standin.port
    if [ -n "$STANDIN_PID" ]; then
        e2e_stop_pid "$STANDIN_PID" 3 || e2e_fail "the stand-in did not stop"
    fi
    rm -f "$portfile"
    python3 "$here/web-standin.py" --mode "$1" --port "$STANDIN_PORT" --port-file "$portfile" \
        --requests "$REQUESTS" --image "$SERVED" --hang-seconds 60 >>"$E2E_LOGS/standin.log" 2>&1 &
    STANDIN_PID=$!
    e2e_track "$STANDIN_PID" web-standin
    e2e_wait_until 10 test -s "$portfile" || e2e_fail "the stand-in did not start in mode $1"
    STANDIN_PORT=$(head -n1 "$portfile")
    e2e_log "stand-in ($1) on port $STANDIN_PORT"
}

# requests_matching PATTERN — how many requests so far match the grep pattern.
requests_matching() { grep -c -- "$1" "$REQUESTS"; }
# more_requests PATTERN COUNT — more than COUNT requests match PATTERN.
more_requests() { [ "$(requests_matching "$1")" -gt "$2" ]; }

start_standin large
e2e_write_settings Software/Orvella/Skins/Default Download 1 Log 1 Searching 1 WebSources ItemSearch \
    ServiceUrl "http://127.0.0.1:$STANDIN_PORT" SubscriptionId STANDIN0000
xdotool mousemove 1 1

# --- the cover window and its pictures (as in the cover watch test) ---------------------------------------
make_references()
{
    e2e_add_reference REF_GREEN green "$SERVED"
    e2e_add_reference REF_RED red "$(dirname "$E2E_SONG_COVER")/folder.jpg"
    e2e_add_reference REF_BLUE blue "$(dirname "$E2E_SONG_UNICODE")/folder.jpg"
    e2e_add_reference REF_NONE no-cover "$E2E_PROGRAM/NoCover.gif"
    e2e_add_reference REF_SEARCHING searching "$E2E_PROGRAM/searching.gif[0]"
}

# only_the_song FOLDER — the folder holds its song and nothing else (hidden files included).
only_the_song()
{
    local listing
    listing=$(ls -A "$1")
    [ "$listing" = "01 Hush.mp3" ] || e2e_fail "left in $1: $(tr '\n' ' ' <<<"$listing")"
}

log_lines() { [ -f "$LOG_FILE" ] && wc -l <"$LOG_FILE" || echo 0; }

read -r RED_R RED_G RED_B <<<"$E2E_COVER_RGB"
read -r BLUE_R BLUE_G BLUE_B <<<"$E2E_COVER_UNICODE_RGB"
read -r GREEN_R GREEN_G GREEN_B <<<"$GREEN"

# --- 1. a folder without a picture gets the service's picture ---------------------------------------------
FOLDER=$(dirname "$E2E_SONG_NOCOVER")
TARGET=$FOLDER/folder.jpg
e2e_start_player "$E2E_SONG_NOCOVER"
e2e_wait_until 5 e2e_player_metadata_has '"Hush"' || e2e_fail "the player does not show the song's tags"
e2e_start_orvella
e2e_wait_cover_window
make_references

e2e_wait_until 15 test -s "$TARGET" || e2e_fail "no folder.jpg within 15 s (requests: $(wc -l <"$REQUESTS"))"
e2e_log "folder.jpg saved"
identify "$TARGET" >/dev/null 2>&1 || e2e_fail "the saved folder.jpg is not a picture"
cmp -s "$TARGET" "$SERVED" || e2e_fail "folder.jpg differs from the picture the service sent"
e2e_expect_picture 1-downloaded "$REF_GREEN" "$GREEN_R" "$GREEN_G" "$GREEN_B" 4 \
    "the downloaded picture is not shown"
e2e_log "downloaded picture shown ${TOOK} s after it was saved"
grep -q 'Keywords=Quiet%20Band%20No%20Picture%20Here&' "$REQUESTS" ||
    e2e_fail "the request did not carry the song's artist and album: $(head -n1 "$REQUESTS")"
grep -q 'SubscriptionId=STANDIN0000&' "$REQUESTS" || e2e_fail "the request did not carry the subscription id"
[ "$(ls -A "$FOLDER" | sort | tr '\n' '|')" = "01 Hush.mp3|folder.jpg|" ] ||
    e2e_fail "the folder holds more than the song and its picture: $(ls -A "$FOLDER" | tr '\n' ' ')"

# The log: one line, a quoted record of the local date and time, " - " and the saved file, then CR LF.
e2e_wait_until 3 test -s "$LOG_FILE" || e2e_fail "no download log in the program folder"
[ "$(log_lines)" -eq 1 ] || e2e_fail "the download log has $(log_lines) lines, not 1"
python3 - "$LOG_FILE" "$TARGET" <<'EOF' || e2e_fail "the download log line is not as expected"
import re, sys
data = open(sys.argv[1], "rb").read()
line = data.decode("utf-8")
if not line.endswith("\r\n") or line.count("\n") != 1:
    sys.exit("line does not end in CR LF: %r" % line)
m = re.fullmatch(r'"(.+) - (.+)"\r\n', line, re.S)
if not m:
    sys.exit("line is not a quoted record: %r" % line)
stamp, path = m.groups()
if not re.search(r"\d", stamp.split(" ")[0]) or not re.search(r"\b\d{1,2}:\d{2}:\d{2}\b", stamp):
    sys.exit("no date and time with seconds in %r" % stamp)
if path != sys.argv[2]:
    sys.exit("path %r is not %r" % (path, sys.argv[2]))
EOF
e2e_still_responsive

# --- 2. failure shapes: nothing is written, the no-cover picture comes back ------------------------------
for failure in "${FAILURES[@]}"; do
    mode=${failure%%:*}
    song="$E2E_MUSIC/Quiet Band/${failure#*:}/01 Hush.mp3"
    folder=$(dirname "$song")
    start_standin "$mode"
    if [ "$mode" = html ]; then
        pattern='^/images/'
    else
        pattern='^/onca/xml'
    fi
    before=$(requests_matching "$pattern")
    e2e_player_load "$song"
    e2e_wait_until 10 more_requests "$pattern" "$before" || e2e_fail "$mode: the search did not reach the stand-in"
    e2e_expect_picture "2-$mode-no-cover" "$REF_NONE" - - - 4 "$mode: the no-cover picture is not shown again"
    sleep 1
    [ ! -e "$folder/folder.jpg" ] || e2e_fail "$mode: a folder.jpg was written"
    only_the_song "$folder"
    [ "$(log_lines)" -eq 1 ] || e2e_fail "$mode: the download log got a line"
    e2e_still_responsive
    e2e_log "$mode: nothing written, no-cover picture shown"
done

# A following song change still updates the cover.
e2e_player_load "$E2E_SONG_COVER"
e2e_expect_picture 2-red-after-failures "$REF_RED" "$RED_R" "$RED_G" "$RED_B" 4 \
    "after the failed searches the next song's cover is not shown"
e2e_log "cover shown ${TOOK} s after the change"

# --- 3. a hanging service holds nothing up -----------------------------------------------------------------
start_standin hang
before=$(requests_matching '^/onca/xml')
e2e_player_load "$SONG_HANG"
e2e_wait_until 10 more_requests '^/onca/xml' "$before" || e2e_fail "hang: the search did not reach the stand-in"
e2e_expect_picture 3-searching "$REF_SEARCHING" - - - 4 "hang: the searching picture is not shown"
e2e_player_load "$E2E_SONG_UNICODE"
e2e_expect_picture 3-blue-during-hang "$REF_BLUE" "$BLUE_R" "$BLUE_G" "$BLUE_B" 4 \
    "while the service hangs a song change does not show the new song's cover"
e2e_log "cover shown ${TOOK} s after the change while the service hangs"
only_the_song "$(dirname "$SONG_HANG")"
e2e_still_responsive
[ "$(log_lines)" -eq 1 ] || e2e_fail "the download log got more lines"

echo "PASS: web_search"
