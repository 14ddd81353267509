#!/bin/bash
# Whole-command timings of tarnwick-request, from the start of the process to its end:
#   - check over 10 000 request files in the page cache against cat over the same files (a check
#     needs only each file's size and 16-byte header, so it should take no longer than cat, which
#     reads every byte);
#   - create of a request file from a list of 1000 lines, the atomic write with its flushes
#     included.
# Each figure is the median wall time of RUNS runs; check and cat run in turn, so that a drift of
# the machine's speed hits both alike.
# Usage: bench/request-tool.sh [TOOL] [RUNS]    (TOOL: build/bench/bin/tarnwick-request)
set -eu
tool=$(realpath "${1:-build/bench/bin/tarnwick-request}")
runs=${2:-11}

# Appends the wall time of one run of the command, in microseconds, to the file. The clock is
# bash's own, so that no other process is timed along.
time_run() {
    local file=$1
    shift
    local start=${EPOCHREALTIME/./}
    "$@" >/dev/null 2>&1 || true
    local end=${EPOCHREALTIME/./}
    echo $((end - start)) >>"$file"
}

# The median of the numbers in the file, in ms.
median_ms() {
    sort -n "$1" | awk '{ t[NR] = $1 }
        END { printf "%.1f", ((NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2) / 1000 }'
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 10 000 copies of one request of 1000 records, cut from one stream (100 x 100 copies), so that
# making them takes a few hundred processes instead of 10 000.
seq -f 'SN-%06g' 1000 >"$work/list.txt"
"$tool" create -o "$work/base.sac" "$work/list.txt" >/dev/null
for i in $(seq 100); do cat "$work/base.sac"; done >"$work/hundred"
mkdir "$work/files"
for i in $(seq 100); do cat "$work/hundred"; done | (cd "$work/files" && split -b 32016 -a 5 -d - req-)
rm "$work/hundred"
(
    cd "$work/files"
    set -- req-*
    if "$tool" check "$@" | grep -v ': ok, 1000 records$'; then
        echo "a file was refused" >&2
        exit 1
    fi
    cat "$@" >/dev/null
    i=0
    while [ "$i" -lt "$runs" ]; do
        time_run "$work/check" "$tool" check "$@"
        time_run "$work/cat" cat "$@"
        i=$((i + 1))
    done
    echo "check of $# files: $(median_ms "$work/check") ms; cat of the same: $(median_ms "$work/cat") ms"
)

{
    echo 'serial,quorin_plus,dmra_arc4,roaming'
    seq -f 'SN-%06g,yes,no,0x82' 1000
} >"$work/list.csv"
i=0
while [ "$i" -lt "$runs" ]; do
    time_run "$work/create" "$tool" create --force -o "$work/out.sac" "$work/list.csv"
    i=$((i + 1))
done
"$tool" check "$work/out.sac" >/dev/null
echo "create from a list of 1000 lines: $(median_ms "$work/create") ms"
