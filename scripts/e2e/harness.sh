# shellcheck shell=bash
# Whole-program test harness for Orvella. Source it from a test script:
#
#   source "$ORVELLA_SOURCE_DIR/scripts/e2e/harness.sh"
#   e2e_init smoke "$1"            # isolated home, traps, artifacts folder
#   e2e_start_desktop --tray       # Xvfb, compositor, D-Bus (+ tray host / notifications when asked)
#   e2e_make_music; e2e_start_player "$E2E_SONG_COVER"
#   e2e_start_orvella; wid=$(e2e_wait_window --name '^Orvella$')
#
# Orvella's own windows and pictures (cover, case, reference pictures) are in orvella.sh beside it.
#
# Everything the harness starts is recorded by PID and stopped by PID on exit, also when a test fails:
# other sessions may run the same programs on this machine, so nothing is ever killed by name. Every wait
# is bounded.

E2E_PIDS=()
E2E_NAMES=()
E2E_TIMEOUT=${E2E_TIMEOUT:-15}

e2e_log() { printf '[e2e %s] %s\n' "$(date +%H:%M:%S)" "$*" >&2; }

e2e_fail()
{
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

# A test that cannot run here ends with this status, which ctest reports as skipped (SKIP_RETURN_CODE).
E2E_SKIPPED=77

e2e_skip()
{
    printf 'SKIP: %s\n' "$*" >&2
    exit "$E2E_SKIPPED"
}

# e2e_wait_until SECONDS COMMAND... — runs COMMAND every 0.1 s until it succeeds; fails after SECONDS.
e2e_wait_until()
{
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    while true; do
        "$@" >/dev/null 2>&1 && return 0
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

e2e_alive() { [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null; }
e2e_gone() { ! e2e_alive "$1"; }

# e2e_track PID NAME — the harness stops PID when the test ends.
e2e_track()
{
    E2E_PIDS+=("$1")
    E2E_NAMES+=("$2")
}

# e2e_stop_pid PID [SECONDS] — SIGTERM, then SIGKILL after SECONDS (default 5). Returns 0 once PID is gone.
e2e_stop_pid()
{
    local pid=$1 seconds=${2:-5}
    e2e_alive "$pid" || return 0
    kill -TERM "$pid" 2>/dev/null
    if ! e2e_wait_until "$seconds" e2e_gone "$pid"; then
        e2e_log "pid $pid ignored SIGTERM; killing it"
        kill -KILL "$pid" 2>/dev/null
        e2e_wait_until 2 e2e_gone "$pid" || return 1
    fi
    # Reap it when it is our own child, so it does not linger as a zombie.
    wait "$pid" 2>/dev/null
    return 0
}

# e2e_stop_all — stops everything started, newest first. Returns non-zero when something survived.
e2e_stop_all()
{
    local i status=0
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        if ! e2e_stop_pid "${E2E_PIDS[i]}" 3; then
            e2e_log "could not stop ${E2E_NAMES[i]} (pid ${E2E_PIDS[i]})"
            status=1
        fi
    done
    E2E_PIDS=()
    E2E_NAMES=()
    return $status
}

# e2e_stop_all_checked — stops everything started and fails unless every one of those PIDs is gone.
e2e_stop_all_checked()
{
    local started=("${E2E_PIDS[@]}") pid
    e2e_stop_all || e2e_fail "the harness could not stop everything it started"
    for pid in "${started[@]}"; do
        e2e_alive "$pid" && e2e_fail "pid $pid is still running after the harness stopped"
    done
    return 0
}

e2e_cleanup()
{
    local status=$?
    trap - EXIT INT TERM HUP
    e2e_stop_all
    if [ -n "${E2E_TMP:-}" ] && [ -d "$E2E_TMP" ]; then
        if [ "$status" -ne 0 ] && [ "$status" -ne "$E2E_SKIPPED" ] && [ -n "${E2E_ARTIFACTS:-}" ]; then
            # Keep the logs of a failed run next to its screenshots.
            mkdir -p "$E2E_ARTIFACTS/logs"
            cp -f "$E2E_TMP"/logs/* "$E2E_ARTIFACTS/logs/" 2>/dev/null
            e2e_log "logs kept in $E2E_ARTIFACTS/logs"
        fi
        if [ -z "${E2E_KEEP:-}" ]; then
            rm -rf "$E2E_TMP"
        else
            e2e_log "kept $E2E_TMP"
        fi
    fi
    exit "$status"
}

# e2e_init NAME [BUILD_DIR] — isolates HOME, XDG_* and TMPDIR in a new temporary folder, sets the
# trap that stops everything on exit and makes $E2E_ARTIFACTS (screenshots; kept after the run).
e2e_init()
{
    local name=$1 build=${2:-${ORVELLA_BINARY_DIR:-}}
    local here
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    ORVELLA_SOURCE_DIR=${ORVELLA_SOURCE_DIR:-$(cd "$here/../.." && pwd)}
    ORVELLA_BINARY_DIR=${build:-$ORVELLA_SOURCE_DIR/build}
    ORVELLA_BINARY_DIR=$(cd "$ORVELLA_BINARY_DIR" 2>/dev/null && pwd) || e2e_fail "no build folder: $build"
    export ORVELLA_SOURCE_DIR ORVELLA_BINARY_DIR
    E2E_ORVELLA=$ORVELLA_BINARY_DIR/orvella

    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/orvella-e2e-$name.XXXXXX") || e2e_fail "mktemp failed"
    trap e2e_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP

    mkdir -p "$E2E_TMP/home" "$E2E_TMP/config" "$E2E_TMP/data" "$E2E_TMP/cache" "$E2E_TMP/runtime" \
        "$E2E_TMP/tmp" "$E2E_TMP/logs"
    chmod 700 "$E2E_TMP/runtime"
    export HOME=$E2E_TMP/home
    export XDG_CONFIG_HOME=$E2E_TMP/config
    export XDG_DATA_HOME=$E2E_TMP/data
    export XDG_CACHE_HOME=$E2E_TMP/cache
    export XDG_RUNTIME_DIR=$E2E_TMP/runtime
    export TMPDIR=$E2E_TMP/tmp
    unset XDG_CONFIG_DIRS XDG_DATA_DIRS WAYLAND_DISPLAY XDG_SESSION_TYPE DBUS_SESSION_BUS_ADDRESS DISPLAY
    export QT_QPA_PLATFORM=xcb
    export LC_ALL=C.UTF-8

    E2E_LOGS=$E2E_TMP/logs
    E2E_ARTIFACTS=${E2E_ARTIFACTS:-$ORVELLA_BINARY_DIR/e2e-artifacts/$name}
    rm -rf "$E2E_ARTIFACTS"
    mkdir -p "$E2E_ARTIFACTS"
    E2E_SETTINGS_FILE=$XDG_CONFIG_HOME/Orvella/Orvella.ini
    export E2E_TMP E2E_LOGS E2E_ARTIFACTS E2E_SETTINGS_FILE E2E_ORVELLA
}

e2e_have() { command -v "$1" >/dev/null 2>&1; }

# e2e_start_xvfb [WxHxD] — Xvfb on a free display (it picks the number itself), exports DISPLAY.
e2e_start_xvfb()
{
    local screen=${1:-1024x768x24}
    e2e_have Xvfb || e2e_skip "Xvfb is not installed"
    local fdfile=$E2E_TMP/xvfb.display
    : >"$fdfile"
    Xvfb -displayfd 5 -noreset -nolisten tcp -screen 0 "$screen" 5>"$fdfile" >"$E2E_LOGS/xvfb.log" 2>&1 &
    local pid=$!
    e2e_track "$pid" Xvfb
    e2e_wait_until "$E2E_TIMEOUT" grep -q '^[0-9]' "$fdfile" || e2e_fail "Xvfb gave no display number"
    DISPLAY=:$(head -n1 "$fdfile")
    export DISPLAY
    e2e_wait_until "$E2E_TIMEOUT" xdpyinfo || e2e_fail "Xvfb on $DISPLAY does not answer"
    E2E_SCREEN_W=${screen%%x*}
    local rest=${screen#*x}
    E2E_SCREEN_H=${rest%%x*}
    export E2E_SCREEN_W E2E_SCREEN_H
    e2e_log "Xvfb pid $pid on $DISPLAY ($screen)"
}

# e2e_window_named NAME — succeeds when a window with this exact name exists (mapped or not).
e2e_window_named() { xwininfo -root -tree 2>/dev/null | grep -qF "\"$1\":"; }

# e2e_start_compositor — xcompmgr; waits until its selection window is there.
e2e_start_compositor()
{
    e2e_have xcompmgr || e2e_fail "xcompmgr is not installed"
    xcompmgr >"$E2E_LOGS/xcompmgr.log" 2>&1 &
    e2e_track $! xcompmgr
    export E2E_COMPOSITOR_PID=$!
    e2e_wait_until "$E2E_TIMEOUT" e2e_window_named xcompmgr || e2e_fail "xcompmgr did not start"
}

# e2e_start_dbus — a private session bus; exports DBUS_SESSION_BUS_ADDRESS.
e2e_start_dbus()
{
    local out
    out=$(timeout "$E2E_TIMEOUT" dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 \
        2>"$E2E_LOGS/dbus.log") || e2e_fail "dbus-daemon did not start"
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$out")
    E2E_DBUS_PID=$(sed -n 2p <<<"$out")
    [ -n "$DBUS_SESSION_BUS_ADDRESS" ] && [ -n "$E2E_DBUS_PID" ] || e2e_fail "dbus-daemon printed: $out"
    e2e_track "$E2E_DBUS_PID" dbus-daemon
    e2e_wait_until "$E2E_TIMEOUT" e2e_bus_names || e2e_fail "the session bus does not answer"
}

# e2e_bus_names — prints the names on the session bus, one a line.
e2e_bus_names()
{
    dbus-send --session --print-reply=literal --reply-timeout=1000 --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.ListNames | tr -s ' ' '\n' | grep -v '^$'
}

e2e_has_bus_name() { e2e_bus_names | grep -qx -- "$1"; }

# e2e_start_tray — trayer as the system-tray host at the bottom right (needs no window manager).
e2e_start_tray()
{
    e2e_have trayer || e2e_fail "trayer is not installed"
    trayer --edge bottom --align right --widthtype pixel --width 120 --heighttype pixel --height 24 \
        --SetDockType true --SetPartialStrut true --transparent false >"$E2E_LOGS/trayer.log" 2>&1 &
    e2e_track $! trayer
    export E2E_TRAY_PID=$!
    e2e_wait_until "$E2E_TIMEOUT" e2e_window_named panel || e2e_fail "trayer did not start"
}

# e2e_start_notifications — dunst on the session bus (start D-Bus first).
e2e_start_notifications()
{
    e2e_have dunst || e2e_fail "dunst is not installed"
    dunst >"$E2E_LOGS/dunst.log" 2>&1 &
    e2e_track $! dunst
    export E2E_DUNST_PID=$!
    e2e_wait_until "$E2E_TIMEOUT" e2e_has_bus_name org.freedesktop.Notifications || e2e_fail "dunst did not start"
}

# e2e_start_desktop [--tray] [--notify] [--no-compositor] [--screen WxHxD] — the usual set, in order.
e2e_start_desktop()
{
    local tray=0 notify=0 compositor=1 screen=1024x768x24
    while [ $# -gt 0 ]; do
        case $1 in
        --tray) tray=1 ;;
        --notify) notify=1 ;;
        --no-compositor) compositor=0 ;;
        --screen) screen=$2; shift ;;
        *) e2e_fail "e2e_start_desktop: unknown option $1" ;;
        esac
        shift
    done
    e2e_start_xvfb "$screen"
    [ $compositor -eq 1 ] && e2e_start_compositor
    e2e_start_dbus
    [ $tray -eq 1 ] && e2e_start_tray
    [ $notify -eq 1 ] && e2e_start_notifications
    return 0
}

# --- music -------------------------------------------------------------------------------------------

# e2e_make_song FILE ARTIST TITLE ALBUM [SECONDS] [HZ] — a tagged MP3 of a sine tone.
e2e_make_song()
{
    local file=$1 artist=$2 title=$3 album=$4 seconds=${5:-60} hz=${6:-440}
    mkdir -p "$(dirname "$file")"
    ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=$hz:duration=$seconds" \
        -ac 1 -ar 22050 -c:a libmp3lame -b:a 32k -id3v2_version 3 \
        -metadata artist="$artist" -metadata title="$title" -metadata album="$album" \
        -metadata track=1 "$file" || e2e_fail "ffmpeg could not make $file"
}

# e2e_make_cover FILE COLOUR — a 300 x 300 folder picture: one colour with a white diagonal band, so a
# screenshot can tell it from black and from the no-cover picture.
e2e_make_cover()
{
    convert -size 300x300 "xc:$2" -fill white -draw 'polygon 0,250 250,0 300,0 300,50 50,300 0,300' \
        -quality 92 "$1" || e2e_fail "convert could not make $1"
}

# e2e_make_music [SECONDS] — music folders under $HOME/Music, with and without covers, names with spaces
# and non-ASCII letters; every song lasts SECONDS (default 60). Exports:
#   E2E_MUSIC             the music folder
#   E2E_SONG_COVER        a song whose folder holds folder.jpg (colour $E2E_COVER_RGB, "R G B")
#   E2E_SONG_COVER2       a second song in the same folder
#   E2E_SONG_NOCOVER      a song in a folder with no picture
#   E2E_SONG_UNICODE      a song whose folder and name hold non-ASCII letters, with a cover
#                         (colour $E2E_COVER_UNICODE_RGB)
#   E2E_SONG_UNTAGGED     a song without tags, alone in its folder
# The songs are made once per build folder and length (e2e-cache/) and copied afresh for every test, so a
# test may change its folders freely.
e2e_make_music()
{
    local seconds=${1:-60}
    E2E_MUSIC=$HOME/Music
    E2E_SONG_COVER="$E2E_MUSIC/The Test Tones/Sine Waves (2024)/01 First Tone.mp3"
    E2E_SONG_COVER2="$E2E_MUSIC/The Test Tones/Sine Waves (2024)/02 Second Tone.mp3"
    E2E_SONG_NOCOVER="$E2E_MUSIC/Quiet Band/No Picture Here/01 Hush.mp3"
    E2E_SONG_UNICODE="$E2E_MUSIC/Émilie Čapek/Été à Zürich/03 Ça va, Zoë.mp3"
    E2E_SONG_UNTAGGED="$E2E_MUSIC/Loose Files/untagged song.mp3"
    E2E_COVER_RGB="200 40 40"
    E2E_COVER_UNICODE_RGB="40 80 200"
    export E2E_MUSIC E2E_SONG_COVER E2E_SONG_COVER2 E2E_SONG_NOCOVER E2E_SONG_UNICODE E2E_SONG_UNTAGGED \
        E2E_COVER_RGB E2E_COVER_UNICODE_RGB

    local cache=$ORVELLA_BINARY_DIR/e2e-cache/music-$seconds-v1
    if [ ! -f "$cache/.complete" ]; then
        local build=$E2E_TMP/music-build
        rm -rf "$build"
        e2e_generate_music "$seconds" "$build" || e2e_fail "could not make the test music"
        touch "$build/.complete"
        mkdir -p "$(dirname "$cache")"
        # Another run may have filled the cache meanwhile; either copy is good.
        mv -T "$build" "$cache" 2>/dev/null || rm -rf "$build"
    fi
    mkdir -p "$E2E_MUSIC"
    cp -a "$cache/." "$E2E_MUSIC/" || e2e_fail "could not copy the test music"
    rm -f "$E2E_MUSIC/.complete"
}

# e2e_generate_music SECONDS FOLDER — writes the songs and covers of e2e_make_music into FOLDER.
e2e_generate_music()
{
    local seconds=$1
    local a="$2/The Test Tones/Sine Waves (2024)"
    local b="$2/Quiet Band/No Picture Here"
    local c="$2/Émilie Čapek/Été à Zürich"
    local d="$2/Loose Files"
    e2e_make_song "$a/01 First Tone.mp3" "The Test Tones" "First Tone" "Sine Waves" "$seconds" 440
    e2e_make_song "$a/02 Second Tone.mp3" "The Test Tones" "Second Tone" "Sine Waves" "$seconds" 550
    e2e_make_song "$b/01 Hush.mp3" "Quiet Band" "Hush" "No Picture Here" "$seconds" 330
    e2e_make_song "$c/03 Ça va, Zoë.mp3" "Émilie Čapek" "Ça va, Zoë" "Été à Zürich" "$seconds" 660
    mkdir -p "$d"
    ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=500:duration=$seconds" \
        -ac 1 -ar 22050 -c:a libmp3lame -b:a 32k -map_metadata -1 "$d/untagged song.mp3" ||
        e2e_fail "ffmpeg could not make an untagged song"
    e2e_make_cover "$a/folder.jpg" "rgb(200,40,40)"
    e2e_make_cover "$c/folder.jpg" "rgb(40,80,200)"
}

# --- the player ----------------------------------------------------------------------------------------

e2e_mpris_plugin()
{
    local so
    so=$(dpkg -L mpv-mpris 2>/dev/null | grep -m1 '/mpris\.so$')
    [ -n "$so" ] || so=/etc/mpv/scripts/mpris.so
    [ -f "$so" ] || return 1
    printf '%s\n' "$so"
}

# e2e_start_player FILE... — headless mpv with the MPRIS script playing FILEs (looping the list), on the
# private bus. Waits until org.mpris.MediaPlayer2.mpv is there. Sets E2E_PLAYER_PID, E2E_MPV_SOCKET.
e2e_start_player()
{
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || e2e_fail "start D-Bus before the player"
    local plugin
    plugin=$(e2e_mpris_plugin) || e2e_fail "mpv-mpris is not installed"
    E2E_MPV_SOCKET=$E2E_TMP/mpv.sock
    mpv --no-config --load-scripts=no --script="$plugin" --vo=null --ao=null --idle=yes --no-terminal \
        --loop-playlist=inf --input-ipc-server="$E2E_MPV_SOCKET" -- "$@" >"$E2E_LOGS/mpv.log" 2>&1 &
    E2E_PLAYER_PID=$!
    e2e_track "$E2E_PLAYER_PID" mpv
    export E2E_PLAYER_PID E2E_MPV_SOCKET
    e2e_wait_until "$E2E_TIMEOUT" e2e_has_bus_name org.mpris.MediaPlayer2.mpv ||
        e2e_fail "mpv did not appear on the session bus (see $E2E_LOGS/mpv.log)"
}

# e2e_mpv JSON — sends one command to mpv's IPC socket and prints the reply,
# e.g. e2e_mpv '{"command":["set_property","pause",true]}'.
e2e_mpv()
{
    python3 - "$E2E_MPV_SOCKET" "$1" <<'EOF'
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.settimeout(2)
s.connect(sys.argv[1])
s.sendall(sys.argv[2].encode() + b"\n")
buf = b""
while b'"error"' not in buf:
    chunk = s.recv(4096)
    if not chunk:
        break
    buf += chunk
for line in buf.decode().splitlines():
    if '"error"' in line:
        print(line)
        break
EOF
}

# Player controls over mpv's IPC socket.
e2e_player_pause() { e2e_mpv '{"command":["set_property","pause",true]}' >/dev/null; }
e2e_player_play() { e2e_mpv '{"command":["set_property","pause",false]}' >/dev/null; }
e2e_player_next() { e2e_mpv '{"command":["playlist-next","force"]}' >/dev/null; }
e2e_player_stop() { e2e_mpv '{"command":["stop"]}' >/dev/null; }
# e2e_player_load FILE — replaces what plays with FILE.
e2e_player_load()
{
    local json
    json=$(python3 -c 'import json, sys; print(json.dumps({"command": ["loadfile", sys.argv[1], "replace"]}))' "$1")
    e2e_mpv "$json" >/dev/null
}

# e2e_mpris_get PROPERTY — reads an org.mpris.MediaPlayer2.Player property from mpv over D-Bus.
e2e_mpris_get()
{
    dbus-send --session --print-reply --reply-timeout=1000 --dest=org.mpris.MediaPlayer2.mpv \
        /org/mpris/MediaPlayer2 org.freedesktop.DBus.Properties.Get \
        string:org.mpris.MediaPlayer2.Player "string:$1"
}

# e2e_player_metadata_has TEXT — the player's MPRIS metadata holds TEXT (e.g. '"First Tone"': tags arrive
# a moment after the file name).
e2e_player_metadata_has() { e2e_mpris_get Metadata 2>/dev/null | grep -qF -- "$1"; }

# e2e_player_position — the index of the playing song in mpv's playlist (0 is the first).
e2e_player_position()
{
    e2e_mpv '{"command":["get_property","playlist-pos"]}' | sed -n 's/.*"data":\([0-9-]*\).*/\1/p'
}

# --- a local web stand-in ---------------------------------------------------------------------------------

# e2e_start_http FOLDER — serves FOLDER over HTTP on 127.0.0.1 at a free port; sets E2E_HTTP_URL
# (http://127.0.0.1:PORT) and E2E_HTTP_PID. Requests are logged to $E2E_LOGS/http.log.
e2e_start_http()
{
    local folder=$1 portfile=$E2E_TMP/http.port
    : >"$portfile"
    python3 -u -c '
import functools, http.server, sys
folder, portfile = sys.argv[1], sys.argv[2]
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
with open(portfile, "w") as f:
    f.write("%d\n" % server.server_address[1])
server.serve_forever()
' "$folder" "$portfile" >"$E2E_LOGS/http.log" 2>&1 &
    E2E_HTTP_PID=$!
    e2e_track "$E2E_HTTP_PID" http
    e2e_wait_until "$E2E_TIMEOUT" grep -q '^[0-9]' "$portfile" || e2e_fail "the HTTP stand-in did not start"
    E2E_HTTP_URL=http://127.0.0.1:$(head -n1 "$portfile")
    export E2E_HTTP_URL E2E_HTTP_PID
}

# --- Orvella ------------------------------------------------------------------------------------------

# Settings live where QSettings' INI format puts a registry-style key: the first part of the key path is
# the section, the rest (joined by "\") plus the value name is the key, e.g. Software/Orvella/Skins/Default +
# Download is [Software] Orvella\Skins\Default\Download. Values are written quoted, so commas and spaces stay.
E2E_INI_PY='
import configparser, sys
def open_ini(path):
    cp = configparser.RawConfigParser(delimiters=("=",), strict=False, interpolation=None)
    cp.optionxform = str
    cp.read(path, encoding="utf-8")
    return cp
def place(keypath, name):
    parts = [p for p in keypath.replace("\\", "/").split("/") if p]
    return parts[0], "\\".join(parts[1:] + [name])
def quote(v):
    return "\"" + v.replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n") + "\""
def unquote(v):
    body = v.strip()
    if len(body) >= 2 and body[0] == body[-1] == "\"":
        body = body[1:-1]
    out, i = [], 0
    while i < len(body):
        if body[i] == "\\" and i + 1 < len(body):
            out.append({"n": "\n", "t": "\t"}.get(body[i + 1], body[i + 1]))
            i += 2
        else:
            out.append(body[i])
            i += 1
    return "".join(out)
'

# e2e_write_settings KEYPATH NAME VALUE [NAME VALUE]... — writes values into the settings file (before a
# start), e.g. e2e_write_settings Software/Orvella/Skins/Default Download 0 Start 0
e2e_write_settings()
{
    mkdir -p "$(dirname "$E2E_SETTINGS_FILE")"
    python3 -c "$E2E_INI_PY"'
path, keypath, rest = sys.argv[1], sys.argv[2], sys.argv[3:]
cp = open_ini(path)
for name, value in zip(rest[0::2], rest[1::2]):
    section, key = place(keypath, name)
    if not cp.has_section(section):
        cp.add_section(section)
    cp.set(section, key, quote(value))
with open(path, "w", encoding="utf-8") as f:
    cp.write(f, space_around_delimiters=False)
' "$E2E_SETTINGS_FILE" "$@"
}

# e2e_setting KEYPATH NAME — prints a value from the settings file (empty when missing).
e2e_setting()
{
    python3 -c "$E2E_INI_PY"'
section, key = place(sys.argv[2], sys.argv[3])
cp = open_ini(sys.argv[1])
print(unquote(cp.get(section, key)) if cp.has_option(section, key) else "")
' "$E2E_SETTINGS_FILE" "$1" "$2"
}

# e2e_start_orvella [ARGS...] — starts the built program; sets E2E_ORVELLA_PID. Output goes to
# $E2E_LOGS/orvella.log.
e2e_start_orvella()
{
    [ -x "$E2E_ORVELLA" ] || e2e_fail "no program at $E2E_ORVELLA (build it first)"
    "$E2E_ORVELLA" "$@" >>"$E2E_LOGS/orvella.log" 2>&1 &
    E2E_ORVELLA_PID=$!
    e2e_track "$E2E_ORVELLA_PID" orvella
    export E2E_ORVELLA_PID
    e2e_log "orvella pid $E2E_ORVELLA_PID"
}

# --- windows and pictures -------------------------------------------------------------------------------

# e2e_windows --name REGEX | --class REGEX — visible windows that match, one id a line.
e2e_windows() { xdotool search --onlyvisible "$@" 2>/dev/null; }

# e2e_wait_window [--timeout S] --name REGEX | --class REGEX — waits for a visible window; prints its id.
e2e_wait_window()
{
    local seconds=$E2E_TIMEOUT
    if [ "${1:-}" = --timeout ]; then
        seconds=$2
        shift 2
    fi
    local deadline=$((SECONDS + seconds)) ids
    while true; do
        ids=$(e2e_windows "$@")
        if [ -n "$ids" ]; then
            head -n1 <<<"$ids"
            return 0
        fi
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

# e2e_geometry WINDOW — sets WIN_X WIN_Y WIN_W WIN_H (position on the root window, size in pixels).
# shellcheck disable=SC2034
e2e_geometry()
{
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    WIN_X=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
    WIN_Y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
    WIN_W=$(awk '/Width:/ {print $2}' <<<"$info")
    WIN_H=$(awk '/Height:/ {print $2}' <<<"$info")
    [ -n "$WIN_X" ] && [ -n "$WIN_W" ]
}

# e2e_screenshot NAME — the whole screen as a person sees it, into $E2E_ARTIFACTS/NAME.png; prints the path.
e2e_screenshot()
{
    local file=$E2E_ARTIFACTS/${1%.png}.png
    timeout "$E2E_TIMEOUT" import -display "$DISPLAY" -window root "$file" 2>>"$E2E_LOGS/import.log" ||
        e2e_fail "could not take a screenshot"
    printf '%s\n' "$file"
}

# e2e_pixel FILE X Y — prints the pixel as "R G B" (0..255).
e2e_pixel()
{
    convert "$1" -format "%[fx:round(255*p{$2,$3}.r)] %[fx:round(255*p{$2,$3}.g)] %[fx:round(255*p{$2,$3}.b)]" info:
}

# e2e_pixel_near FILE X Y R G B [TOLERANCE] — succeeds when every channel is within TOLERANCE (default 24).
e2e_pixel_near()
{
    local tol=${7:-24} got r g b
    got=$(e2e_pixel "$1" "$2" "$3") || return 1
    read -r r g b <<<"$got"
    local d
    for d in $((r - $4)) $((g - $5)) $((b - $6)); do
        [ "${d#-}" -le "$tol" ] || return 1
    done
}

# e2e_wait_pixel [--timeout S] X Y R G B [TOLERANCE] — takes screenshots until the pixel at X,Y is near
# R G B; the last one stays as $E2E_ARTIFACTS/wait-pixel.png.
e2e_wait_pixel()
{
    local seconds=$E2E_TIMEOUT
    if [ "${1:-}" = --timeout ]; then
        seconds=$2
        shift 2
    fi
    local deadline=$((SECONDS + seconds)) shot
    while true; do
        shot=$(e2e_screenshot wait-pixel) && e2e_pixel_near "$shot" "$@" && return 0
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.3
    done
}

# Pointer input at root-window coordinates.
e2e_click() { xdotool mousemove --sync "$1" "$2" click "${3:-1}"; }
e2e_double_click() { xdotool mousemove --sync "$1" "$2" click --repeat 2 --delay 80 "${3:-1}"; }
# e2e_drag X0 Y0 X1 Y1 — left button down at X0,Y0, moved in steps, released at X1,Y1.
e2e_drag()
{
    local i steps=10
    xdotool mousemove --sync "$1" "$2" mousedown 1
    for ((i = 1; i <= steps; i++)); do
        xdotool mousemove --sync $(($1 + ($3 - $1) * i / steps)) $(($2 + ($4 - $2) * i / steps))
        sleep 0.02
    done
    xdotool mouseup 1
}

# e2e_descendants PID — the PIDs of PID's children, grandchildren, ...
e2e_descendants()
{
    local child
    for child in $(pgrep -P "$1" 2>/dev/null); do
        printf '%s\n' "$child"
        e2e_descendants "$child"
    done
}
