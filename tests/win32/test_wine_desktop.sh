#!/usr/bin/env bash
# Orvella for Windows as a user of the classic player meets it: orvella.exe from dist/ under Wine on a virtual X
# display, with the stand-in player playing songs whose folders hold folder.jpg. Checked: a settings tree of an
# older layout is wiped at start; the window opens at its stored place; the playing song's folder picture shows
# at start and after a song change; every hot zone, the tray menu and the hotkey reach the player (or open the
# options); a second start hands over to the first; while the player hangs the interface keeps answering; the
# case's double click ends the program and stores the place the window was dragged to. Prints the start-up
# time to the cover on screen.
# Run by scripts/windows/test, which sets WINEPREFIX (with a Wine server running) and DISPLAY.
# Usage: bash tests/win32/test_wine_desktop.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/e2e/harness.sh
source "$here/../../scripts/e2e/harness.sh"
# shellcheck source=../../scripts/e2e/orvella.sh
source "$here/../../scripts/e2e/orvella.sh"

build=$(cd "${1:?usage: test_wine_desktop.sh BUILD_DIR}" && pwd)
dist=$build/dist
standin=$build/tests/standin-player.exe
[ -f "$dist/orvella.exe" ] && [ -f "$standin" ] || e2e_fail "no dist/orvella.exe or stand-in player in $build"
[ -n "${WINEPREFIX:-}" ] && [ -n "${DISPLAY:-}" ] || e2e_fail "WINEPREFIX and DISPLAY must be set"

E2E_ARTIFACTS=$build/e2e-artifacts/wine_desktop
E2E_LOGS=$E2E_ARTIFACTS/logs
rm -rf "$E2E_ARTIFACTS"
mkdir -p "$E2E_LOGS"
read -r E2E_SCREEN_W E2E_SCREEN_H < <(xdpyinfo | awk '/dimensions:/ {split($2, s, "x"); print s[1], s[2]}')
export E2E_ARTIFACTS E2E_LOGS E2E_SCREEN_W E2E_SCREEN_H

now_ms() { echo $(($(date +%s%N) / 1000000)); }
quiet() { "$@" >/dev/null 2>&1; }
reg_value() { wine reg query "$1" /v "$2" 2>/dev/null | awk -v v="$2" '$1 == v {print $3}' | tr -d '\r'; }
# One of the stand-in's own queries to the running stand-in (StandInProtocol.h).
tell_player() { quiet wine "$standin" --send "$1" "$2"; }
readonly kSetPosition=31001 kHang=31004

# --- the music: two folders with a picture each, one of them with accented letters -------------------------------
root=$WINEPREFIX/drive_c/OrvellaTest
rm -rf "$root"
mkdir -p "$root/Music/Red" "$root/Music/Café Bleu"
convert -size 300x300 xc:'#d02020' "$root/Music/Red/folder.jpg"
convert -size 300x300 xc:'#2040d0' "$root/Music/Café Bleu/folder.jpg"
head -c 4096 /dev/zero >"$root/Music/Red/01 Red.mp3"
head -c 4096 /dev/zero >"$root/Music/Café Bleu/02 Été.mp3"
printf '%s\t%s\t%s\n' 'C:\OrvellaTest\Music\Red\01 Red.mp3' 'Red Artist' 'Red Song' \
    'C:\OrvellaTest\Music\Café Bleu\02 Été.mp3' 'Zélie' 'Été' >"$root/playlist.txt"
commands=$root/commands.log
: >"$commands"

# --- processes ---------------------------------------------------------------------------------------------------
ORVELLA=
PLAYER=
cleanup()
{
    local status=$?
    for pid in $ORVELLA $PLAYER; do kill -9 "$pid" 2>/dev/null; done
    rm -rf "$root"
    exit "$status"
}
trap cleanup EXIT

start_orvella()
{
    (cd "$dist" && exec wine ./orvella.exe) >>"$E2E_LOGS/orvella.log" 2>&1 &
    ORVELLA=$!
}
# Under Wine the Windows process can end while its Unix process lingers a little: the test only waits for the
# windows to go, then makes sure the process is gone.
stop_orvella()
{
    [ -n "$ORVELLA" ] || return 0
    kill -9 "$ORVELLA" 2>/dev/null
    wait "$ORVELLA" 2>/dev/null
    ORVELLA=
}
orvella_windows() { e2e_windows --class 'orvella.exe' | wc -l; }
no_orvella_windows() { [ "$(orvella_windows)" -eq 0 ]; }

# The cover window's place and size: sets WIN_X WIN_Y WIN_W WIN_H.
cover_geometry()
{
    local id
    id=$(e2e_cover_window) || return 1
    e2e_geometry "$id"
}
cover_shows() { e2e_pixel_near "$(e2e_screenshot cover)" $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H / 2)) "$@" 40; }
# Milliseconds until the cover's centre shows R G B, or fails after SECONDS.
wait_cover()
{
    local seconds=$1 from=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until cover_shows "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
    done
    echo $(($(now_ms) - from))
}
# The double click on the case's left edge ends Orvella.
double_click_case()
{
    local id
    id=$(e2e_case_window) || e2e_fail "no case window"
    e2e_geometry "$id"
    e2e_double_click $((WIN_X + 10)) $((WIN_Y + WIN_H / 2))
    xdotool mousemove 1 1
}

