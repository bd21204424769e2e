#!/usr/bin/env bash
# The demo as the README's picture is made: `scripts/demo --virtual OUT` with a short interval ends by itself,
# leaves none of the processes it started behind, and its screenshots show four different covers
# in the cover window (the no-cover picture does not count): the folder.jpg album, the album with a picture of
# another name, the album whose cover the web search fetched from the local stand-in and the one whose cover
# is inside its songs; and each was taken
# with its song's notifier on screen.
# Usage: bash tests/e2e/test_demo.sh [build dir]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/e2e/harness.sh
source "$here/../../scripts/e2e/harness.sh"
# shellcheck source=../../scripts/e2e/orvella.sh
source "$here/../../scripts/e2e/orvella.sh"

e2e_init demo_run "${1:-}"
OUT=$E2E_ARTIFACTS/demo
timeout -k 5 80 bash "$ORVELLA_SOURCE_DIR/scripts/demo" --virtual "$OUT" --no-build \
    --build "$ORVELLA_BINARY_DIR" --interval 2 >"$E2E_LOGS/demo.log" 2>&1
status=$?
[ $status -eq 0 ] || e2e_fail "the demo ended with status $status: $(tail -n5 "$E2E_LOGS/demo.log")"

# Every picture waits for its song's notifier.
! grep -F "no notifier for song" "$E2E_LOGS/demo.log" || e2e_fail "a screenshot was taken without its notifier"
[ -s "$OUT/pids.txt" ] || e2e_fail "the demo wrote no pids.txt"
while read -r pid; do
    e2e_alive "$pid" && e2e_fail "pid $pid ($(ps -o comm= -p "$pid")) outlived the demo"
done <"$OUT/pids.txt"

read -r WIN_X WIN_Y WIN_W WIN_H <"$OUT/cover-area.txt" || e2e_fail "the demo wrote no cover-area.txt"
e2e_add_reference REF_NONE no-cover "$ORVELLA_BINARY_DIR/NoCover.gif"
shots=("$OUT"/[0-9][0-9]-*.png)
[ ${#shots[@]} -ge 8 ] || e2e_fail "only ${#shots[@]} screenshots"
# The distinct covers seen: each shot's cover area is compared with the ones kept so far.
covers=()
for shot in "${shots[@]}"; do
    e2e_picture_shows "$shot" "$REF_NONE" && continue
    known=0
    for cover in "${covers[@]}"; do
        e2e_picture_shows "$shot" "$cover" && { known=1; break; }
    done
    if [ $known -eq 0 ]; then
        cover=$E2E_TMP/cover-${#covers[@]}.png
        convert "$shot" -crop "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" +repage -alpha off "$cover"
        covers+=("$cover")
        e2e_log "new cover in $(basename "$shot")"
    fi
done
[ ${#covers[@]} -ge 4 ] || e2e_fail "only ${#covers[@]} different covers were shown"
if e2e_have convert; then
    [ -s "$OUT/demo.gif" ] || e2e_fail "no demo.gif"
fi
echo "PASS: demo (${#covers[@]} covers)"
