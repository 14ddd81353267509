# The USB cases' helpers, read by run-case.sh on the host and by the case's guest-main.sh in the
# guest. Both sides share the case's folder, $RUN: the guest sees it over 9p as /tmp/case.
#
# A case is a file in cases/ that defines, at will:
#   setup        on the host before the guest starts: the radios and disks, and those attached
#                from the start (radio, disk, attach);
#   host_part    on the host while the guest runs: plugging and unplugging (plug, unplug), in step
#                with the guest (await_guest, tell_guest);
#   guest_part   in the guest, as root: the programs run and what they must give (run, expect_*).

# --- Both sides ---------------------------------------------------------------------------------

fail() {
    echo "FAIL: $*" >>"$RUN/failures"
    echo "FAIL: $*" >&2
}

# Polls until the command succeeds, every 0.1 s for at most SECONDS; false when it never did.
# Timed by the clock: in the guest each try may take a while.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

expect_match() {  # expect_match FILE REGEX: a line of FILE matches the extended REGEX
    grep -qE -- "$2" "$RUN/$1" || fail "$1 has no line matching /$2/; it holds: $(cat "$RUN/$1")"
}

expect_no_match() {  # expect_no_match FILE REGEX
    ! grep -qE -- "$2" "$RUN/$1" || fail "$1 has a line matching /$2/: $(grep -E -- "$2" "$RUN/$1")"
}

expect_count() {  # expect_count FILE REGEX N: exactly N lines of FILE match
    local count
    count=$(grep -cE -- "$2" "$RUN/$1")
    [ "$count" -eq "$3" ] || fail "$1 has $count lines matching /$2/, not $3; it holds: $(cat "$RUN/$1")"
}

expect_status() {  # expect_status NAME N: the command run as NAME exited with N
    local status
    status=$(cat "$RUN/$1.status")
    [ "$status" = "$2" ] || fail "$1 exited with $status, not $2; stderr: $(cat "$RUN/$1.err")"
}

# --- The host -------------------------------------------------------------------------------------

qemu_devices=()

# radio NAME [radio-emulator options]: an emulated radio serving the image NAME.img, which becomes
# the USB disk NAME once attached or plugged in.
radio() {
    local name=$1
    shift
    "$EMULATOR" --image "$RUN/$name.img" --create "$@" >"$RUN/$name.emulator" 2>&1 &
    emulators+=($!)
    wait_for 10 grep -q '^ready' "$RUN/$name.emulator" || fail "the emulator of $name is not ready"
}

# disk NAME: a USB stick without the radio descriptor (32 KiB of zeros).
disk() {
    truncate -s 32K "$RUN/$1.img"
}

# The QEMU devices of disk NAME: removable=on|off (on by default), sectors=BYTES (512 by default).
disk_devices() {
    local name=$1 removable=on sectors=512 option
    shift
    for option in "$@"; do
        case $option in
        removable=*) removable=${option#*=} ;;
        sectors=*) sectors=${option#*=} ;;
        esac
    done
    if [ "$sectors" = 512 ]; then
        echo "usb-storage,bus=xhci.0,drive=$name,id=$name-usb,removable=$removable"
    else
        # The mass-storage transport with a SCSI disk of its own, whose sector size can be set.
        echo "usb-bot,bus=xhci.0,id=$name-usb"
        echo "scsi-hd,bus=$name-usb.0,drive=$name,removable=$removable,logical_block_size=$sectors,physical_block_size=$sectors"
    fi
}

drive_of() {
    echo "if=none,id=$1,file=$RUN/$1.img,format=raw"
}

# attach NAME [removable=on|off] [sectors=BYTES]: disk NAME is plugged in when the guest starts.
attach() {
    qemu_devices+=(-drive "$(drive_of "$1")")
    local device
    while read -r device; do qemu_devices+=(-device "$device"); done < <(disk_devices "$@")
}

monitor() {
    echo "$*" >&"$monitor_fd"
}

# plug NAME [removable=on|off]: plugs disk NAME in while the guest runs.
plug() {
    monitor "drive_add 0 $(drive_of "$1")"
    local device
    while read -r device; do monitor "device_add $device"; done < <(disk_devices "$@")
}

# plug_until NAME FILE REGEX: plugs disk NAME in and waits until one more line of FILE (the
# guest's) matches REGEX; notes how long that took in the case's timings.
plug_until() {
    local name=$1 file=$2 pattern=$3 before start
    before=$(grep -cE -- "$pattern" "$RUN/$file")
    start=$(date +%s.%N)
    plug "$name"
    if wait_for 120 more_lines "$file" "$pattern" "$before"; then
        awk -v name="$name" -v start="$start" -v end="$(date +%s.%N)" \
            'BEGIN { printf "%s: from plugged in to read: %.1f s\n", name, end - start }' >>"$RUN/timings"
    else
        fail "$name was plugged in, but $file never said /$pattern/ once more"
    fi
}

