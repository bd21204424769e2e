#!/usr/bin/env bash
# The live cover sources, as a user meets them, against a local stand-in that answers with the services'
# real replies (tests/web/data/web-sources/):
#  1. "Download" on, sources MusicBrainz, Deezer, ItemSearch. The song is Daft Punk's "Discovery".
#     MusicBrainz answers with a release group of another album and artist: no match, so the Cover Art
#     Archive is never asked. Deezer's album search holds "Discovery" (and another Daft Punk album): its
#     picture is saved as folder.jpg, is the one of "Discovery", is shown and logged; the classic service is
#     not asked. Every request carries Orvella's User-Agent.
#  2. A song of an album neither source knows ("Homework"): no source accepts a result of another album,
#     nothing is written, the no-cover picture is shown again.
# Orvella runs from a private copy of the program folder, so its logs never land in the build folder.
# Usage: bash tests/e2e/test_web_sources.sh [build dir]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/e2e/harness.sh
source "$here/../../scripts/e2e/harness.sh"
# shellcheck source=../../scripts/e2e/orvella.sh
source "$here/../../scripts/e2e/orvella.sh"

REPLIES=$here/../web/data/web-sources

e2e_init web_sources "${1:-}"
e2e_start_desktop
e2e_copy_program
LOG_FILE=$E2E_PROGRAM/ORV-Log.txt

MUSIC=$HOME/Music/Daft\ Punk
SONG=$MUSIC/Discovery/01\ One\ More\ Time.mp3
SONG_UNKNOWN=$MUSIC/Homework/01\ Revolution\ 909.mp3
e2e_make_song "$SONG" "Daft Punk" "One More Time" "Discovery" 120 440
e2e_make_song "$SONG_UNKNOWN" "Daft Punk" "Revolution 909" "Homework" 120 550

# Deezer's picture: green with the white band, square and large enough to be kept.
SERVED=$E2E_TMP/served.jpg
e2e_make_cover "$SERVED" "rgb(40,160,60)"
read -r GREEN_R GREEN_G GREEN_B <<<"40 160 60"
DISCOVERY_PICTURE=/images/cover/2e018122cb56986277102d2041a592c8/1000x1000-000000-80-0-0.jpg

# --- the stand-in: MusicBrainz and Deezer with their real replies, the classic service finds nothing ------
REQUESTS=$E2E_TMP/requests.txt
AGENTS=$E2E_TMP/agents.txt
PORTFILE=$E2E_TMP/standin.port
: >"$REQUESTS"
python3 "$here/web-standin.py" --mode large --port 0 --port-file "$PORTFILE" --requests "$REQUESTS" \
    --agents "$AGENTS" --image "$SERVED" --only-keywords "no such album anywhere" \
    --musicbrainz "$REPLIES/musicbrainz-release-group-search.json" \
    --deezer "$REPLIES/deezer-search-album.json" >>"$E2E_LOGS/standin.log" 2>&1 &
e2e_track $! web-standin
e2e_wait_until 10 test -s "$PORTFILE" || e2e_fail "the stand-in did not start"
BASE=http://127.0.0.1:$(head -n1 "$PORTFILE")
e2e_log "stand-in at $BASE"

e2e_write_settings Software/Orvella/Skins/Default Download 1 Log 1 WebSources MusicBrainz,Deezer,ItemSearch \
    MusicBrainzUrl "$BASE" CoverArtUrl "$BASE" DeezerUrl "$BASE" ServiceUrl "$BASE" SubscriptionId STANDIN0000
xdotool mousemove 1 1

# requests_matching PATTERN — how many requests so far match the grep pattern.
requests_matching() { grep -c -- "$1" "$REQUESTS"; }
more_requests() { [ "$(requests_matching "$1")" -gt "$2" ]; }
# line_of PATTERN — the line number of the first request matching PATTERN (empty when none).
line_of() { grep -n -m1 -- "$1" "$REQUESTS" | cut -d: -f1; }

log_lines() { [ -f "$LOG_FILE" ] && wc -l <"$LOG_FILE" || echo 0; }

# --- 1. MusicBrainz has no match, Deezer has it ------------------------------------------------------------
FOLDER=$(dirname "$SONG")
TARGET=$FOLDER/folder.jpg
e2e_start_player "$SONG"
e2e_wait_until 5 e2e_player_metadata_has '"One More Time"' || e2e_fail "the player does not show the song's tags"
e2e_start_orvella
e2e_wait_cover_window
e2e_add_reference REF_GREEN green "$SERVED"
e2e_add_reference REF_NONE no-cover "$E2E_PROGRAM/NoCover.gif"

