#!/usr/bin/env bash
# Covers that live only inside the songs, as a user meets them: mpv plays an album whose folder holds no
# picture; its songs are an MP3 (ID3v2.3), a FLAC, an Ogg Opus and an M4A, each with its own front cover
# and, before it, a decoy picture of another type. At every change of song the cover window shows that
# song's front cover (never the decoy), no web search starts although "Download" is on, and nothing is
# written into the folder. With "EmbeddedCover" off the same album shows the no-cover picture.
# Usage: bash tests/e2e/test_embedded_cover.sh [build dir]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/e2e/harness.sh
source "$here/../../scripts/e2e/harness.sh"
# shellcheck source=../../scripts/e2e/orvella.sh
source "$here/../../scripts/e2e/orvella.sh"

e2e_init embedded_cover "${1:-}"
e2e_have ffmpeg || e2e_skip "ffmpeg is not installed"
e2e_start_desktop
e2e_copy_program

ALBUM=$HOME/Music/Hidden\ Band/Inside\ Only
mkdir -p "$ALBUM"
DECOY=$E2E_TMP/decoy.jpg
e2e_make_cover "$DECOY" "rgb(220,200,40)"

# The songs: suffix, colour of its front cover ("R G B").
KINDS=(mp3 flac opus m4a)
declare -A COLOUR=([mp3]="200 40 40" [flac]="40 80 200" [opus]="40 160 60" [m4a]="150 60 170")

# make_song KIND NUMBER — the album's song of that kind with its front cover and the decoy; prints its path.
make_song()
{
    local kind=$1 n=$2 front=$E2E_TMP/front-$1.jpg
    local song="$ALBUM/0$n Inside $kind.$kind"
    local tags=(-metadata artist="Hidden Band" -metadata album="Inside Only" -metadata title="Inside $kind")
    local sine=(-f lavfi -i "sine=frequency=$((300 + 100 * n)):duration=60")
    e2e_make_cover "$front" "rgb(${COLOUR[$kind]// /,})"
    case $kind in
    mp3 | flac)
        local codec=(-c:a libmp3lame -b:a 32k -id3v2_version 3)
        [ "$kind" = flac ] && codec=(-c:a flac)
        ffmpeg -nostdin -hide_banner -loglevel error -y "${sine[@]}" -i "$DECOY" -i "$front" -map 0 -map 1 -map 2 \
            -c:v copy -disposition:v attached_pic -metadata:s:v:0 comment=Band/Orchestra \
            -metadata:s:v:1 "comment=Cover (front)" "${codec[@]}" "${tags[@]}" "$song"
        ;;
    opus)
        # Ogg carries its pictures in comments: the legacy COVERART (read as type "Other") is the decoy.
        local block
        block=$(python3 - "$front" <<'EOF'
import base64, struct, sys
data = open(sys.argv[1], "rb").read()
mime = b"image/jpeg"
block = struct.pack(">II", 3, len(mime)) + mime + struct.pack(">IIIIII", 0, 300, 300, 24, 0, len(data)) + data
print(base64.b64encode(block).decode())
EOF
        )
        ffmpeg -nostdin -hide_banner -loglevel error -y "${sine[@]}" -c:a libopus "${tags[@]}" \
            -metadata "COVERART=$(base64 -w0 "$DECOY")" -metadata "METADATA_BLOCK_PICTURE=$block" "$song"
        ;;
    m4a)
        # MP4 keeps no picture types: the front cover comes first.
        ffmpeg -nostdin -hide_banner -loglevel error -y "${sine[@]}" -i "$front" -i "$DECOY" -map 0 -map 1 \
            -map 2 -c:v copy -disposition:v attached_pic -c:a aac "${tags[@]}" "$song"
        ;;
    esac || e2e_fail "ffmpeg could not make the $kind song"
    printf '%s\n' "$song"
}
SONGS=()
n=1
for kind in "${KINDS[@]}"; do
    SONGS+=("$(make_song "$kind" "$n")")
    n=$((n + 1))
done

# A stand-in for the web service, to see that no search starts for a song with an embedded cover.
REQUESTS=$E2E_TMP/requests.txt
PORTFILE=$E2E_TMP/standin.port
: >"$REQUESTS"
python3 "$here/web-standin.py" --port 0 --port-file "$PORTFILE" --requests "$REQUESTS" \
    >>"$E2E_LOGS/standin.log" 2>&1 &
e2e_track $! web-standin
e2e_wait_until 10 test -s "$PORTFILE" || e2e_fail "the stand-in did not start"
e2e_write_settings Software/Orvella/Skins/Default Download 1 WebSources ItemSearch \
    ServiceUrl "http://127.0.0.1:$(head -n1 "$PORTFILE")"
xdotool mousemove 1 1

e2e_start_player "${SONGS[@]}"
e2e_wait_until 5 e2e_player_metadata_has '"Inside mp3"' || e2e_fail "the player does not show the first song"
e2e_start_orvella
e2e_wait_cover_window
e2e_add_reference REF_DECOY decoy "$DECOY"
e2e_add_reference REF_NONE no-cover "$E2E_PROGRAM/NoCover.gif"
for kind in "${KINDS[@]}"; do
    e2e_add_reference "REF_$kind" "$kind" "$E2E_TMP/front-$kind.jpg"
done

# Every song in turn, twice round: the second round finds the same songs again after others.
for round in 1 2; do
    for kind in "${KINDS[@]}"; do
        [ "$round$kind" = 1mp3 ] || e2e_player_next
        e2e_wait_until 5 e2e_player_metadata_has "\"Inside $kind\"" || e2e_fail "mpv did not move to the $kind song"
        ref=REF_$kind
        read -r r g b <<<"${COLOUR[$kind]}"
        e2e_expect_picture "$round-$kind" "${!ref}" "$r" "$g" "$b" 4 "the $kind song's embedded front cover is not shown"
        e2e_log "$kind: cover shown ${TOOK} s after the player had the song"
    done
done
[ "$(ls -A "$ALBUM" | wc -l)" -eq "${#KINDS[@]}" ] ||
    e2e_fail "something was written into the album's folder: $(ls -A "$ALBUM" | tr '\n' ' ')"
[ ! -s "$REQUESTS" ] || e2e_fail "a web search started for songs with their own covers: $(head -n1 "$REQUESTS")"
e2e_alive "$E2E_ORVELLA_PID" || e2e_fail "orvella ended"

# With the embedded covers turned off (and no web search) the album has no cover.
e2e_stop_pid "$E2E_ORVELLA_PID" 5 || e2e_fail "orvella did not end"
e2e_write_settings Software/Orvella/Skins/Default EmbeddedCover 0 Download 0
e2e_start_orvella
e2e_wait_cover_window
e2e_expect_picture off-no-cover "$REF_NONE" - - - 4 "with EmbeddedCover 0 the no-cover picture is not shown"
echo "PASS: embedded_cover"