more_lines() {
    [ "$(grep -cE -- "$2" "$RUN/$1")" -gt "$3" ]
}

unplug() {
    monitor "device_del $1-usb"
}

# await_guest MARK [SECONDS]: waits until the guest has said MARK.
await_guest() {
    wait_for "${2:-120}" test -e "$RUN/guest-$1" || fail "the guest never said $1"
}

tell_guest() {
    touch "$RUN/host-$1"
}

# --- The guest ------------------------------------------------------------------------------------

say() {  # tells the host MARK
    touch "$RUN/guest-$1"
}

# await_host MARK [SECONDS]
await_host() {
    wait_for "${2:-120}" test -e "$RUN/host-$1" || fail "the host never said $1"
}

# run NAME COMMAND...: runs COMMAND for two minutes at most, into NAME.out, NAME.err and
# NAME.status, and shows them in the case's log.
run() {
    local name=$1
    shift
    timeout 120 "$@" >"$RUN/$name.out" 2>"$RUN/$name.err"
    echo $? >"$RUN/$name.status"
    show "$name"
}

show() {
    echo "== $1: exit $(cat "$RUN/$1.status" 2>/dev/null)"
    sed 's/^/   out: /' "$RUN/$1.out"
    sed 's/^/   err: /' "$RUN/$1.err"
}

# as_user GROUPS: the command that runs what follows it as nobody, with the supplementary groups
# named (comma-separated; "" for none): run NAME $(as_user plugdev) PROGRAM...
as_user() {
    local gids="" group
    for group in ${1//,/ }; do gids+="${gids:+,}$(getent group "$group" | cut -d: -f3)"; done
    local groups=--clear-groups
    [ -z "$gids" ] || groups=--groups=$gids
    echo "setpriv --reuid=65534 --regid=65534 $groups --"
}

# uevent_socket PID [GROUPS]: the process holds a netlink socket of kernel device events
# (protocol 15, NETLINK_KOBJECT_UEVENT), on the groups given if given (00000002: udev's, the
# events udev has handled).
uevent_socket() {
    local sockets
    sockets=$(find "/proc/$1/fd" -lname 'socket:*' -printf '%l\n' 2>/dev/null | tr -dc '0-9\n')
    [ -n "$sockets" ] && awk -v sockets="$sockets" -v groups="${2:-}" '
        BEGIN { n = split(sockets, list, "\n"); for (i = 1; i <= n; i++) mine[list[i]] = 1 }
        $2 == 15 && (groups == "" || $4 == groups) && ($10 in mine) { found = 1 }
        END { exit !found }' /proc/net/netlink
}

# stop PID NAME: ends a program started in the background with SIGTERM, and notes its status.
stop() {
    kill -TERM "$1"
    wait "$1"
    echo $? >"$RUN/$2.status"
    show "$2"
}

# The udev of Debian's udev package, with its rules and ours as installed, as on a desktop: the
# rules go to /run/udev/rules.d, the host's root being read-only here.
start_udev() {
    mkdir -p /run/udev/rules.d
    cp "$GUEST/udev/lib/rules.d/"*.rules "$PREFIX/lib/udev/rules.d/70-tarnwick-radio.rules" \
        /run/udev/rules.d/
    "$GUEST/udev/bin/systemd-udevd" --daemon
    udevadm trigger --action=add --subsystem-match=block
    udevadm settle --timeout=60
}

udevadm() {
    "$GUEST/udev/bin/udevadm" "$@"
}

# The SCSI disks the guest sees, as /dev/sdX.
usb_disks() {
    local entry
    for entry in /sys/block/sd*; do
        [ -e "$entry" ] && echo "/dev/${entry##*/}"
    done
}

attached_disks_there() {
    [ "$(usb_disks | wc -l)" -ge "$ATTACHED" ]
}

guest_main() {
    mkdir -p "$HOME"
    echo "guest: up after $(cut -d' ' -f1 /proc/uptime) s"
    # USB devices are found after the boot has gone on.
    wait_for 60 attached_disks_there || fail "the guest sees $(usb_disks | wc -l) of $ATTACHED disks"
    guest_part
    echo "guest: done after $(cut -d' ' -f1 /proc/uptime) s"
}
