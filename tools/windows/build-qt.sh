#!/usr/bin/env bash
# Builds Qt for Windows x64 (MinGW-w64) from Debian's own qt6-base source package, once, into a
# cache outside the checkout (git clean must not throw an hour of compiling away):
#     tools/windows/build-qt.sh [CACHE]     default /var/cache/tarnwick/windows/qt-6.4.2
# Only what Tarnwick uses: Core, Gui, Widgets, Test, the windows and offscreen platforms and the
# windowsvista style. A stamp holding a hash of this script (and the host Qt's version) marks a
# finished build: an unchanged script does nothing, a changed one builds anew. Concurrent runs
# wait on a lock. tools/windows/install-deps.sh installs what this needs.
set -euo pipefail

CACHE=${1:-/var/cache/tarnwick/windows/qt-6.4.2}
case "$CACHE" in /*) ;; *) CACHE="$PWD/$CACHE" ;; esac
CACHE=${CACHE%/}
[ -n "$CACHE" ] || { echo "build-qt: the cache cannot be /" >&2; exit 1; }
# The target's moc output must match the host's moc, which Tarnwick's build runs: the source is
# the one of the installed qt6-base-dev-tools, version for version.
HOST_QT_VERSION=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null) || {
    echo "build-qt: qt6-base-dev-tools is not installed; run tools/windows/install-deps.sh" >&2
    exit 1
}
case "$HOST_QT_VERSION" in 6.4.2+*) ;; *)
    echo "build-qt: the host's Qt is $HOST_QT_VERSION, this script builds 6.4.2" >&2; exit 1 ;;
esac
for tool in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix cmake ninja dpkg-source; do
    command -v "$tool" >/dev/null || {
        echo "build-qt: $tool is missing; run tools/windows/install-deps.sh" >&2; exit 1; }
done

STAMP="$CACHE/tarnwick-qt.stamp"
STAMP_TEXT="$(sha256sum <"${BASH_SOURCE[0]}" | cut -d' ' -f1) qt6-base $HOST_QT_VERSION"
mkdir -p "$(dirname "$CACHE")" 2>/dev/null || {
    echo "build-qt: cannot create $(dirname "$CACHE"): run as root, or give a CACHE folder" >&2
    exit 1
}

# One build at a time; a second run waits, then finds the stamp.
exec 9>"$CACHE.lock"
if ! flock -n 9; then
    echo "build-qt: another build of $CACHE is running; waiting for it"
    flock 9
fi
if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$STAMP_TEXT" ]; then
    echo "build-qt: Qt is built in $CACHE"
    exit 0
fi

# A rebuild empties CACHE: never a folder that is not one of our Qt builds.
if [ -d "$CACHE" ] && [ -n "$(ls -A "$CACHE")" ] && [ ! -f "$STAMP" ] \
        && [ ! -f "$CACHE/tarnwick-qt-build.txt" ] && [ ! -d "$CACHE/lib/cmake/Qt6" ]; then
    echo "build-qt: $CACHE holds something else than a Qt build; give an empty or new folder" >&2
    exit 1
fi
WORK="$CACHE.build"
LOG="$CACHE.log"
rm -rf "$WORK" "$CACHE"
mkdir -p "$WORK"
echo "build-qt: building Qt $HOST_QT_VERSION for Windows x64 into $CACHE (log: $LOG)"
: >"$LOG"
fail() {
    echo "build-qt: $1 failed; the end of $LOG:" >&2
    tail -n 40 "$LOG" >&2
    exit 1
}

# Debian's source, with Debian's patches applied (apt-get source needs a deb-src line). As root
# apt cannot drop to _apt in a folder it does not own; the warning it prints is harmless.
(cd "$WORK" && apt-get source -qq "qt6-base=$HOST_QT_VERSION") >>"$LOG" 2>&1 || fail "apt-get source"
SRC=$(find "$WORK" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
[ -n "$SRC" ] || fail "unpacking the source"

# The cross compilers, named with their -posix suffix: the unsuffixed names are alternatives that
# may point at the win32 threads variant, which has no std::thread.
cat >"$WORK/toolchain.cmake" <<'TOOLCHAIN'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR /usr/bin/x86_64-w64-mingw32-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/x86_64-w64-mingw32-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP /usr/bin/x86_64-w64-mingw32-strip CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN

# Debian's build flags must not leak in: the MinGW linker refuses -z relro and -z now, and the
# stack protector would need libssp-0.dll shipped.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS

options=(
    -prefix "$CACHE"
    -release -optimize-size -shared
    -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32-
    -qt-host-path /usr
    -nomake examples -nomake tests
    # The host's pkg-config would hand Linux libraries to the Windows build.
    -no-pkg-config
    # Qt's own copies: none of MinGW's (its zlib would be one more DLL to ship).
    -qt-zlib -qt-pcre -qt-libpng -qt-freetype -qt-doubleconversion
    # FreeType stays: the offscreen platform the tests run on draws text with it. Harfbuzz only
    # shapes complex scripts, which the English and Chinese texts do not need.
    -no-harfbuzz -no-icu -no-zstd -no-libjpeg -no-gif -no-feature-ico
    # Modules Tarnwick does not link (Qt Network serves only the Linux benchmarks).
    -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-xml
    -no-feature-concurrent -no-feature-dbus -no-opengl -no-feature-vulkan
    # Debian's source has no wintab, and its cross patch would build androiddeployqt for Windows.
    -no-feature-tabletevent -no-feature-androiddeployqt -no-feature-windeployqt
    # The Direct2D platform plugin recompiles the whole windows plugin; in 6.4 leaving it out
    # needs DirectWrite 3 out as well, or the windows plugin does not link.
    -no-feature-direct2d -no-feature-direct2d1_1 -no-feature-directwrite3
    # Gui and Core parts no window or test of Tarnwick uses.
    -no-feature-sessionmanager -no-feature-systemtrayicon -no-feature-movie -no-feature-pdf
    -no-feature-picture -no-feature-textodfwriter -no-feature-textmarkdownreader
    -no-feature-textmarkdownwriter -no-feature-undocommand -no-feature-undostack
    -no-feature-undogroup -no-feature-imageformat_ppm -no-feature-imageformat_xbm
    -no-feature-sharedmemory -no-feature-systemsemaphore -no-feature-timezone
    -no-feature-gestures -no-feature-itemmodeltester
    # Widgets Tarnwick does not use. Kept: dialogs, labels, line edits, buttons, check and radio
    # boxes, group boxes, menus, table views, scroll areas, the message box (its details need
    # textedit), the file dialog with what it needs (combobox, treeview, splitter, toolbutton),
    # the tool bar (with the main window it needs) and the menu bar, whose headers Widgets'
    # precompiled header includes whatever is configured, and what the windowsvista style draws
    # (spin box, input dialog, tab bar and widget, dock widget, progress bar, rubber band, command
    # link button).
    -no-feature-style-stylesheet -no-feature-graphicsview -no-feature-graphicseffect
    -no-feature-mdiarea -no-feature-calendarwidget -no-feature-datetimeedit
    -no-feature-statusbar -no-feature-wizard -no-feature-undoview
    -no-feature-columnview
    -no-feature-fontdialog -no-feature-colordialog
    -no-feature-errormessage -no-feature-progressdialog -no-feature-lcdnumber -no-feature-dial
    -no-feature-splashscreen -no-feature-keysequenceedit
    -no-feature-syntaxhighlighter -no-feature-textbrowser
    -no-feature-toolbox -no-feature-datawidgetmapper -no-feature-treewidget
    -no-feature-listwidget -no-feature-fontcombobox -no-feature-scroller -no-feature-effects
    -no-feature-sizegrip -no-feature-whatsthis -no-feature-statustip
    -no-feature-formlayout
    -no-feature-identityproxymodel -no-feature-transposeproxymodel
    -no-feature-concatenatetablesproxymodel
    # The MIME database built into QtCore: on Windows only MIME-type filters would read it.
    -no-feature-mimetype-database
)

# Two parts Windows never uses, left out of Debian's source tree: the framebuffer and device
# discovery helpers of the Linux platforms (on Windows one of them is a library with no object
# file, which the install then looks for in vain), and the minimal platform (the tests use
# offscreen). A line that is not there any more fails the build rather than being missed.
drop_line() {
    grep -qxF "$2" "$SRC/$1" || fail "leaving out '$2' of $1"
    grep -vxF "$2" "$SRC/$1" >"$SRC/$1.new"
    mv "$SRC/$1.new" "$SRC/$1"
}
drop_line src/CMakeLists.txt '    add_subdirectory(platformsupport)'
drop_line src/plugins/platforms/CMakeLists.txt '    add_subdirectory(minimal)'

cd "$WORK"
mkdir build
cd build
# Qt's CMake finds the host tools' package files in Debian's multiarch folder, not under /usr/lib.
"$SRC/configure" "${options[@]}" -- -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$WORK/toolchain.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    >>"$LOG" 2>&1 || fail "configure"
steps=$(ninja -n | grep -c '^\[')
echo "build-qt: configured; $steps build steps"

# Nicely: the machine stays usable for whoever shares it. Time and CPU time are kept with Qt.
TIMEFORMAT='%R %U %S'
times=$( { time nice -n 19 ninja >>"$LOG" 2>&1; } 2>&1 ) || fail "the build"
read -r wall user sys <<<"$times"
cmake --install . --strip >>"$LOG" 2>&1 || fail "the install"

cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%d", u + s }')
size=$(du -sm "$CACHE" | cut -f1)
{
    echo "qt6-base $HOST_QT_VERSION for Windows x64 (MinGW-w64), built $(date -u +%Y-%m-%dT%H:%MZ)"
    echo "build steps: $steps"
    echo "CPU seconds: $cpu (user $user, system $sys)"
    echo "wall seconds: ${wall%.*} on $(nproc) cores, at nice 19"
    echo "installed: $size MB"
} | tee "$CACHE/tarnwick-qt-build.txt"
cp "$WORK/toolchain.cmake" "$CACHE/tarnwick-qt-toolchain.cmake"
rm -rf "$WORK"
echo "$STAMP_TEXT" >"$STAMP"
echo "build-qt: Qt is built in $CACHE"