# --- 1. a settings tree of an older layout (no "Skins" key) is wiped at start ------------------------------------
quiet wine reg delete 'HKCU\Software\Orvella' /f
quiet wine reg add 'HKCU\Software\Orvella\Old' /v Top /d 5 /f
xdotool mousemove 1 1
start_orvella
e2e_wait_until 30 cover_geometry || e2e_fail "orvella.exe showed no cover window within 30 s"
quiet wine reg query 'HKCU\Software\Orvella\Old' && e2e_fail "the settings of an older layout were kept"
double_click_case
e2e_wait_until 15 no_orvella_windows || e2e_fail "a double click on the case did not end Orvella"
stop_orvella
[ -n "$(reg_value 'HKCU\Software\Orvella\Skins\Default' Top)" ] || e2e_fail "the exit stored no place"
e2e_log "older layout wiped; the exit stored the place"

# --- 2. started while the player plays: the stored place, the folder's picture -----------------------------------
quiet wine reg delete 'HKCU\Software\Orvella' /f
# 200 x 100 pixels in twips; no web search; the hotkey also flips "keep on top"; a notifier of one second.
for pair in Top:1500 Left:3000 Download:0 ToggleTop:1 AlwaysOnTop:0; do
    quiet wine reg add 'HKCU\Software\Orvella\Skins\Default' /v "${pair%%:*}" /d "${pair#*:}" /f
done
quiet wine reg add 'HKCU\Software\Orvella\Skins\Default\Notifier' /v Interval /d 1 /f
(exec wine "$standin" --log 'C:\OrvellaTest\commands.log' --playlist 'C:\OrvellaTest\playlist.txt') \
    >"$E2E_LOGS/player.log" 2>&1 &
PLAYER=$!
e2e_wait_until 30 tell_player $kSetPosition 0 || e2e_fail "the stand-in player did not start"

launched=$(now_ms)
start_orvella
e2e_wait_until 30 cover_geometry || e2e_fail "orvella.exe showed no cover window within 30 s"
[ "$WIN_X,$WIN_Y" = "200,100" ] || e2e_fail "the cover window is at $WIN_X,$WIN_Y, not at its stored place 200,100"
took=$(wait_cover 10 "$launched" 208 32 32) || e2e_fail "the red folder.jpg of the playing song did not show"
e2e_log "start-up to the cover on screen: $took ms (orvella.exe started under a running Wine server)"

# Started again meanwhile: the second start hands over to the first and ends; there is still one cover.
(cd "$dist" && exec timeout 30 wine ./orvella.exe) >>"$E2E_LOGS/orvella-second.log" 2>&1 ||
    e2e_fail "the second start did not end by itself (status $?)"
# The first copy brings its windows forward when rung: the count settles within moments.
one_cover() { [ "$(e2e_cover_window_count)" -eq 1 ]; }
e2e_wait_until 5 one_cover || e2e_fail "a second start left $(e2e_cover_window_count) cover windows"

# --- 3. a song change: the new folder's picture ------------------------------------------------------------------
changed=$(now_ms)
tell_player $kSetPosition 1 || e2e_fail "the stand-in did not change the song"
took=$(wait_cover 4 "$changed" 32 64 208) || e2e_fail "the blue folder.jpg did not show within 4 s of the change"
e2e_log "song change to the cover on screen: $took ms"

# --- 4. hot zones: 25 x 25 pixels at the cover's corners and edges ------------------------------------------------
has_command() { grep -q "^command $1 " "$commands"; }
click_zone()
{
    e2e_click $((WIN_X + $1)) $((WIN_Y + $2))
    xdotool mousemove 1 1
}
# The play/pause zone pauses a playing player and makes a paused one play: clicked twice, it leaves it playing.
pause_zone="$((WIN_W * 4 / 10 + 12)) $((WIN_H - 12))"
for zone in "previous 40044 12 $((WIN_H - 12))" "pause 40046 $pause_zone" "play 40045 $pause_zone" \
    "next 40048 $((WIN_W - 12)) $((WIN_H - 12))" "volume-up 40058 $((WIN_W - 12)) 12" \
    "volume-down 40059 $((WIN_W - 37)) 12"; do
    read -r name id x y <<<"$zone"
    click_zone "$x" "$y"
    e2e_wait_until 5 has_command "$id" || e2e_fail "the $name zone's command $id did not reach the player"
done
options_open() { e2e_windows --name '^Options$' | grep -q .; }
click_zone $((WIN_W - 12)) $((WIN_H * 4 / 10 + 12))
e2e_wait_until 15 options_open || e2e_fail "the options zone did not open the options"
e2e_log "every hot zone reached the player or opened the options"

