#!/usr/bin/env bash
# Builds the Windows player link's tests and the stand-in player with the MinGW compiler alone, outside the
# project's cross build, and runs them under Wine. Needs g++-mingw-w64-x86-64-posix, wine, wine64, Xvfb (when
# no DISPLAY is set) and Debian's Qt 6 host moc (qt6-base-dev-tools), plus a MinGW Qt prefix: ORVELLA_WIN_PREFIX,
# or the archive from ../shared/toolchains unpacked under the output folder.
#   bash tests/win32/standalone.sh [OUT]     (OUT defaults to /tmp/orvella-win32-tests)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-/tmp/orvella-win32-tests}
mkdir -p "$out"
out=$(cd "$out" && pwd)

prefix=${ORVELLA_WIN_PREFIX:-}
if [[ -z $prefix ]]; then
    archive="$root/../shared/toolchains/mingw64-qt6.4.2-taglib1.13.tar.xz"
    [[ -f $archive ]] || archive=/work/shared/toolchains/mingw64-qt6.4.2-taglib1.13.tar.xz
    prefix="$out/prefix"
    if [[ ! -d $prefix/lib ]]; then
        echo "Unpacking $archive"
        tar -xJf "$archive" -C "$out"
    fi
fi

cxx=x86_64-w64-mingw32-g++-posix
flags=(-std=c++20 -O1 -g0 -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused
       -Woverloaded-virtual -Wpedantic -Wformat=2 -Werror)

echo "Building the stand-in player"
"$cxx" "${flags[@]}" -mwindows -static "$here/standin/StandInPlayer.cpp" -o "$out/standin-player.exe" -lshell32

echo "Building tst_win32.exe"
for test in "$here"/*Test.cpp; do
    /usr/lib/qt6/libexec/moc "$test" -o "$out/$(basename "$test" .cpp).moc"
done
qt=(-isystem "$prefix/include" -isystem "$prefix/include/QtCore" -isystem "$prefix/include/QtGui"
    -isystem "$prefix/include/QtWidgets" -isystem "$prefix/include/QtTest")
sources=("$root"/tests/common/TestMain.cpp "$here"/*.cpp "$root"/src/player/PlayerLink.cpp
         "$root"/src/player/PlayerControl.cpp "$root"/src/player/PlayingFile.cpp "$root"/src/player/SharedText.cpp
         "$root"/src/player/win32/*.cpp "$root"/src/platform/win32/ProcessSetup.cpp)
"$cxx" "${flags[@]}" -DUNICODE -D_UNICODE -I"$root/src" -I"$root/tests/common" -I"$out" "${qt[@]}" \
    "${sources[@]}" -o "$out/tst_win32.exe" -L"$prefix/lib" -lQt6Test -lQt6Widgets -lQt6Gui -lQt6Core

# Everything the test needs beside it: Qt, the offscreen platform and the MinGW runtime.
mkdir -p "$out/platforms"
cp -u "$prefix"/bin/Qt6{Core,Gui,Widgets,Test}.dll "$out/"
cp -u "$prefix/plugins/platforms/qoffscreen.dll" "$out/platforms/"
runtime=$(dirname "$("$cxx" -print-libgcc-file-name)")
cp -u "$runtime/libstdc++-6.dll" "$runtime/libgcc_s_seh-1.dll" /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$out/"

# The stand-in's window needs an X display; Wine drops variables starting with QT_, so they travel as WINEQT_.
if [[ -z ${DISPLAY:-} ]]; then
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -noreset -screen 0 1024x768x24 >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null || true' EXIT
    export DISPLAY=$display
    sleep 1
fi
export WINEDEBUG=-all WINEQT_QPA_PLATFORM=offscreen WINEQT_FORCE_STDERR_LOGGING=1
export WINEPREFIX=${WINEPREFIX:-$out/wineprefix}
# Wine's server and services live on after the test and inherit its output: they get a file, not our pipe.
wineserver -p60 >/dev/null 2>&1 </dev/null || true
cd "$out"
status=0
wine ./tst_win32.exe "${@:2}" >tst_win32.log 2>&1 </dev/null || status=$?
cat tst_win32.log
exit "$status"
