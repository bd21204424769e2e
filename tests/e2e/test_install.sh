#!/usr/bin/env bash
# Orvella installed as a Linux program:
#  1. `cmake --install` into a temporary prefix puts the executable in bin/, the data files in share/orvella/,
#     the menu entry in share/applications/ (it passes desktop-file-validate) and the icon in the hicolor theme.
#  2. Started from the read-only prefix it reads its data from share/orvella (the no-cover picture before a
#     song plays, then the song's cover in the case), and with "Log" on a cover fetched from the web stand-in is
#     saved, shown, and logged in $XDG_STATE_HOME/Orvella/ORV-Log.txt; nothing is written beside the program.
#  3. `cpack -G DEB` makes a package whose dependencies name the Qt and xcb libraries it links; it installs
#     into a throw-away folder against a copy of this system's package database and removes cleanly.
# Usage: bash tests/e2e/test_install.sh [build dir]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/e2e/harness.sh
source "$here/../../scripts/e2e/harness.sh"
# shellcheck source=../../scripts/e2e/orvella.sh
source "$here/../../scripts/e2e/orvella.sh"

e2e_init install "${1:-}"
e2e_have desktop-file-validate || e2e_fail "desktop-file-validate is missing (scripts/install-deps installs it)"

# --- 1. the install -----------------------------------------------------------------------------------------
PREFIX=$E2E_TMP/prefix
cmake --install "$ORVELLA_BINARY_DIR" --prefix "$PREFIX" >"$E2E_LOGS/install.log" 2>&1 ||
    e2e_fail "cmake --install failed: $(tail -n5 "$E2E_LOGS/install.log")"
touch "$E2E_TMP/installed.stamp"
for f in bin/orvella lib/orvella/modules/liborvella_tagreaders.so lib/orvella/modules/liborvella_network.so \
    share/orvella/Case.png \
    share/orvella/NoCover.gif share/orvella/searching.gif share/orvella/aero.png share/orvella/orvella.png \
    share/orvella/Readme.txt share/applications/orvella.desktop share/icons/hicolor/64x64/apps/orvella.png; do
    [ -f "$PREFIX/$f" ] || e2e_fail "the install lacks $f"
done
[ -x "$PREFIX/bin/orvella" ] || e2e_fail "bin/orvella is not executable"
[ "$(ls -A "$PREFIX/bin")" = orvella ] || e2e_fail "bin/ holds more than the program: $(ls -A "$PREFIX/bin")"
[ ! -e "$PREFIX/share/orvella/orvella.desktop" ] || e2e_fail "the menu entry was copied among the data files"
desktop-file-validate "$PREFIX/share/applications/orvella.desktop" >"$E2E_LOGS/validate.log" 2>&1 ||
    e2e_fail "desktop-file-validate: $(cat "$E2E_LOGS/validate.log")"
grep -qx 'Exec=orvella' "$PREFIX/share/applications/orvella.desktop" || e2e_fail "the entry does not run orvella"
grep -qx 'Categories=AudioVideo;Audio;Player;' "$PREFIX/share/applications/orvella.desktop" ||
    e2e_fail "the entry's categories are not AudioVideo;Audio;Player;"
identify "$PREFIX/share/icons/hicolor/64x64/apps/orvella.png" | grep -q ' 64x64 ' ||
    e2e_fail "the icon is not 64 x 64 as its folder says"
e2e_log "installed into $PREFIX"

# --- 2. started from the prefix -------------------------------------------------------------------------------
# Read-only, as under /usr (root writes anyway: the logs must still not land there).
chmod -R a-w "$PREFIX"
# shellcheck disable=SC2154  # status is set inside the trap
trap 'status=$?; chmod -R u+w "$PREFIX"; (exit $status); e2e_cleanup' EXIT
export XDG_STATE_HOME=$E2E_TMP/state
STATE=$XDG_STATE_HOME/Orvella
e2e_start_desktop
e2e_make_music 120
SERVED=$E2E_TMP/served.jpg
e2e_make_cover "$SERVED" "rgb(40,160,60)"
python3 "$here/web-standin.py" --mode large --port-file "$E2E_TMP/standin.port" --image "$SERVED" \
    >"$E2E_LOGS/standin.log" 2>&1 &
e2e_track $! web-standin
e2e_wait_until 10 test -s "$E2E_TMP/standin.port" || e2e_fail "the stand-in did not start"
e2e_write_settings Software/Orvella/Skins/Default Download 1 Log 1 WebSources ItemSearch \
    ServiceUrl "http://127.0.0.1:$(head -n1 "$E2E_TMP/standin.port")"
xdotool mousemove 1 1

export E2E_ORVELLA=$PREFIX/bin/orvella
e2e_start_orvella
e2e_wait_cover_window
e2e_add_reference REF_NONE no-cover "$PREFIX/share/orvella/NoCover.gif"
e2e_add_reference REF_RED red "$(dirname "$E2E_SONG_COVER")/folder.jpg"
e2e_add_reference REF_GREEN green "$SERVED"
e2e_expect_picture 2-no-cover "$REF_NONE" - - - 10 "the no-cover picture from share/orvella is not shown"
e2e_case_window >/dev/null || e2e_fail "no jewel case (Case.png from share/orvella) is shown"

