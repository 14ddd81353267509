#!/usr/bin/env bash
# The Windows installer under Wine, used as a person and an IT department use it:
#     tests/windows/installer-test.sh BUILD_DIR
# Makes the installer (the target tarnwick_windows_dist), then, in a new Wine prefix of its own,
# under Xvfb, on Qt's windows platform and with no Qt or MinGW folder on the PATH (the installed
# copy runs on the DLLs it brings), goes through one round a row of the table below: a silent
# install; the files of the install tree, the Start-menu entry, the uninstall entry and .sac's
# association, in the hive of the mode and none in the other; then, where the row says how, a
# request opened through the association shows in the window and a second one goes to that same
# window and process; and a silent uninstall that leaves the user's requests, in the program's
# folder and elsewhere, another program's claim on .sac, and nothing of ours. The first round
# installs over an older version, whose file this one no longer has, and again over itself, and
# finds one entry in the list of programs.
# Exit status 77, with the reason on stderr: Wine, Xvfb, xdotool or makensis is missing.
set -euo pipefail

fail() { echo "installer-test: FAIL: $*" >&2; exit 1; }
skip() { echo "installer-test: skipped: $*" >&2; exit 77; }

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine_run="$source_dir/tools/windows/wine-run.sh"

[ -x /usr/lib/wine/wine64 ] || command -v wine >/dev/null || skip "Wine is not installed"
command -v xvfb-run >/dev/null || skip "Xvfb (xvfb-run) is not installed"
command -v xdotool >/dev/null || skip "xdotool is not installed"
command -v makensis >/dev/null || skip "makensis (Debian's nsis) is not installed"

# The windows of the programs need a display: the rest of the test runs on one of its own.
if [ -z "${TARNWICK_INSTALLER_TEST_XVFB:-}" ]; then
    TARNWICK_INSTALLER_TEST_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

cmake --build "$build" --target tarnwick_windows_dist >"$build/installer-test-dist.log" 2>&1 \
    || { cat "$build/installer-test-dist.log" >&2; fail "making the installer failed"; }
setup=$(find "$build/dist" -maxdepth 1 -name 'Tarnwick-*-win64-setup.exe')
tree=$(find "$build/dist/stage" -mindepth 1 -maxdepth 1 -type d -name 'Tarnwick-*-win64')
if [ ! -f "$setup" ] || [ ! -d "$tree" ]; then
    fail "no installer or install tree in $build/dist"