e2e_wait_until 20 test -s "$TARGET" ||
    e2e_fail "no folder.jpg within 20 s; requests: $(tr '\n' ' ' <"$REQUESTS")"
e2e_log "folder.jpg saved"
cmp -s "$TARGET" "$SERVED" || e2e_fail "folder.jpg differs from the picture Deezer's reply named"
e2e_expect_picture 1-deezer "$REF_GREEN" "$GREEN_R" "$GREEN_G" "$GREEN_B" 4 "Deezer's picture is not shown"
[ "$(ls -A "$FOLDER" | sort | tr '\n' '|')" = "01 One More Time.mp3|folder.jpg|" ] ||
    e2e_fail "the folder holds more than the song and its picture: $(ls -A "$FOLDER" | tr '\n' ' ')"

# The order of the asking: MusicBrainz by artist and album, then Deezer, then Discovery's picture; no
# Cover Art Archive (MusicBrainz's only result is another album), no classic service (Deezer had it).
mb=$(line_of '^/ws/2/release-group/?query=')
dz=$(line_of '^/search/album?q=')
img=$(line_of "^$DISCOVERY_PICTURE\$")
[ -n "$mb" ] && [ -n "$dz" ] && [ -n "$img" ] && [ "$mb" -lt "$dz" ] && [ "$dz" -lt "$img" ] ||
    e2e_fail "not MusicBrainz, then Deezer, then Discovery's picture: $(tr '\n' ' ' <"$REQUESTS")"
python3 - "$REQUESTS" <<'EOF' || e2e_fail "the searches did not carry the song's artist and album"
import sys, urllib.parse
lines = [urllib.parse.unquote_plus(l) for l in open(sys.argv[1], encoding="utf-8").read().splitlines()]
mb = next(l for l in lines if l.startswith("/ws/2/release-group/"))
dz = next(l for l in lines if l.startswith("/search/album"))
for line in (mb, dz):
    if "Daft Punk" not in line or "Discovery" not in line:
        sys.exit("missing artist or album in %r" % line)
EOF
[ "$(requests_matching '^/release-group/')" -eq 0 ] || e2e_fail "the Cover Art Archive was asked without a match"
[ "$(requests_matching '^/onca/xml')" -eq 0 ] || e2e_fail "the classic service was asked after Deezer had it"
[ "$(requests_matching '^/images/')" -eq 1 ] || e2e_fail "more than one picture was fetched"
if grep -qv '^Orvella/[0-9]' "$AGENTS"; then
    e2e_fail "a request without Orvella's User-Agent: $(grep -v '^Orvella/[0-9]' "$AGENTS" | head -n1)"
fi
e2e_wait_until 3 test -s "$LOG_FILE" || e2e_fail "no download log in the program folder"
[ "$(log_lines)" -eq 1 ] || e2e_fail "the download log has $(log_lines) lines, not 1"
grep -qF -- " - $TARGET\"" "$LOG_FILE" || e2e_fail "the download log does not name folder.jpg: $(cat "$LOG_FILE")"
e2e_still_responsive

# --- 2. an album no source knows: nothing is written --------------------------------------------------------
before_mb=$(requests_matching '^/ws/2/release-group/')
before_item=$(requests_matching '^/onca/xml')
e2e_player_load "$SONG_UNKNOWN"
e2e_wait_until 15 more_requests '^/onca/xml' "$before_item" ||
    e2e_fail "the search did not go through to the last source: $(tr '\n' ' ' <"$REQUESTS")"
more_requests '^/ws/2/release-group/' "$before_mb" || e2e_fail "MusicBrainz was not asked for the second album"
e2e_expect_picture 2-no-cover "$REF_NONE" - - - 4 "the no-cover picture is not shown for an unknown album"
sleep 1
[ "$(ls -A "$(dirname "$SONG_UNKNOWN")")" = "01 Revolution 909.mp3" ] ||
    e2e_fail "something was written for an album no source knows: $(ls -A "$(dirname "$SONG_UNKNOWN")" | tr '\n' ' ')"
[ "$(requests_matching '^/images/')" -eq 1 ] || e2e_fail "a picture of another album was fetched"
[ "$(log_lines)" -eq 1 ] || e2e_fail "the download log got a line for an album no source knows"
e2e_still_responsive

echo "PASS: web_sources"
