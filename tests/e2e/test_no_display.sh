#!/usr/bin/env bash
# Without a usable X display Orvella says why in one line and ends with exit status 1, where Qt's xcb plugin
# would abort (status 134): with DISPLAY unset and no platform chosen, and with a display no server answers.
# Nothing is written into the settings home.
# Usage: bash tests/e2e/test_no_display.sh [build dir]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/e2e/harness.sh
source "$here/../../scripts/e2e/harness.sh"

e2e_init no_display "${1:-}"
[ -x "$E2E_ORVELLA" ] || e2e_fail "no program at $E2E_ORVELLA (build it first)"

# expect_refusal MESSAGE ENV... — runs Orvella under `env ENV...` and checks status 1 and the one line.
expect_refusal()
{
    local message=$1 out status
    shift
    out=$(env "$@" timeout 20 "$E2E_ORVELLA" 2>&1)
    status=$?
    [ $status -eq 1 ] || e2e_fail "exit status $status, not 1, for env $*; it printed: $out"
    [ "$out" = "$message" ] || e2e_fail "for env $* it printed: $out"
}

expect_refusal "Orvella needs an X11 display: DISPLAY is not set" -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=
# A display number no X server serves.
expect_refusal "Orvella needs an X11 display: could not connect to display :65000" DISPLAY=:65000 QT_QPA_PLATFORM=xcb
[ -z "$(ls -A "$XDG_CONFIG_HOME")" ] || e2e_fail "the settings home got files: $(ls -A "$XDG_CONFIG_HOME")"
echo "PASS: no_display"
