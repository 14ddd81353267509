#!/usr/bin/env bash
# Runs a Windows program under Wine, as CTest's crosscompiling emulator or by hand:
#     tools/windows/wine-run.sh [--prefix=DIR] [--qt=DIR] [--shipped] PROGRAM.exe [ARGUMENTS...]
#     tools/windows/wine-run.sh [--prefix=DIR] --host COMMAND [ARGUMENTS...]
# DIR of --prefix (or TARNWICK_WINE_ROOT) holds the Wine prefix and the HOME Wine sees, never the
# user's own; --qt (or TARNWICK_WINDOWS_QT_DIR) is the Qt that tools/windows/build-qt.sh built,
# whose DLLs and the MinGW runtime's are put on the program's PATH. --shipped leaves them off: an
# installed or unpacked copy must run on the DLLs it brings. --host runs a Linux COMMAND (such as
# wineserver -w) in the same prefix. Qt runs on the offscreen platform unless QT_QPA_PLATFORM says
# otherwise. The program's exit status is this script's.
set -euo pipefail

qt=${TARNWICK_WINDOWS_QT_DIR:-/var/cache/tarnwick/windows/qt-6.4.2}
root=${TARNWICK_WINE_ROOT:-}
shipped=false
host=false
while [ $# -gt 0 ]; do
    case "$1" in
        --prefix=*) root=${1#--prefix=} ;;
        --qt=*) qt=${1#--qt=} ;;
        --shipped) shipped=true ;;
        --host) host=true ;;
        --) shift; break ;;
        *) break ;;
    esac
    shift
done
if [ $# -eq 0 ]; then
    echo "usage: $0 [--prefix=DIR] [--qt=DIR] [--shipped] PROGRAM.exe [ARGUMENTS...]" >&2
    echo "       $0 [--prefix=DIR] --host COMMAND [ARGUMENTS...]" >&2
    exit 2
fi
# The default prefix lives beside the Qt cache: outside every checkout, shared by the builds.
root=${root:-$(dirname "$qt")/wine}

# Debian's /usr/bin/wine wrapper prints "it looks like wine32 is missing" on every call (this
# Wine has no 32-bit side); its 64-bit loader, called directly, does not.
loader=/usr/lib/wine/wine64
if [ -x "$loader" ]; then
    export WINELOADER=$loader
else
    loader=$(command -v wine) || { echo "wine-run: Wine is not installed" >&2; exit 127; }
fi

mkdir -p "$root/home"
export WINEPREFIX="$root/prefix"
# Wine writes menu entries and file associations into $HOME and XDG folders: keep them in ours.
export HOME="$root/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export WINEDLLOVERRIDES="winemenubuilder.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
# Wine's own fixme and trace lines would drown the tests' output; WINEDEBUG=err+all brings errors.
export WINEDEBUG=${WINEDEBUG:--all}

# The first run creates the prefix; tests started in parallel wait for it instead of racing.
# Mono and Gecko are declined: with no display, Wine would wait on a dialog asking for them.
if [ ! -f "$root/prefix-ready" ]; then
    (
        flock 9
        if [ ! -f "$root/prefix-ready" ]; then
            WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mscoree=d;mshtml=d" "$loader" wineboot --init \
                >"$root/wineboot.log" 2>&1 || { cat "$root/wineboot.log" >&2; exit 1; }
            wineserver -w
            # Offscreen Qt on Windows reads fonts from one flat folder (QT_QPA_FONTDIR), not from
            # Wine's stand-ins: Debian's fonts, the ones the Linux tests measure text with.
            mkdir -p "$root/fonts"
            find /usr/share/fonts -type f \( -name '*.ttf' -o -name '*.ttc' -o -name '*.otf' \) \
                -exec ln -sf -t "$root/fonts" {} +
            touch "$root/prefix-ready"
        fi
    ) 9>"$root/prefix.lock"
fi

# A Unix path as a Windows one on the Z: drive, which a new prefix maps to /.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Wine hands no QT_* variable of the Unix environment to a Windows program (the host's Qt
# settings would mislead it), but it does hand WINEQT_X over as QT_X: the test's own settings go
# over that way, without those that name the host's plugins and paths.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Without a console Qt sends its messages to the Windows debug log, where no test sees them.
export QT_FORCE_STDERR_LOGGING=${QT_FORCE_STDERR_LOGGING:-1}
export QT_QPA_FONTDIR=${QT_QPA_FONTDIR:-$(windows_path "$root/fonts")}
while IFS= read -r name; do
    export "WINE$name=${!name}"
done < <(compgen -e | grep '^QT_' \
    | grep -vxE 'QT_PLUGIN_PATH|QT_QPA_PLATFORM_PLUGIN_PATH|QT_QPA_PLATFORMTHEME|QT_IM_MODULES?' || true)

# Qt's DLLs and the MinGW runtime (libstdc++, libgcc, winpthread) on the program's PATH.
if ! $shipped; then
    dll_dirs=("$qt/bin")
    for dir in /usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib; do
        [ -d "$dir" ] && dll_dirs+=("$dir")
    done
    winepath=""
    for dir in "${dll_dirs[@]}"; do
        winepath+="${winepath:+;}$(windows_path "$dir")"
    done
    export WINEPATH="$winepath${WINEPATH:+;$WINEPATH}"
fi

if $host; then
    exec "$@"
fi

if [ "$loader" = /usr/lib/wine/wine64 ]; then
    exec "$loader" "$@"
fi
# Another Wine's wrapper: its wine32 notice is taken out of the program's stderr.
status=0
"$loader" "$@" 2> >(grep -vE 'wine32 is missing|multiarch needs to be enabled|dpkg --add-architecture i386|apt-get install wine32' >&2) || status=$?
wait $! 2>/dev/null || true
exit "$status"
