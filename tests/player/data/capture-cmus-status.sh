#!/usr/bin/env bash
# Captures what `cmus-remote -Q` prints for songs with odd names and tags into cmus-remote-Q-<case>.txt, and
# prints what cmus tells over MPRIS of the same song, to compare the two. cmus
# runs in a pseudo-terminal of its own (script), with the null output, on a private bus, with its own home.
# Each song is played from a library holding only its folder: `player-play FILE` cannot name a file whose name
# holds a line break, as cmus-remote sends one command a line.
# Usage: dbus-run-session -- bash tests/player/data/capture-cmus-status.sh [output folder]
set -u
out=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")}" && pwd)
root=$(mktemp -d /tmp/cmuscap.XXXX) || exit 1
cmus_pid='' script_pid=''
finish()
{
    [ -n "$cmus_pid" ] && kill "$cmus_pid" 2>/dev/null
    sleep 0.5
    [ -n "$script_pid" ] && kill "$script_pid" 2>/dev/null
    rm -rf "$root"
}
trap finish EXIT
export HOME=$root/home XDG_RUNTIME_DIR=$root/run XDG_CONFIG_HOME=$root/home/.config
mkdir -p "$HOME/Music" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
music=$HOME/Music
bs=$'\\'
nl=$'\n'
cr=$'\r'

# song FOLDER NAME ARTIST TITLE ALBUM — made under a plain name and moved, as ffmpeg cannot write every name.
song()
{
    mkdir -p "$music/$1" || exit 1
    ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=60" \
        -ac 1 -ar 22050 -c:a libmp3lame -b:a 32k -id3v2_version 3 -metadata artist="$3" -metadata title="$4" \
        -metadata album="$5" -metadata track=1 "$root/song.mp3" && mv "$root/song.mp3" "$music/$1/$2" || exit 1
}

# case NAME — the library holds only the case's folder, cmus plays its song, the answers are written.
cases=()
case_of() { cases+=("$1"); }
case_of backslash && song "backslash/AC${bs}DC/Back${bs}Slash" "High Voltage.mp3" "AC${bs}DC" "High Voltage" "Back${bs}Slash"
case_of trailing-backslash && song "trailing-backslash/Trail${bs}/Ends${bs}" "Song.mp3" "Trail${bs}" "Ends${bs}" "Album${bs}${bs}"
case_of backslash-n && song "backslash-n/Literal${bs}n" "Back${bs}nSlash.mp3" "Literal${bs}n" "Back${bs}nSlash" "A${bs}${bs}nB"
case_of newline && song "newline/Ends${nl}" "Song${bs}${nl}x.mp3" "Ends${nl}" "Song${bs}" "End${bs}n"
case_of quote && song "quote/Say \"Hi\"" "\"Quoted\" Song.mp3" "Say \"Hi\"" "\"Quoted\"" "Q"
case_of latin1 && song "latin1/$(printf 'Caf\xe9')" "$(printf 'D\xe9j\xe0 vu').mp3" "Latin" "Deja" "Latin1 Folder"
case_of spaces && song "spaces/Tab	Here" "CR${cr}Here.mp3" " Lead" "Trail " "CR${cr}"

socket=$XDG_RUNTIME_DIR/cmus-socket
remote() { timeout 5 cmus-remote --server "$socket" "$@"; }
TERM=xterm script -qfec "cmus --listen '$socket'" /dev/null </dev/null >"$root/cmus.log" 2>&1 &
script_pid=$!
for _ in $(seq 100); do [ -S "$socket" ] && remote -Q 2>/dev/null | grep -q '^status ' && break; sleep 0.5; done
cmus_pid=$(pgrep -P "$script_pid" | head -n1)
[ -n "$cmus_pid" ] || { echo "cmus did not start" >&2; exit 1; }
for command in "set dsp.ao.driver=null" "set output_plugin=ao" "set repeat_current=true"; do
    remote -C "$command" || exit 1
done

for name in "${cases[@]}"; do
    remote -C "clear -l" "add -l $music/$name"
    sleep 2
    remote -C "view 2" "win-top" "win-activate"
    sleep 2
    remote -Q >"$out/cmus-remote-Q-$name.txt" || echo "cmus-remote -Q failed for $name" >&2
    echo "== $name over MPRIS"
    dbus-send --session --print-reply --reply-timeout=1000 --dest=org.mpris.MediaPlayer2.cmus \
        /org/mpris/MediaPlayer2 org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2.Player \
        string:Metadata 2>&1
done