fi
version=${setup##*/Tarnwick-}
version=${version%-win64-setup.exe}

root=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-installer-test.XXXXXX")
cleanup() {
    "$wine_run" --prefix="$root" --host wineserver -k >/dev/null 2>&1 || true
    rm -rf "$root"
}
trap cleanup EXIT

# A Windows program of the prefix, without Qt's DLLs on its PATH.
win() { "$wine_run" --prefix="$root" --shipped "$@"; }
# Wine's output ends its lines with CR LF.
win_text() { win "$@" | tr -d '\r'; }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
unix_path() { win_text winepath -u "$1"; }

key_exists() { win reg query "$1" >/dev/null 2>&1; }
# The data of the value NAME ("" for the default value) of KEY; status 1 when there is none.
reg_value() {
    local out
    if [ -z "$2" ]; then
        out=$(win_text reg query "$1" /ve 2>/dev/null) || return 1
    else
        out=$(win_text reg query "$1" /v "$2" 2>/dev/null) || return 1
    fi
    # "    NAME    TYPE    DATA"; a default value that is not set has no such line.
    printf '%s\n' "$out" | awk -F '    ' 'NF >= 4 && $3 ~ /^REG_/ { print $4; found = 1 }
        END { exit !found }'
}
expect_value() {
    local data
    data=$(reg_value "$1" "$2") || fail "$1 has no value '${2:-(Default)}'"
    [ "$data" = "$3" ] || fail "$1 '${2:-(Default)}' is '$data', not '$3'"
}

# Every Wine process of the prefix has ended: an uninstaller goes on from a copy of itself, and a
# closed window's program ends.
settle() {
    timeout 120 "$wine_run" --prefix="$root" --host wineserver -w \
        || fail "Wine's processes did not end within 2 minutes"
}

uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarnwick'
classes='Software\Classes'

# An older version's installer, which also installs older-only.txt: the same script and files,
# compressed for speed.
older_setup="$root/Tarnwick-0.9.0-win64-setup.exe"
echo "a file of the older version" >"$root/older-only.txt"
# shellcheck disable=SC2016 # $INSTDIR is NSIS's
{
    cat "$build/dist/install-files.nsh"
    printf 'SetOutPath "$INSTDIR"\nFile "%s"\n' "$root/older-only.txt"
} >"$root/older-install.nsh"
# shellcheck disable=SC2016
{
    printf 'Delete "$INSTDIR\\older-only.txt"\n'
    cat "$build/dist/remove-files.nsh"
} >"$root/older-remove.nsh"
makensis -V1 '-XSetCompressor /FINAL zlib' -DVERSION=0.9.0 -DOUTFILE="$older_setup" \
    -DICON="$build/windows/tarnwick.ico" -DLICENSE="$tree/LICENSE" \
    -DINSTALL_FILES="$root/older-install.nsh" -DREMOVE_FILES="$root/older-remove.nsh" -DSIZE_KB=1 \
    "$source_dir/cmake/windows/tarnwick-setup.nsi" >"$root/older-makensis.log" 2>&1 \
    || { cat "$root/older-makensis.log" >&2; fail "making the older version's installer failed"; }

# The serial numbers of the user's two requests, kept in a folder of theirs.
mkdir -p "$root/requests"
printf 'TW100001\nTW100002\n' >"$root/requests/first.txt"
printf 'TW200001\nTW200002\nTW200003\n' >"$root/requests/second.txt"

# Makes the two requests with the installed request tool; first.sac.copy keeps what first.sac
# holds, to be compared after the uninstall.
make_requests() {
    local tool=$1 name
    for name in first second; do
        rm -f "$root/requests/$name.sac"
        win "$tool" create -o "$(windows_path "$root/requests/$name.sac")" \
            "$(windows_path "$root/requests/$name.txt")" >/dev/null \
            || fail "the installed tarnwick-request.exe could not make $name.sac"
    done
    cp "$root/requests/first.sac" "$root/requests/first.sac.copy"
}

# The running Tarnwick.exe processes of this prefix.
tarnwick_processes() {
    local pid count=0
    for pid in $(pgrep -f 'Tarnwick\.exe' || true); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$root/prefix" \
            && count=$((count + 1))
    done
    echo "$count"
}

# Waits up to 60 s for the line of log saying that request (a Linux path) was opened with
# records records; prints the number of the Wine process that wrote it. Wine doubles the
# backslashes of the message, which names the file as the program got it.
wait_for_opened() {
    local log=$1 request=$2 records=$3 line
    local expected="tarnwick.open: opened Z:$request: the window shows $records records"
    for _ in $(seq 120); do
        line=$(grep -F OutputDebugStringA "$log" | sed 's|\\\\|/|g' | grep -F -- "$expected" \
            | head -n 1 || true)
        if [ -n "$line" ]; then
            echo "${line%%:*}"
            return 0
        fi
        sleep 0.5
    done
    cat "$log" >&2
    fail "Tarnwick did not show $request with $records records"
}

# Opens request as the user does: by launcher "shell", Wine's shell through .sac's association,
# or "command", the command registered for our type run as the shell runs it (Wine's shell reads
# no per-user classes). Qt's messages go to the debugger's channel, which Wine prints for every
# process, however started.
open_request() {
    local launcher=$1 command=$2 request=$3 log=$4
    # shellcheck disable=SC2054 # WINEDEBUG's commas are its own
    local -a environment=(QT_QPA_PLATFORM=windows QT_FORCE_STDERR_LOGGING=0
        QT_LOGGING_RULES=tarnwick.open.info=true WINEDEBUG=-all,warn+seh)
    case "$launcher" in
        shell) env "${environment[@]}" "$wine_run" --prefix="$root" --shipped \
            start /unix "$request" >>"$log" 2>&1 || fail "wine start $request failed" ;;
        command) env "${environment[@]}" "$wine_run" --prefix="$root" --shipped \
            "$command" "$(windows_path "$request")" >>"$log" 2>&1 & ;;
    esac
}

