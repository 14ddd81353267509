# The watch's flow, for the cases watch-udev and watch-polling: radios plugged in one after another
# while `tarnwick-request read --watch` runs, one unplugged and plugged in again; each plugging is
# read exactly once. Set hearing (udev or polling) before reading this.

setup() {
    radio r1 --serial WATCH-0001
    radio r2 --model GARNEL --serial WATCH-0002
}

host_part() {
    await_guest watching
    plug_until r1 watch.out 'WATCH-0001'
    plug_until r2 watch.out 'WATCH-0002'
    unplug r1
    tell_guest unplugged
    await_guest r1-gone
    plug_until r1 watch.out 'WATCH-0001'
    tell_guest done
}

one_disk_left() {
    [ "$(usb_disks | wc -l)" -eq 1 ]
}

guest_part() {
    [ "$hearing" = udev ] && start_udev
    "$PREFIX/bin/tarnwick-request" read --watch >"$RUN/watch.out" 2>"$RUN/watch.err" &
    local watch=$!
    if [ "$hearing" = udev ]; then
        wait_for 60 uevent_socket "$watch" 00000002 || fail "the watch does not listen to udev"
    else
        sleep 5
        ! uevent_socket "$watch" || fail "the watch holds a netlink socket where no udev runs"
    fi
    say watching
    await_host unplugged 240
    wait_for 60 one_disk_left || fail "the unplugged radio's disk is still there"
    say r1-gone
    await_host done 240
    stop "$watch" watch
    expect_status watch 0
    expect_count watch.out $'^TOLVEK\tWATCH-0001$' 2
    expect_count watch.out $'^GARNEL\tWATCH-0002$' 1
    expect_count watch.out '' 3
    expect_count watch.err '' 0
}
