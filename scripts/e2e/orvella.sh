# shellcheck shell=bash
# Orvella's own windows and pictures, for the whole-program tests. Source it after harness.sh:
#
#   source "$ORVELLA_SOURCE_DIR/scripts/e2e/harness.sh"
#   source "$ORVELLA_SOURCE_DIR/scripts/e2e/orvella.sh"
#
# Orvella's windows all carry the name "Orvella" (the notifier and the menu too), so the cover and the case
# are told apart by their size at the default skin.

E2E_COVER_SIZE="157 152"
E2E_CASE_SIZE="199 176"

# --- finding the windows ----------------------------------------------------------------------------------

# e2e_windows_sized W H — every visible Orvella window of about W x H (±2 in each direction), one id a line;
# fails when there is none.
e2e_windows_sized()
{
    local w found=1
    for w in $(e2e_windows --name '^Orvella$'); do
        e2e_geometry "$w" || continue
        [ $((WIN_W - $1)) -ge -2 ] && [ $((WIN_W - $1)) -le 2 ] || continue
        [ $((WIN_H - $2)) -ge -2 ] && [ $((WIN_H - $2)) -le 2 ] || continue
        printf '%s\n' "$w"
        found=0
    done
    return $found
}

# e2e_window_sized W H — the first visible Orvella window of about W x H (±2); fails when there is none.
e2e_window_sized()
{
    local ids
    ids=$(e2e_windows_sized "$1" "$2") || return 1
    head -n1 <<<"$ids"
}

# e2e_cover_window / e2e_case_window — the cover window (about 157 x 152) and the jewel case (199 x 176).
# shellcheck disable=SC2086
e2e_cover_window() { e2e_window_sized $E2E_COVER_SIZE; }
# shellcheck disable=SC2086
e2e_case_window() { e2e_window_sized $E2E_CASE_SIZE; }

# e2e_cover_window_count — how many cover windows are visible (a notifier may add other Orvella windows).
# shellcheck disable=SC2086
e2e_cover_window_count() { e2e_windows_sized $E2E_COVER_SIZE | wc -l; }

# e2e_orvella_window_count — how many visible windows are named Orvella (cover, case, notifier, menu...).
e2e_orvella_window_count() { e2e_windows --name '^Orvella$' | wc -l; }
# e2e_orvella_windows_at_most N / e2e_orvella_windows_more_than N — for e2e_wait_until.
e2e_orvella_windows_at_most() { [ "$(e2e_orvella_window_count)" -le "$1" ]; }
e2e_orvella_windows_more_than() { [ "$(e2e_orvella_window_count)" -gt "$1" ]; }
# e2e_no_orvella_windows — no visible window is named Orvella any more.
e2e_no_orvella_windows() { [ -z "$(e2e_windows --name '^Orvella$')" ]; }

# e2e_wait_cover_window [SETTLE] — waits up to 20 s for the cover window, lets it settle SETTLE seconds
# (default 0.3: it may be shown before it is placed), then sets COVER_WID and reads its place into WIN_*.
# On failure it keeps a screenshot (no-window) and says which Orvella windows it saw instead.
e2e_wait_cover_window()
{
    local settle=${1:-0.3} w sizes=""
    if ! e2e_wait_until 20 e2e_cover_window; then
        e2e_screenshot no-window >/dev/null
        e2e_alive "$E2E_ORVELLA_PID" || e2e_fail "orvella exited before showing its window (see orvella.log)"
        for w in $(e2e_windows --name '^Orvella$'); do
            e2e_geometry "$w" && sizes="$sizes ${WIN_W}x${WIN_H}"
        done
        [ -n "$sizes" ] && e2e_fail "no cover window of about 157x152 appeared within 20 s; seen:$sizes"
        e2e_fail "no window named Orvella appeared within 20 s"
    fi
    sleep "$settle"
    COVER_WID=$(e2e_cover_window) || e2e_fail "the cover window went away"
    e2e_geometry "$COVER_WID" || e2e_fail "cannot read the cover window's geometry"
    e2e_log "cover window $COVER_WID at ${WIN_X},${WIN_Y} size ${WIN_W}x${WIN_H}"
}

# e2e_still_responsive — Orvella runs, its cover window ($COVER_WID) is there and no error box came up.
e2e_still_responsive()
{
    e2e_alive "$E2E_ORVELLA_PID" || e2e_fail "orvella ended"
    e2e_geometry "$COVER_WID" || e2e_fail "the cover window is gone"
    [ -z "$(e2e_windows --name '^Orvella - ERROR$')" ] || {
        e2e_screenshot error-box >/dev/null
        e2e_fail "an error box came up"
    }
}

# --- the program folder -----------------------------------------------------------------------------------

