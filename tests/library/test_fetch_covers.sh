#!/bin/bash
# orvella --fetch-covers from the command line, without a display, against the local stand-in of the services with
# their real replies: exit status, messages naming the folder, the CSV report, a dry run that writes nothing, and a
# second run that asks the services nothing about what the first one finished.
# Usage: test_fetch_covers.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
orvella=$build/orvella
work=$(mktemp -d)
standin=
cleanup() {
    [ -n "$standin" ] && kill "$standin" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_status() {  # expected actual what
    [ "$1" = "$2" ] || fail "$3: exit status $2, expected $1"
}

export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_STATE_HOME=$work/state
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb  # would abort without a display, had the fetch needed one

# A tagged MP3: an ID3v2.3 tag with artist and album, then a few MPEG frames.
song() {  # path artist album
    mkdir -p "$(dirname "$1")"
    python3 - "$@" <<'PY'
import struct, sys
path, artist, album = sys.argv[1:4]
def frame(fid, text):
    body = b"\0" + text.encode("latin-1")
    return fid.encode() + struct.pack(">I", len(body)) + b"\0\0" + body
frames = frame("TPE1", artist) + frame("TALB", album) if artist else b""
size = len(frames) + 64
synchsafe = bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
audio = (b"\xff\xfb\x90\x00" + b"\0" * 413) * 4
open(path, "wb").write(b"ID3\x03\x00\x00" + synchsafe + frames + b"\0" * 64 + audio)
PY
}

library=$work/music
song "$library/Daft Punk/Discovery/01 One More Time.mp3" "Daft Punk" "Discovery"
song "$library/Daft Punk/Discovery/02 Aerodynamic.mp3" "Daft Punk" "Discovery"
song "$library/Nobody/Nothing/01.mp3" "Nobody" "Nothing"
song "$library/Covered/01.mp3" "Daft Punk" "Homework"
cp "$library/Covered/01.mp3" "$library/Covered/folder.jpg"  # any file of that name counts

ffmpeg -nostdin -loglevel error -f lavfi -i color=c=red:s=400x400 -frames:v 1 "$work/cover.jpg" 2>/dev/null ||
    convert -size 400x400 xc:red "$work/cover.jpg" ||
    { echo "SKIP: neither ffmpeg nor ImageMagick's convert can make a JPEG here"; exit 77; }  # ctest: skipped
fixtures=$source_dir/tests/web/data/web-sources
python3 "$source_dir/tests/e2e/web-standin.py" --port-file "$work/port" --requests "$work/requests.txt" \
    --image "$work/cover.jpg" --deezer "$fixtures/deezer-search-album.json" \
    --musicbrainz "$fixtures/musicbrainz-release-group-search.json" >/dev/null &
standin=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
base=http://127.0.0.1:$(cat "$work/port")
mkdir -p "$XDG_CONFIG_HOME/Orvella"
cat > "$XDG_CONFIG_HOME/Orvella/Orvella.ini" <<INI
[Software]
Orvella\\Skins\\Default\\WebSources=MusicBrainz,Deezer
Orvella\\Skins\\Default\\MusicBrainzUrl=$base
Orvella\\Skins\\Default\\CoverArtUrl=$base
Orvella\\Skins\\Default\\DeezerUrl=$base
INI
csv() { tr -d '\r' < "$1"; }  # lines end in CR LF, as CSV files do
asked() { [ -f "$work/requests.txt" ] && wc -l < "$work/requests.txt" || echo 0; }

# Bad arguments and folders that cannot be read: status 2, the folder named.
"$orvella" --fetch-covers >/dev/null 2>"$work/err"; expect_status 2 $? "no folder"
grep -q "no folder given" "$work/err" || fail "no folder: $(cat "$work/err")"
"$orvella" --fetch-covers --fast "$library" >/dev/null 2>"$work/err"; expect_status 2 $? "unknown option"
"$orvella" --fetch-covers "$work/missing" >/dev/null 2>"$work/err"; expect_status 2 $? "missing folder"
grep -q "$work/missing: no such folder" "$work/err" || fail "missing folder: $(cat "$work/err")"
[ "$(asked)" = 0 ] || fail "bad arguments asked the services"

# The dry run: what it would fetch and from where; nothing written, nothing remembered.
before=$(find "$library" | sort)
"$orvella" --fetch-covers --dry-run --report "$work/dry.csv" "$library" >"$work/out" 2>"$work/err"
expect_status 1 $? "dry run (one album nobody has)"
grep -q "would fetch Daft Punk – Discovery from Deezer (400×400) into $library/Daft Punk/Discovery/folder.jpg" \
    "$work/out" || fail "dry run output: $(cat "$work/out")"
grep -q "about .* for 2 albums at one MusicBrainz request a second" "$work/out" || fail "no estimate: $(cat "$work/out")"
grep -q $'\r' "$work/out" && fail "a progress bar in output that is no terminal"
[ "$(find "$library" | sort)" = "$before" ] || fail "the dry run changed the library"
[ -e "$XDG_CACHE_HOME/Orvella/web-search-misses.json" ] && fail "the dry run wrote the search memory"
csv "$work/dry.csv" | grep -q "^$library/Daft Punk/Discovery,Daft Punk,Discovery,found,Deezer,400x400,$" ||
    fail "dry report: $(cat "$work/dry.csv")"

# The real run: folder.jpg saved, the album nobody has reported, the covered one skipped.
"$orvella" --fetch-covers --report "$work/run.csv" "$library" >"$work/out" 2>"$work/err"
expect_status 1 $? "first run"
[ -s "$library/Daft Punk/Discovery/folder.jpg" ] || fail "no folder.jpg saved"
cmp -s "$library/Daft Punk/Discovery/folder.jpg" "$work/cover.jpg" || fail "folder.jpg is not the picture found"
[ -z "$(find "$library" -name '*.part')" ] || fail "a temporary file was left"
csv "$work/run.csv" | head -1 | grep -q "^folder,artist,album,outcome,source,picture size,reason$" || fail "report header"
csv "$work/run.csv" | grep -q "^$library/Nobody/Nothing,Nobody,Nothing,not found,,,no source has this album$" ||
    fail "not found row: $(cat "$work/run.csv")"
csv "$work/run.csv" | grep -q "^$library/Covered,Daft Punk,Homework,skipped,,,has a cover: folder.jpg$" ||
    fail "skipped row: $(cat "$work/run.csv")"
grep -q "^Done: 3 albums in .*found 1 · not found 1 · skipped 1" "$work/out" || fail "summary: $(cat "$work/out")"

# Started again, it asks nobody about what the first run finished, and all is done.
count=$(asked)
"$orvella" --fetch-covers "$library" >"$work/out" 2>"$work/err"; expect_status 0 $? "second run"
[ "$(asked)" = "$count" ] || fail "the second run asked the services again"

if [ "$failures" -gt 0 ]; then
    echo "stdout:"; cat "$work/out"; echo "stderr:"; cat "$work/err"
    exit 1
fi
echo "PASS"