read -r r g b <<<"$E2E_COVER_RGB"
e2e_start_player "$E2E_SONG_COVER"
e2e_expect_picture 2-red "$REF_RED" "$r" "$g" "$b" 10 "the playing song's cover is not shown"

TARGET=$(dirname "$E2E_SONG_NOCOVER")/folder.jpg
e2e_player_load "$E2E_SONG_NOCOVER"
e2e_wait_until 15 test -s "$TARGET" || e2e_fail "no cover was downloaded"
e2e_expect_picture 2-green "$REF_GREEN" 40 160 60 5 "the downloaded cover is not shown"
e2e_wait_until 5 test -s "$STATE/ORV-Log.txt" || e2e_fail "no download log in $STATE"
grep -qF -- "- $TARGET\"" "$STATE/ORV-Log.txt" || e2e_fail "the download log does not name $TARGET"
[ -z "$(e2e_windows --name '^Orvella - ERROR$')" ] || e2e_fail "an error box came up"
[ ! -e "$STATE/ErrorLog.txt" ] || e2e_fail "errors were logged: $(cat "$STATE/ErrorLog.txt")"
# The song without a folder picture was looked into, its tags read and its cover fetched: with the modules
# from lib/orvella/modules.
! grep -q "could not be loaded" "$E2E_LOGS/orvella.log" ||
    e2e_fail "the installed program lacks a module: $(grep "could not be loaded" "$E2E_LOGS/orvella.log")"
[ "$(find "$PREFIX" -newer "$E2E_TMP/installed.stamp" | wc -l)" -eq 0 ] ||
    e2e_fail "files changed in the prefix: $(find "$PREFIX" -newer "$E2E_TMP/installed.stamp")"
e2e_stop_all_checked
chmod -R u+w "$PREFIX"
e2e_log "ran from the prefix; logs in $STATE"

# --- 3. the Debian package --------------------------------------------------------------------------------------
PKG=$E2E_TMP/pkg
(cd "$ORVELLA_BINARY_DIR" && cpack -G DEB -B "$PKG") >"$E2E_LOGS/cpack.log" 2>&1 ||
    e2e_fail "cpack failed: $(tail -n5 "$E2E_LOGS/cpack.log")"
DEB=$(ls "$PKG"/orvella_*.deb 2>/dev/null | head -n1)
[ -f "$DEB" ] || e2e_fail "cpack made no orvella_*.deb: $(ls "$PKG")"
depends=$(dpkg-deb --field "$DEB" Depends)
e2e_log "Depends: $depends"
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libqt6dbus6 libqt6network6 libxcb1 libc6 libtag1v5; do
    grep -q "\b$lib\b" <<<"$depends" || e2e_fail "the package does not depend on $lib: $depends"
done
contents=$(dpkg-deb --contents "$DEB")
for f in ./usr/bin/orvella ./usr/lib/orvella/modules/liborvella_tagreaders.so \
    ./usr/lib/orvella/modules/liborvella_network.so ./usr/share/orvella/NoCover.gif \
    ./usr/share/applications/orvella.desktop ./usr/share/icons/hicolor/64x64/apps/orvella.png; do
    grep -q " $f\$" <<<"$contents" || e2e_fail "the package lacks $f"
done

# Installed for real into a throw-away root, its dependencies checked against this system's database.
ROOT=$E2E_TMP/root ADMIN=$E2E_TMP/dpkg-admin
mkdir -p "$ROOT"
cp -a /var/lib/dpkg "$ADMIN" || e2e_fail "could not copy the package database"
dpkg_opts=(--admindir="$ADMIN" --instdir="$ROOT" --no-triggers --log="$E2E_LOGS/dpkg.log")
[ "$(id -u)" -eq 0 ] || dpkg_opts+=(--force-not-root)
dpkg "${dpkg_opts[@]}" --install "$DEB" >"$E2E_LOGS/dpkg-install.log" 2>&1 ||
    e2e_fail "dpkg --install failed: $(tail -n5 "$E2E_LOGS/dpkg-install.log")"
[ "$(dpkg-query --admindir="$ADMIN" -W -f='${Status}' orvella)" = "install ok installed" ] ||
    e2e_fail "dpkg does not list orvella as installed"
[ -x "$ROOT/usr/bin/orvella" ] && [ -f "$ROOT/usr/share/orvella/Case.png" ] ||
    e2e_fail "the package's files are not in the root"
dpkg "${dpkg_opts[@]}" --remove orvella >"$E2E_LOGS/dpkg-remove.log" 2>&1 ||
    e2e_fail "dpkg --remove failed: $(tail -n5 "$E2E_LOGS/dpkg-remove.log")"
left=$(find "$ROOT" -type f)
[ -z "$left" ] || e2e_fail "files left after the removal: $left"
dpkg-query --admindir="$ADMIN" -W -f='${Status}' orvella 2>/dev/null | grep -q ' installed$' &&
    e2e_fail "dpkg still lists orvella as installed"
echo "PASS: install"