# e2e_copy_program — copies the program and the files beside it (its modules, skin pictures, Readme.txt) into
# $E2E_TMP/program and points e2e_start_orvella at the copy; sets E2E_PROGRAM. Orvella writes its logs
# into its own folder, and they must not land in the build folder.
e2e_copy_program()
{
    local f
    E2E_PROGRAM=$E2E_TMP/program
    mkdir -p "$E2E_PROGRAM"
    for f in "$ORVELLA_BINARY_DIR"/orvella "$ORVELLA_BINARY_DIR"/liborvella_*.so "$ORVELLA_BINARY_DIR"/*.png \
        "$ORVELLA_BINARY_DIR"/*.gif "$ORVELLA_BINARY_DIR"/Readme.txt; do
        [ -f "$f" ] && { cp -f "$f" "$E2E_PROGRAM/" || e2e_fail "could not copy $f"; }
    done
    export E2E_PROGRAM E2E_ORVELLA=$E2E_PROGRAM/orvella
}

# --- the pictures in the cover area -----------------------------------------------------------------------
# The area is WIN_X WIN_Y WIN_W WIN_H, as e2e_wait_cover_window (or e2e_geometry on the cover) left them.

E2E_REF_LABELS=()
E2E_REF_FILES=()

# e2e_add_reference VAR LABEL PICTURE — draws PICTURE at the area's size (the default "Stretch") into
# $E2E_TMP/ref-LABEL.png and stores that path in VAR; LABEL names it in e2e_explain_picture.
e2e_add_reference()
{
    local file=$E2E_TMP/ref-$2.png
    convert "$3" -resize "${WIN_W}x${WIN_H}!" "$file" || e2e_fail "could not draw the reference pictures"
    E2E_REF_LABELS+=("$2")
    E2E_REF_FILES+=("$file")
    printf -v "$1" '%s' "$file"
}

# e2e_picture_difference SHOT REFERENCE — the normalised RMS difference (0..1) between the area of SHOT
# and REFERENCE.
e2e_picture_difference()
{
    local crop=$E2E_TMP/crop.png out
    convert "$1" -crop "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" +repage -alpha off "$crop" || return 1
    out=$(compare -metric RMSE "$crop" "$2" null: 2>&1)
    sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p' <<<"$out"
}

# e2e_picture_shows SHOT REFERENCE — the area of SHOT looks like REFERENCE (RMS difference under 6 %).
e2e_picture_shows()
{
    local d
    d=$(e2e_picture_difference "$1" "$2")
    [ -n "$d" ] && awk -v d="$d" 'BEGIN { exit !(d < 0.06) }'
}

# e2e_quarter_points X Y W H — two points of a folder picture off its white diagonal band: a quarter in
# from the top left and from the bottom right of the area, as "x1 y1 x2 y2".
e2e_quarter_points() { echo "$(($1 + $3 / 4)) $(($2 + $4 / 4)) $(($1 + 3 * $3 / 4)) $(($2 + 3 * $4 / 4))"; }

# e2e_corner_points — e2e_quarter_points of the cover area.
e2e_corner_points() { e2e_quarter_points "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H"; }

# e2e_quarters_near SHOT X Y W H R G B TOLERANCE — both quarter points of the area have colour R G B.
e2e_quarters_near()
{
    local x1 y1 x2 y2
    read -r x1 y1 x2 y2 <<<"$(e2e_quarter_points "$2" "$3" "$4" "$5")"
    e2e_pixel_near "$1" "$x1" "$y1" "$6" "$7" "$8" "$9" && e2e_pixel_near "$1" "$x2" "$y2" "$6" "$7" "$8" "$9"
}

# e2e_wait_picture LABEL REFERENCE R G B SECONDS — screenshots (kept as LABEL) until the cover area shows
# REFERENCE and both corner points have colour R G B within 30 (pass "-" to skip the colour); prints the
# seconds it took.
e2e_wait_picture()
{
    local label=$1 reference=$2 r=$3 g=$4 b=$5 seconds=$6
    local start deadline shot ok
    start=$(date +%s.%N)
    deadline=$((SECONDS + seconds + 1))
    while true; do
        shot=$(e2e_screenshot "$label")
        ok=1
        e2e_picture_shows "$shot" "$reference" || ok=0
        if [ $ok -eq 1 ] && [ "$r" != - ]; then
            e2e_quarters_near "$shot" "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" "$r" "$g" "$b" 30 || ok=0
        fi
        if [ $ok -eq 1 ]; then
            awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f\n", e - s }'
            return 0
        fi
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.2
    done
}

# e2e_explain_picture SHOT — what the cover area showed, for a failure message: its corner pixels and its
# difference from every reference made with e2e_add_reference.
e2e_explain_picture()
{
    local x1 y1 x2 y2 i sep=""
    read -r x1 y1 x2 y2 <<<"$(e2e_corner_points)"
    printf 'pixels %s / %s; difference from ' "$(e2e_pixel "$1" "$x1" "$y1")" "$(e2e_pixel "$1" "$x2" "$y2")"
    for i in "${!E2E_REF_FILES[@]}"; do
        printf '%s%s %s' "$sep" "${E2E_REF_LABELS[i]}" "$(e2e_picture_difference "$1" "${E2E_REF_FILES[i]}")"
        sep=", "
    done
}

# e2e_expect_picture LABEL REFERENCE R G B SECONDS WHAT — e2e_wait_picture, failing with WHAT and what was
# seen; sets TOOK to the seconds it took.
# shellcheck disable=SC2034
e2e_expect_picture()
{
    TOOK=$(e2e_wait_picture "$1" "$2" "$3" "$4" "$5" "$6") ||
        e2e_fail "$7: $(e2e_explain_picture "$E2E_ARTIFACTS/$1.png")"
}

# e2e_tray_icon — the tray icon: Orvella's window embedded in the tray host's panel (found in the window
# tree: an embedded window does not always count as viewable).
e2e_tray_icon()
{
    xwininfo -root -tree | awk -v h="$E2E_SCREEN_H" '
        /"Orvella":/ {
            for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) size = $i
            split(size, wh, /[x+]/)
            split($NF, at, /\+/)
            if (wh[1] <= 48 && wh[2] <= 48 && at[3] >= h - 48) { print $1; found = 1; exit }
        }
        END { exit !found }' | {
        read -r id && printf '%d\n' "$id"
    }
}
