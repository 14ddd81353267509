#!/usr/bin/env bash
# The request tool's text on a Windows console, whatever the console's code page: Wine gives a
# program started on a terminal a console of that terminal's, which script(1) provides here. The
# names must reach the terminal as their characters; a tool that wrote their UTF-8 bytes to the
# console would have them shown in the console's code page instead (437, then 936 after chcp).
#     console_text_windows_test.sh TOOL.exe WINE-RUN [ITS OPTIONS...]
set -euo pipefail
tool=$1
shift
command -v script >/dev/null || { echo "script(1) is not installed: no terminal to give Wine"; exit 77; }
wine_run=$(printf '%q ' "$@")

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
printf 'A-1\n' | "$@" "$tool" create -o 请求.sac - >/dev/null
windows_tool="Z:${tool//\//\\}"

expected=$'请求.sac: ok, 1 records\n缺失.sac: refused: 缺失.sac was not found.'
status=0
for page in 437 936; do
    # The terminal's control sequences and the CR before each line end are Wine's, not the tool's.
    # check ends with status 1 for the missing file.
    shown=$(script -qc "$wine_run cmd /c 'chcp $page >nul & $windows_tool check 请求.sac 缺失.sac'" \
        /dev/null | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tr -d '\r')
    if [ "$shown" != "$expected" ]; then
        printf 'In code page %s the console showed:\n%s\n' "$page" "$shown"
        status=1
    fi
done
exit "$status"
