#!/usr/bin/env bash
# The jewel case and the notifier, as a user meets them: the cover shows through the case's window with the
# case's frame drawn around it, the notifier with title and artist appears under the case at a song change
# and closes after "Interval" seconds, dragging the case moves case and cover together, a double click on the
# case ends Orvella and the next start puts the case back where it was, and with "Magnetic" "1" a drag that
# ends near an edge of the screen (left, top, right, bottom) docks the case there.
# Usage: bash tests/e2e/test_case_notifier.sh [build dir] [--no-compositor]
# (test_case_notifier_plain.sh runs it without a compositing manager, where the windows use a mask.)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/e2e/harness.sh
source "$here/../../scripts/e2e/harness.sh"
# shellcheck source=../../scripts/e2e/orvella.sh
source "$here/../../scripts/e2e/orvella.sh"

mode=compositor
[ "${2:-}" = --no-compositor ] && mode=plain
if [ $mode = plain ]; then
    e2e_init case_notifier_plain "${1:-}"
    e2e_start_desktop --no-compositor
else
    e2e_init case_notifier "${1:-}"
    e2e_start_desktop
fi
e2e_make_music 120
read -r RED_R RED_G RED_B <<<"$E2E_COVER_RGB"
# Long enough that the first song's notifier is still up once a loaded machine has found the case.
INTERVAL=5
SETTINGS=Software/Orvella/Skins/Default
e2e_write_settings "$SETTINGS" Download 0
e2e_write_settings "$SETTINGS/Notifier" Interval "$INTERVAL"
xdotool mousemove 1 1

e2e_start_player "$E2E_SONG_COVER" "$E2E_SONG_COVER2"


# --- finding the windows ---------------------------------------------------------------------------------

# read_places — CASE_X CASE_Y CASE_W CASE_H and COVER_X COVER_Y of the two windows.
read_places()
{
    e2e_geometry "$CASE" || return 1
    CASE_X=$WIN_X CASE_Y=$WIN_Y CASE_W=$WIN_W CASE_H=$WIN_H
    e2e_geometry "$COVER" || return 1
    COVER_X=$WIN_X COVER_Y=$WIN_Y COVER_W=$WIN_W COVER_H=$WIN_H
}

# notifier_windows — visible Orvella windows other than case and cover that lie below the case and
# overlap it sideways, one "id x y w h" a line.
notifier_windows()
{
    local w found=1
    for w in $(e2e_windows --name '^Orvella$'); do
        [ "$w" = "$CASE" ] || [ "$w" = "$COVER" ] && continue
        e2e_geometry "$w" || continue
        [ "$WIN_Y" -ge $((CASE_Y + CASE_H - 2)) ] || continue
        [ "$WIN_X" -lt $((CASE_X + CASE_W)) ] && [ $((WIN_X + WIN_W)) -gt "$CASE_X" ] || continue
        echo "$w $WIN_X $WIN_Y $WIN_W $WIN_H"
        found=0
    done
    return $found
}
no_notifier() { ! notifier_windows >/dev/null; }

# --- pictures ----------------------------------------------------------------------------------------

# desktop_at SHOT X Y — the plain desktop in the same column, 60 px above the case (the test desktop is
# one colour; a compositing manager paints it only once it has something to draw, so a shot taken before
# Orvella starts would not show the desktop the case is seen against).
desktop_at() { e2e_pixel "$1" "$2" $((CASE_Y - 60)); }

# differs SHOT X Y — the pixel at X,Y differs from the plain desktop by more than 40 in some channel.
differs()
{
    # shellcheck disable=SC2046
    ! e2e_pixel_near "$1" "$2" "$3" $(desktop_at "$1" "$2" "$3") 40
}

