#!/usr/bin/env bash
# The demo on a desktop (here an Xvfb with its own session bus stands in for the user's):
#  1. it shows Orvella's cover window and moves to the next song, and Ctrl+C ends the demo and every
#     process it started;
#  2. with an Orvella already running on this desktop it says so and stops (status 1) without starting any;
#  3. closing the demo's Orvella ends the demo (status 0) and everything it started.
# Usage: bash tests/e2e/test_demo_desktop.sh [build dir]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/e2e/harness.sh
source "$here/../../scripts/e2e/harness.sh"
# shellcheck source=../../scripts/e2e/orvella.sh
source "$here/../../scripts/e2e/orvella.sh"

e2e_init demo_desktop "${1:-}"
e2e_start_xvfb
e2e_start_dbus

DEMO_PID=
# start_demo LOG — the demo in the background, as its own job so that it gets Ctrl+C's SIGINT.
start_demo()
{
    set -m
    bash "$ORVELLA_SOURCE_DIR/scripts/demo" --no-build --build "$ORVELLA_BINARY_DIR" --interval 1 \
        >"$E2E_LOGS/$1" 2>&1 &
    DEMO_PID=$!
    set +m
    e2e_track "$DEMO_PID" demo
}

# demo_running LOG — the demo has started everything and moves through the songs.
demo_running() { grep -q "Orvella is showing the demo's songs" "$E2E_LOGS/$1"; }

# demo_processes — the demo's processes below it (mpv, the stand-in, Orvella), one PID a line.
demo_processes() { e2e_descendants "$DEMO_PID"; }

# demo_orvella — the PID of the demo's Orvella.
demo_orvella()
{
    local pid
    for pid in $(demo_processes); do
        [ "$(ps -o comm= -p "$pid" 2>/dev/null)" = orvella ] && { echo "$pid"; return 0; }
    done
    return 1
}

# expect_demo_end STATUS WHAT — the demo ends within 10 s with STATUS and leaves none of STARTED behind.
expect_demo_end()
{
    e2e_wait_until 10 e2e_gone "$DEMO_PID" || e2e_fail "$2: the demo did not end"
    wait "$DEMO_PID"
    local status=$? pid
    [ $status -eq "$1" ] || e2e_fail "$2: the demo ended with status $status, not $1"
    for pid in $STARTED; do
        e2e_alive "$pid" && e2e_fail "$2: $(ps -o comm= -p "$pid") (pid $pid) outlived the demo"
    done
    return 0
}

# --- 1. Ctrl+C ------------------------------------------------------------------------------------------------
start_demo demo-interrupted.log
e2e_wait_until 60 demo_running demo-interrupted.log || e2e_fail "the demo did not start (see demo-interrupted.log)"
e2e_cover_window >/dev/null || e2e_fail "no cover window"
e2e_wait_until 5 e2e_has_bus_name org.mpris.MediaPlayer2.mpv || e2e_fail "the demo's mpv is not on the bus"
e2e_wait_until 10 e2e_player_metadata_has '"Harbour 1"' || e2e_fail "the demo did not move to the second song"
STARTED=$(demo_processes)
[ "$(wc -w <<<"$STARTED")" -ge 3 ] || e2e_fail "the demo runs fewer processes than expected: $STARTED"
kill -INT "$DEMO_PID"
expect_demo_end 130 "Ctrl+C"
e2e_wait_until 5 e2e_no_orvella_windows || e2e_fail "Orvella's windows are still there"
e2e_log "Ctrl+C ended the demo"

# --- 2. Orvella already runs on this desktop -----------------------------------------------------------------
e2e_copy_program
e2e_start_orvella
e2e_wait_until 20 e2e_cover_window || e2e_fail "the first Orvella shows no cover window"
start_demo demo-refused.log
STARTED=""
expect_demo_end 1 "a running Orvella"
grep -q "Orvella is already running" "$E2E_LOGS/demo-refused.log" ||
    e2e_fail "the demo did not say why it stopped: $(cat "$E2E_LOGS/demo-refused.log")"
e2e_stop_pid "$E2E_ORVELLA_PID" || e2e_fail "the first Orvella did not stop"
e2e_wait_until 5 e2e_no_orvella_windows || e2e_fail "the first Orvella's windows are still there"

# --- 3. closing Orvella -------------------------------------------------------------------------------------------
start_demo demo-closed.log
e2e_wait_until 60 demo_running demo-closed.log || e2e_fail "the demo did not start (see demo-closed.log)"
STARTED=$(demo_processes)
orvella=$(demo_orvella) || e2e_fail "the demo's Orvella is not among its processes"
kill -TERM "$orvella"
expect_demo_end 0 "closing Orvella"
echo "PASS: demo_desktop"
