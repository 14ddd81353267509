#!/usr/bin/env bash
# Start-up under Wine: the time from starting a Windows program to its window shown on the X
# display, for Tarnwick and a yardstick, in alternating runs (Wine's own start-up dwarfs the
# difference between two Windows programs, so Tarnwick is compared with a Qt dialog under Wine,
# not with Linux):
#     xvfb-run -a bench/startup/wine-startup.sh TARNWICK.exe YARDSTICK.exe [RUNS]
# The yardstick is bench/startup/bare_dialog.cpp built as shaped-dialog for Windows (a list,
# six buttons and a line edit: Tarnwick's shape, nothing of Tarnwick's). Both run on the DLLs of
# the Qt that tools/windows/build-qt.sh built, in a Wine prefix of their own.
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 TARNWICK.exe YARDSTICK.exe [RUNS]" >&2; exit 2; }
tarnwick=$1 yardstick=$2 runs=${3:-10}
command -v xdotool >/dev/null || { echo "wine-startup: xdotool is missing" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "wine-startup: no X display; run it under xvfb-run -a" >&2; exit 1; }
here=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$(mktemp -d)
trap 'WINEPREFIX=$prefix/prefix wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT

# Waits until a window titled title is shown, looking every 10 ms (xdotool's own wait fails when a
# window it looks at goes away meanwhile, as Wine's do); false after a minute.
await_window() {
    local deadline=$((SECONDS + 60))
    until xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || { echo "wine-startup: no window '$1'" >&2; return 1; }
        sleep 0.01
    done
}

# Milliseconds from the start of program to its window titled title being visible.
time_to_window() {
    local title=$1; shift
    local start end pid
    start=$(date +%s%N)
    (exec env QT_QPA_PLATFORM=windows "$here/tools/windows/wine-run.sh" --prefix="$prefix" "$@" \
        >/dev/null 2>&1) &
    pid=$!
    await_window "$title"
    end=$(date +%s%N)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo $(((end - start) / 1000000))
}

# The prefix made and Wine's services started once, outside the figures.
time_to_window 'Bare dialog' "$yardstick" >/dev/null

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
t=() y=()
for ((i = 0; i < runs; i++)); do
    t+=("$(time_to_window 'Tarnwick - Feature Licence Request' "$tarnwick")")
    y+=("$(time_to_window 'Bare dialog' "$yardstick")")
done
tm=$(printf '%s\n' "${t[@]}" | median)
ym=$(printf '%s\n' "${y[@]}" | median)
echo "Tarnwick:      median $tm ms (${t[*]})"
echo "shaped dialog: median $ym ms (${y[*]})"
awk -v t="$tm" -v y="$ym" 'BEGIN {printf "ratio: %.2f\n", t / y}'