# text_rows SHOT X Y W H — how many separate bands of rows in the area hold at least 3 pixels of the
# text's shadow (purple by default: red and blue well above green, a hue neither the background picture
# nor the desktop has), as "bands pixels".
text_rows()
{
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -alpha off -depth 8 rgb:- | python3 -c '
import sys
w = int(sys.argv[1])
data = sys.stdin.buffer.read()
rows = [0] * (len(data) // (3 * w))
total = 0
for i in range(0, len(data) - 2, 3):
    if data[i] - data[i + 1] >= 25 and data[i + 2] - data[i + 1] >= 25:
        rows[i // (3 * w)] += 1
        total += 1
bands, inside = 0, False
for count in rows:
    if count >= 3 and not inside:
        bands += 1
    inside = count >= 3
print(bands, total)
' "$4"
}

# ms_now — milliseconds since the epoch.
ms_now() { date +%s%3N; }

# --- 1. the case around the cover -------------------------------------------------------------------------

e2e_start_orvella
e2e_wait_until 20 e2e_case_window || {
    e2e_screenshot no-case >/dev/null
    e2e_fail "no case window of about 199x176 appeared within 20 s"
}
e2e_wait_until 5 e2e_cover_window || e2e_fail "no cover window of about 157x152 appeared"
CASE=$(e2e_case_window)
COVER=$(e2e_cover_window)
sleep 0.3
read_places || e2e_fail "cannot read the windows' places"
e2e_log "case $CASE at $CASE_X,$CASE_Y ${CASE_W}x$CASE_H; cover $COVER at $COVER_X,$COVER_Y"
[ $((COVER_X - CASE_X)) -eq 30 ] && [ $((COVER_Y - CASE_Y)) -eq 9 ] ||
    e2e_fail "the cover lies at $((COVER_X - CASE_X)),$((COVER_Y - CASE_Y)) in the case, not at 30,9"

# The first song's notifier comes and closes after Interval seconds; then the case and cover stand alone.
first_notifier()
{
    e2e_wait_until 10 notifier_windows || e2e_fail "no notifier appeared for the first song"
    e2e_wait_until $((INTERVAL + 5)) no_notifier || e2e_fail "the first song's notifier did not close"
}
first_notifier

# cover_shown SHOT — both off-band quarter points of the cover show the red folder picture.
cover_shown() { e2e_quarters_near "$1" "$COVER_X" "$COVER_Y" "$COVER_W" "$COVER_H" "$RED_R" "$RED_G" "$RED_B" 30; }
shot_with_cover() { cover_shown "$(e2e_screenshot 1-cover-in-case)"; }
e2e_wait_until 10 shot_with_cover ||
    e2e_fail "the cover is not seen through the case's window: $(e2e_pixel "$E2E_ARTIFACTS/1-cover-in-case.png" \
        $((COVER_X + COVER_W / 4)) $((COVER_Y + COVER_H / 4)))"
shot=$E2E_ARTIFACTS/1-cover-in-case.png

# The frame: the hinge on the left and the edges above, below and to the right of the window, each
# different from the desktop that was there before.
frame_points=("12 88" "20 40" "20 140" "100 3" "100 170" "195 88")
missing=""
for point in "${frame_points[@]}"; do
    read -r fx fy <<<"$point"
    differs "$shot" $((CASE_X + fx)) $((CASE_Y + fy)) || missing="$missing ($fx,$fy)"
done
# The hinge is nearly opaque: it must be there in both modes.
for point in "12 88" "20 40" "20 140"; do
    [[ "$missing" == *"(${point/ /,})"* ]] &&
        e2e_fail "the case's hinge is not drawn at $point:" \
            "$(e2e_pixel "$shot" $((CASE_X + ${point% *})) $((CASE_Y + ${point#* })))"
done
[ -z "$missing" ] || e2e_log "translucent frame points that look like the desktop:$missing"
if [ $mode = compositor ]; then
    # With a compositor the translucent right edge is blended: between the desktop and the skin's colour.
    skin=$(convert "$ORVELLA_BINARY_DIR/Case.png" -format '%[fx:round(255*p{195,88}.r)]' info:)
    seen=$(e2e_pixel "$shot" $((CASE_X + 195)) $((CASE_Y + 88)))
    under=$(desktop_at "$shot" $((CASE_X + 195)) $((CASE_Y + 88)))
    e2e_log "translucent edge: skin red $skin, desktop $under, seen $seen"
    awk -v s="$skin" -v u="${under%% *}" -v v="${seen%% *}" \
        'BEGIN { lo = (s < u ? s : u); hi = (s < u ? u : s); exit !(v > lo + 3 && v < hi - 3) }' ||
        e2e_fail "the case's translucent edge is not blended with the desktop (skin $skin, desktop $under, seen $seen)"
fi
e2e_log "cover seen through the case, frame drawn"

# --- 2. the notifier at a song change --------------------------------------------------------------------

e2e_player_next
changed=$(ms_now)
e2e_wait_until 6 notifier_windows || {
    e2e_screenshot no-notifier >/dev/null
    e2e_fail "no notifier appeared below the case within 6 s of a song change"
}
appeared=$(ms_now)
sleep 0.3
notes=$(notifier_windows)
e2e_log "notifier $((appeared - changed)) ms after the change: $(tr '\n' ';' <<<"$notes")"
# The area all notifier windows cover together.
read -r nx ny nw nh <<<"$(awk '
    NR == 1 { x0 = $2; y0 = $3; x1 = $2 + $4; y1 = $3 + $5 }
    { if ($2 < x0) x0 = $2; if ($3 < y0) y0 = $3; if ($2 + $4 > x1) x1 = $2 + $4; if ($3 + $5 > y1) y1 = $3 + $5 }
    END { print x0, y0, x1 - x0, y1 - y0 }' <<<"$notes")"
shot=$(e2e_screenshot 2-notifier)
[ "$ny" -le $((CASE_Y + CASE_H + 4)) ] ||
    e2e_fail "the notifier is at y $ny, not right below the case (ends at $((CASE_Y + CASE_H)))"
# Title and artist: two lines of text, each drawn with its shadow.
read -r bands pixels <<<"$(text_rows "$shot" "$nx" "$ny" "$nw" "$nh")"
e2e_log "notifier ${nw}x$nh at $nx,$ny: $bands lines of shadowed text ($pixels pixels)"
[ "$bands" -ge 2 ] || e2e_fail "the notifier does not show two lines (title and artist): $bands lines found"

e2e_wait_until $((INTERVAL + 3)) no_notifier ||
    e2e_fail "the notifier is still there $((INTERVAL + 3)) s after it appeared (Interval $INTERVAL)"
gone=$(ms_now)
shown=$((gone - appeared))
e2e_log "notifier shown for $shown ms (Interval $INTERVAL s)"
[ $shown -ge $((INTERVAL * 1000 - 700)) ] ||
    e2e_fail "the notifier closed after $shown ms, before Interval ($INTERVAL s)"
shot=$(e2e_screenshot 3-notifier-gone)
read -r bands pixels <<<"$(text_rows "$shot" "$nx" "$ny" "$nw" "$nh")"
[ "$pixels" -lt 3 ] || e2e_fail "text is still drawn where the notifier was ($pixels pixels)"

# --- 3. dragging the case ---------------------------------------------------------------------------------

# drag_case DX DY — drags the case by its hinge by DX,DY.
drag_case()
{
    local x=$((CASE_X + 12)) y=$((CASE_Y + 88))
    e2e_drag "$x" "$y" $((x + $1)) $((y + $2))
    sleep 0.5
    xdotool mousemove 1 1
}

read_places
case0="$CASE_X $CASE_Y" cover0="$COVER_X $COVER_Y"
drag_case 120 -80
read_places || e2e_fail "a window went away during the drag"
e2e_log "after the drag: case $CASE_X,$CASE_Y (was $case0), cover $COVER_X,$COVER_Y (was $cover0)"
read -r cx0 cy0 <<<"$case0"
read -r vx0 vy0 <<<"$cover0"
[ $((CASE_X - cx0)) -eq 120 ] && [ $((CASE_Y - cy0)) -eq -80 ] ||
    e2e_fail "the case moved by $((CASE_X - cx0)),$((CASE_Y - cy0)), not by the drag's 120,-80"
[ $((COVER_X - vx0)) -eq 120 ] && [ $((COVER_Y - vy0)) -eq -80 ] ||
    e2e_fail "the cover moved by $((COVER_X - vx0)),$((COVER_Y - vy0)) while the case moved by 120,-80"
shot=$(e2e_screenshot 4-dragged)
cover_shown "$shot" || e2e_fail "after the drag the cover is not seen through the case"

# Without "Magnetic" a drag that ends near the left edge stops where the pointer put it.
drag_case $((6 - CASE_X)) 0
read_places
[ "$CASE_X" -eq 6 ] || e2e_fail "without Magnetic the case ended at x $CASE_X, not where the drag put it (6)"
[ $((COVER_X - CASE_X)) -eq 30 ] || e2e_fail "the cover did not follow the case to the edge"

# --- 4. leaving by a double click on the case, coming back where it was -------------------------------------

left_at="$CASE_X $CASE_Y"
e2e_double_click $((CASE_X + 12)) $((CASE_Y + 88))
xdotool mousemove 1 1
e2e_wait_until 10 e2e_gone "$E2E_ORVELLA_PID" || e2e_fail "a double click on the case did not end Orvella"
wait "$E2E_ORVELLA_PID" 2>/dev/null
e2e_wait_until 5 e2e_no_orvella_windows ||
    e2e_fail "Orvella's windows stayed after it ended"
saved_top=$(e2e_setting "$SETTINGS" Top)
saved_left=$(e2e_setting "$SETTINGS" Left)
e2e_log "saved at the exit: Top $saved_top, Left $saved_left"
[ -n "$saved_top" ] && [ -n "$saved_left" ] ||
    e2e_fail "the exit did not save the place (Top '$saved_top', Left '$saved_left')"
e2e_alive "$E2E_PLAYER_PID" || e2e_fail "the player ended with Orvella (EndWinamp is not set)"

# --- 5. magnetic docking ----------------------------------------------------------------------------------

e2e_write_settings "$SETTINGS" Magnetic 1
e2e_start_orvella
e2e_wait_until 20 e2e_case_window || e2e_fail "no case window after the restart with Magnetic 1"
e2e_wait_until 5 e2e_cover_window || e2e_fail "no cover window after the restart with Magnetic 1"
CASE=$(e2e_case_window)
COVER=$(e2e_cover_window)
sleep 0.3
read_places
[ "$CASE_X $CASE_Y" = "$left_at" ] ||
    e2e_fail "after the restart the case is at $CASE_X,$CASE_Y, not where it was left ($left_at)"
first_notifier

# dock_to X Y WANT_X WANT_Y — drags the case so that its corner would end at X,Y; it must end at WANT.
dock_to()
{
    read_places
    drag_case $(($1 - CASE_X)) $(($2 - CASE_Y))
    read_places || e2e_fail "a window went away during a docking drag"
    e2e_log "drag towards $1,$2: case at $CASE_X,$CASE_Y"
    [ "$CASE_X" -eq "$3" ] && [ "$CASE_Y" -eq "$4" ] ||
        e2e_fail "a docking drag towards $1,$2 left the case at $CASE_X,$CASE_Y, not at $3,$4"
    [ $((COVER_X - CASE_X)) -eq 30 ] && [ $((COVER_Y - CASE_Y)) -eq 9 ] ||
        e2e_fail "after a docking drag the cover lies at $((COVER_X - CASE_X)),$((COVER_Y - CASE_Y)) in the case"
}
# Away from the edges the case follows the pointer; near an edge it docks there.
dock_to 300 200 300 200
dock_to 6 240 0 240
shot=$(e2e_screenshot 5-docked-left)
cover_shown "$shot" || e2e_fail "the cover is not seen through the docked case"
dock_to 300 6 300 0
dock_to $((E2E_SCREEN_W - CASE_W - 6)) 200 $((E2E_SCREEN_W - CASE_W)) 200
dock_to 300 $((E2E_SCREEN_H - CASE_H - 6)) 300 $((E2E_SCREEN_H - CASE_H))
e2e_screenshot 6-docked-bottom >/dev/null

e2e_alive "$E2E_ORVELLA_PID" || e2e_fail "orvella ended during the test"
echo "PASS: case_notifier ($mode)"