# The two requests, the second while the first is shown, reach one window of one process.
open_requests() {
    local launcher=$1 hive=$2 log="$root/tarnwick-$1.log" command shown handed windows
    command=$(reg_value "$hive\\$classes\\Tarnwick.Request\\shell\\open\\command" "") \
        || fail "no open command for Tarnwick.Request in $hive"
    [[ $command =~ ^\"([^\"]+\\Tarnwick\.exe)\"\ \"%1\"$ ]] \
        || fail "the open command is '$command', not '\"...\\Tarnwick.exe\" \"%1\"'"
    command=${BASH_REMATCH[1]}
    : >"$log"
    open_request "$launcher" "$command" "$root/requests/first.sac" "$log"
    shown=$(wait_for_opened "$log" "$root/requests/first.sac" 2)
    open_request "$launcher" "$command" "$root/requests/second.sac" "$log"
    handed=$(wait_for_opened "$log" "$root/requests/second.sac" 3)
    [ "$shown" = "$handed" ] \
        || fail "the second request went to process $handed, not to the running $shown"
    windows=$(xdotool search --onlyvisible --name '^Tarnwick - ' 2>/dev/null | wc -l)
    [ "$windows" -eq 1 ] || fail "$windows Tarnwick windows are shown, not 1"
    # The copy that handed the request over ends once the running one has it.
    for _ in $(seq 20); do
        [ "$(tarnwick_processes)" -eq 1 ] && break
        sleep 0.5
    done
    [ "$(tarnwick_processes)" -eq 1 ] || fail "$(tarnwick_processes) Tarnwick processes run, not 1"
    win taskkill /im Tarnwick.exe >/dev/null
    settle
}

# The installed folder holds the install tree, the uninstaller and what the user saved there.
check_files() {
    local folder=$1 expected actual
    expected=$( (cd "$tree" && find . -type f; echo ./Uninstall.exe) | sort)
    actual=$(cd "$folder" && find . -type f ! -name 'mine.sac' | sort)
    [ "$expected" = "$actual" ] || fail "the installed files differ from the install tree:
$(diff <(echo "$expected") <(echo "$actual") || true)"
}

# Nothing of ours is left in either hive or Start menu; the folder holds only the user's request.
# claim: the key where another program claims .sac, the one .sac key that may be left.
check_removed() {
    local folder=$1 claim=$2 hive left
    for hive in HKCU HKLM; do
        [ "$claim" = "$hive\\$classes\\.sac" ] || ! key_exists "$hive\\$classes\\.sac" \
            || fail "$hive\\$classes\\.sac is left"
        ! key_exists "$hive\\$classes\\Tarnwick.Request" || fail "$hive\\$classes\\Tarnwick.Request is left"
        ! reg_value "$hive\\$classes\\.sac\\OpenWithProgids" Tarnwick.Request >/dev/null \
            || fail ".sac's OpenWithProgids in $hive still names Tarnwick.Request"
        [ "$(reg_value "$hive\\$classes\\.sac" "" || true)" != Tarnwick.Request ] \
            || fail ".sac in $hive still opens with Tarnwick.Request"
        ! key_exists "$hive\\$uninstall_key" || fail "$hive\\$uninstall_key is left"
    done
    for link in "$user_start" "$common_start"; do
        [ ! -e "$link" ] || fail "$link is left"
    done
    left=$(cd "$folder" && find . -mindepth 1 | sort)
    [ "$left" = "./mine.sac" ] || fail "the program's folder holds, after the uninstall:
$left"
    cmp -s "$root/requests/first.sac" "$root/requests/first.sac.copy" \
        || fail "the user's request elsewhere changed"
    rm "$folder/mine.sac"
    rmdir "$folder"
}

# Where Windows puts things of this prefix's user, and of all users.
user_start=$(unix_path "$(win_text cmd /c 'echo %APPDATA%')")'/Microsoft/Windows/Start Menu/Programs/Tarnwick.lnk'
common_start=$(unix_path "$(win_text cmd /c 'echo %ProgramData%')")'/Microsoft/Windows/Start Menu/Programs/Tarnwick.lnk'
local_programs=$(win_text cmd /c 'echo %LOCALAPPDATA%')'\Programs\Tarnwick'
program_files=$(win_text cmd /c 'echo %ProgramW6432%')'\Tarnwick'

# round | setup's options | hive | folder | Start-menu entry | where another program claims .sac | opened through
# Wine runs every program elevated: without /CurrentUser the installer is for all users.
rounds=(
    "user|/CurrentUser|HKCU|$local_programs|$user_start|-|command"
    "machine||HKLM|$program_files|$common_start|-|shell"
    "user-claimed|/CurrentUser|HKCU|$local_programs|$user_start|HKCU\\$classes\\.sac|-"
    "machine-claimed||HKLM|$program_files|$common_start|HKLM\\$classes\\.sac|-"
    "user-chose|/CurrentUser|HKCU|$local_programs|$user_start|HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.sac\\UserChoice|-"
)
other=Seismic.Trace
first_round=true
for row in "${rounds[@]}"; do
    IFS='|' read -r round options hive folder_win link claim launcher <<<"$row"
    echo "installer-test: round $round"
    if [ "$claim" != - ]; then
        if [[ $claim == *UserChoice ]]; then
            win reg add "$claim" /v ProgId /d "$other" /f >/dev/null
        else
            win reg add "$claim" /ve /d "$other" /f >/dev/null
        fi
    fi

    if $first_round; then
        # shellcheck disable=SC2086 # options is empty or one word
        win "$older_setup" /S $options || fail "the older version's silent install failed"
        [ -f "$(unix_path "$folder_win")/older-only.txt" ] || fail "the older version did not install"
    fi
    # shellcheck disable=SC2086
    win "$setup" /S $options || fail "the silent install ($options) failed"
    folder=$(unix_path "$folder_win")
    expect_value "$hive\\$uninstall_key" InstallLocation "$folder_win"
    expect_value "$hive\\$uninstall_key" DisplayVersion "$version"
    check_files "$folder"
    [ -f "$link" ] || fail "no Start-menu entry $link"
    # The target in the link's ANSI part; the icon in its UTF-16 part, each string after its
    # length.
    strings -a "$link" | grep -qxF "$folder_win\\Tarnwick.exe" \
        || fail "$link does not start $folder_win\\Tarnwick.exe"
    strings -a -el "$link" | cut -c2- | grep -qxF "$folder_win\\Tarnwick.exe" \
        || fail "$link does not have the icon of $folder_win\\Tarnwick.exe"
    other_hive=HKLM
    [ "$hive" = HKLM ] && other_hive=HKCU
    ! key_exists "$other_hive\\$classes\\Tarnwick.Request" \
        || fail "a $hive install wrote $other_hive\\$classes\\Tarnwick.Request"
    ! key_exists "$other_hive\\$uninstall_key" || fail "a $hive install wrote $other_hive\\$uninstall_key"
    expect_value "$hive\\$classes\\Tarnwick.Request\\DefaultIcon" "" "$folder_win\\Tarnwick.exe,0"
    expect_value "$hive\\$classes\\.sac\\OpenWithProgids" Tarnwick.Request ""
    if [ "$claim" = - ]; then
        expect_value "$hive\\$classes\\.sac" "" Tarnwick.Request
    else
        [ "$(reg_value "$hive\\$classes\\.sac" "" || true)" != Tarnwick.Request ] \
            || fail ".sac was taken from $other, which claims it in $claim"
    fi

    if $first_round; then
        make_requests "$folder_win\\tarnwick-request.exe"
    fi
    cp "$root/requests/first.sac" "$folder/mine.sac"
    if [ "$launcher" != - ]; then
        open_requests "$launcher" "$hive"
    fi
    if $first_round; then
        # shellcheck disable=SC2086
        win "$setup" /S $options || fail "installing over the installed copy failed"
        settle
        entries=$(win_text reg query "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s \
            | grep -c '^    DisplayName    REG_SZ    Tarnwick$' || true)
        [ "$entries" -eq 1 ] || fail "$entries entries for Tarnwick in the list of programs, not 1"
        check_files "$folder"
        [ -f "$folder/mine.sac" ] || fail "installing over the installed copy removed the user's request"
        first_round=false
    fi

    quiet=$(reg_value "$hive\\$uninstall_key" QuietUninstallString) || fail "no QuietUninstallString"
    [[ $quiet =~ ^\"([^\"]+)\"\ (.*)$ ]] || fail "QuietUninstallString '$quiet' is not \"PROGRAM\" OPTIONS"
    # shellcheck disable=SC2086 # the options as the registry gives them
    win "${BASH_REMATCH[1]}" ${BASH_REMATCH[2]} || fail "the silent uninstall failed"
    settle
    check_removed "$folder" "$claim"

    if [ "$claim" != - ]; then
        if [[ $claim == *UserChoice ]]; then
            expect_value "$claim" ProgId "$other"
        else
            expect_value "$claim" "" "$other"
        fi
        win reg delete "${claim%\\UserChoice}" /f >/dev/null
    fi
done
echo "installer-test: every round passed"