# --- 5. the tray menu: a right click on the icon in Wine's tray, then "Next" --------------------------------------
tray=$(xdotool search --name '^Wine System Tray$' 2>/dev/null | head -n1) || true
[ -n "$tray" ] || tray=$(xdotool search --class 'explorer.exe' 2>/dev/null | head -n1)
[ -n "$tray" ] || e2e_fail "Wine shows no tray"
e2e_geometry "$tray"
: >"$commands"
# The notifier of the last zone's song change goes first: its window going away would hide the menu's coming.
e2e_wait_until 10 e2e_orvella_windows_at_most 2 || e2e_fail "the notifier did not go"
menu_open() { e2e_windows --class 'orvella.exe' | grep -qvxF -f <(printf '%s\n' "${before[@]}"); }
mapfile -t before < <(e2e_windows --class 'orvella.exe')
# Now and then a right click on Wine's tray comes to nothing, the icon up and idle (seen once in eight runs, on
# a busy machine): a second click is what a user would do too.
for try in 1 2 3; do
    xdotool mousemove --sync $((WIN_X + 9)) $((WIN_Y + WIN_H / 2))
    sleep 0.3
    xdotool mousedown 3 && sleep 0.1 && xdotool mouseup 3
    e2e_wait_until 4 menu_open && break
    [ "$try" -lt 3 ] || { e2e_screenshot no-menu >/dev/null; e2e_fail "three right clicks on the tray icon opened no menu"; }
    e2e_log "a right click on the tray icon opened no menu; again"
    xdotool mousemove 1 1
done
sleep 0.3
xdotool key Down Down Down Down Down Return # Previous, Play, Pause, Stop, Next
e2e_wait_until 5 has_command 40048 || e2e_fail "the tray menu's Next did not reach the player"
xdotool mousemove 1 1
e2e_log "the tray menu's Next reached the player"

# --- 6. the hotkey (Ctrl+F11): Wine delivers keys to its own windows, so a click on the cover comes first -------
cover_geometry || e2e_fail "the cover window went away"
e2e_click $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H / 2))
xdotool mousemove 1 1
xdotool key ctrl+F11
on_top() { [ "$(reg_value 'HKCU\Software\Orvella\Skins\Default' AlwaysOnTop)" = 1 ]; }
e2e_wait_until 5 on_top || e2e_fail "the hotkey did not flip \"AlwaysOnTop\""
e2e_log "the hotkey flipped \"AlwaysOnTop\""

# --- 7. a hung player: the interface keeps answering ---------------------------------------------------------------
# A click on the cover brings the notifier 500 ms later; how much later than that it comes is how long the
# interface was without answer. The notifier stays one second. Besides it only the cover and the case are
# windows named "Orvella" (the options are open as "Options").
notifier_gone() { e2e_orvella_windows_at_most 2; }
notifier_shown() { e2e_orvella_windows_more_than 2; }
probe()
{
    e2e_wait_until 10 notifier_gone || e2e_fail "the notifier did not go"
    local from
    from=$(now_ms)
    e2e_click $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H / 2))
    xdotool mousemove 1 1
    while ! notifier_shown; do
        [ $(($(now_ms) - from)) -gt 15000 ] && { echo 15000; return; }
        sleep 0.01
    done
    echo $(($(now_ms) - from))
}
base=$(probe)
base2=$(probe)
((base2 < base)) && base=$base2
tell_player $kHang 9000 || e2e_fail "the stand-in could not be told to hang"
sleep 2.5 # the watcher has met the hung player by now
worst=0
for _ in 1 2; do
    took=$(probe)
    ((took > worst)) && worst=$took
done
e2e_log "notifier after a click: ${base} ms with the player answering, at worst ${worst} ms while it hangs"
((worst - base <= 1500)) ||
    e2e_fail "while the player hung the interface answered a click $((worst - base)) ms later than usual"
# Once the player answers again the song is followed as before.
sleep 6
changed=$(now_ms)
tell_player $kSetPosition 0 || e2e_fail "the stand-in did not come back after its hang"
took=$(wait_cover 8 "$changed" 208 32 32) || e2e_fail "after the hang the song change did not show"
e2e_log "after the hang, song change to the cover on screen: $took ms"

# --- 8. dragged elsewhere, then ended by the case's double click: the new place is stored -------------------------
case_id=$(e2e_case_window) || e2e_fail "no case window"
e2e_geometry "$case_id"
e2e_drag $((WIN_X + 10)) $((WIN_Y + WIN_H / 2)) $((WIN_X + 110)) $((WIN_Y + WIN_H / 2 + 50))
sleep 0.5
cover_geometry || e2e_fail "the cover window went away"
moved_x=$WIN_X
moved_y=$WIN_Y
[ "$moved_x,$moved_y" != "200,100" ] || e2e_fail "the drag did not move the windows"
double_click_case
e2e_wait_until 15 no_orvella_windows || e2e_fail "a double click on the case did not end Orvella"
stop_orvella
top=$(reg_value 'HKCU\Software\Orvella\Skins\Default' Top)
left=$(reg_value 'HKCU\Software\Orvella\Skins\Default' Left)
[ "$top,$left" = "$((moved_y * 15)),$((moved_x * 15))" ] ||
    e2e_fail "the stored place is Top $top, Left $left twips; the window was at $moved_x,$moved_y"
e2e_log "the place the window was dragged to was stored"
echo "PASS: wine_desktop"
