#!/usr/bin/env bash
# run-case.sh BUILD CASE: runs one USB case (a file of cases/) in a guest of its own: a QEMU guest
# (TCG) with Debian's kernel, an xHCI controller and a USB disk for each of the case's radios,
# whose image a radio emulator on the host serves. The guest runs the host's own root, read-only,
# with the build's programs installed under BUILD/usb/prefix. Exits 0 when the case passed, 1 when
# it failed and 77 when it cannot run here.
set -uo pipefail

build=$(realpath "$1")
case_file=$(realpath "$2")
rig=$(dirname "$(realpath "$0")")
name=$(basename "$case_file" .sh)
case_seconds=${USB_CASE_SECONDS:-240}

skip() {
    echo "SKIPPED: $*"
    exit 77
}

command -v qemu-system-x86_64 >/dev/null ||
    skip "qemu-system-x86_64 is not installed (make test-usb installs qemu-system-x86 as root)"
GUEST=$build/usb/guest
if ! "$rig/prepare-guest.sh" "$GUEST"; then
    skip "the guest's kernel and udev could not be fetched (make test-usb does it as root)"
fi

# The build installed, as a package would install it, but under a prefix of its own; or, with
# USB_PREFIX, an installation made before.
PREFIX=${USB_PREFIX:-$build/usb/prefix}
[ -n "${USB_PREFIX:-}" ] || (
    flock 9
    cmake --install "$build" --prefix "$PREFIX" >"$build/usb/install.log"
) 9>"$build/usb/.install.lock" || {
    cat "$build/usb/install.log"
    echo "FAIL: cmake --install failed"
    exit 1
}

RUN=$build/usb/run/$name
BUILD=$build
rm -rf "$RUN"
mkdir -p "$RUN"
RIG=$rig
EMULATOR=$build/bin/radio-emulator
emulators=()
qemu_pid=""
monitor_fd=""

source "$rig/lib.sh"
source "$case_file"

finish() {
    [ -n "$qemu_pid" ] && kill "$qemu_pid" 2>/dev/null
    [ "${#emulators[@]}" -gt 0 ] && kill "${emulators[@]}" 2>/dev/null
    wait 2>/dev/null
}
trap finish EXIT

declare -F setup >/dev/null && setup
attached=$(printf '%s\n' "${qemu_devices[@]}" | grep -c '^if=none')

cat >"$RUN/guest-main.sh" <<MAIN
# Run by the guest's init: the case's guest part, then the guest powers off.
export RUN=/tmp/case RIG=$rig GUEST=$GUEST PREFIX=$PREFIX BUILD=$build
export HOME=/tmp/home PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 ATTACHED=$attached
source "\$RIG/lib.sh"
source "$case_file"
guest_main >"\$RUN/guest.log" 2>&1
echo \$? >"\$RUN/guest-status"
sync
echo o >/proc/sysrq-trigger
sleep 60 2>/dev/null
MAIN

mkfifo "$RUN/monitor.in" "$RUN/monitor.out"
started=$(date +%s)
qemu-system-x86_64 -machine q35,accel=tcg -smp 1 -m 1024 -nodefaults -no-user-config \
    -display none -serial "file:$RUN/console.log" -monitor "pipe:$RUN/monitor" -no-reboot \
    -kernel "$GUEST/vmlinuz" -initrd "$GUEST/initramfs.gz" -append "console=ttyS0 quiet panic=-1" \
    -fsdev local,id=hostroot,path=/,security_model=none,readonly=on,multidevs=remap \
    -device virtio-9p-pci,fsdev=hostroot,mount_tag=hostroot \
    -fsdev "local,id=case,path=$RUN,security_model=none" -device virtio-9p-pci,fsdev=case,mount_tag=case \
    -device qemu-xhci,id=xhci "${qemu_devices[@]}" 2>"$RUN/qemu.err" &
qemu_pid=$!
exec {monitor_fd}>"$RUN/monitor.in"
cat "$RUN/monitor.out" >"$RUN/monitor.log" &

declare -F host_part >/dev/null && host_part

# A stopped QEMU stays a zombie until waited for: its state tells.
qemu_running() {
    [ -e "/proc/$qemu_pid" ] && ! grep -q '^State:.*Z' "/proc/$qemu_pid/status" 2>/dev/null
}
qemu_ended() {
    ! qemu_running
}
guest_over() {
    [ -e "$RUN/guest-status" ] || qemu_ended
}
wait_for "$case_seconds" guest_over || fail "the guest did not finish within $case_seconds s"
wait_for 30 qemu_ended || kill "$qemu_pid"
wait "$qemu_pid" 2>/dev/null
qemu_pid=""
[ -e "$RUN/guest-status" ] || fail "QEMU ended before the guest finished: $(cat "$RUN/qemu.err")"
echo "The guest ran for $(($(date +%s) - started)) s."
cat "$RUN/guest.log" 2>/dev/null
[ ! -e "$RUN/timings" ] || cat "$RUN/timings"
status=$(cat "$RUN/guest-status" 2>/dev/null)
[ -z "$status" ] || [ "$status" = 0 ] || fail "the guest part exited with $status"
if [ -s "$RUN/failures" ]; then
    echo "--- the guest's console:"
    tail -n 40 "$RUN/console.log"
    echo "--- QEMU: $(cat "$RUN/qemu.err")"
    echo "The case failed; its files are in $RUN."
    exit 1
fi
echo "PASSED"
