# A radio whose USB disk reports removable = 0 is still a radio: found, read, watched, and given
# by the udev rule to the group plugdev and the seat.

setup() {
    radio r1 --serial FIXED-0001
    radio r2 --model GARNEL --serial FIXED-0002
    attach r1 removable=off
}

host_part() {
    await_guest watching
    plug r2 removable=off
    await_guest read
}

guest_part() {
    start_udev
    [ "$(cat /sys/block/sda/removable)" = 0 ] || fail "the radio's disk reports removable = 1"
    run radios "$PREFIX/bin/tarnwick-request" radios
    expect_status radios 0
    expect_match radios.out $'^/dev/sda\tradio$'
    stat -c '%G %a' /dev/sda >"$RUN/owner"
    expect_match owner '^plugdev 660$'
    # The seat's user gets it through the uaccess tag (logind acts on it; there is none here).
    udevadm info --query=property --name=/dev/sda >"$RUN/properties"
    expect_match properties '^TAGS=.*:uaccess:'
    run user-read $(as_user plugdev) "$PREFIX/bin/tarnwick-request" read --device /dev/sda
    expect_status user-read 0
    expect_match user-read.out $'^TOLVEK\tFIXED-0001$'

    "$PREFIX/bin/tarnwick-request" read --watch >"$RUN/watch.out" 2>"$RUN/watch.err" &
    local watch=$!
    wait_for 60 grep -q FIXED-0001 "$RUN/watch.out"
    say watching
    wait_for 90 grep -q FIXED-0002 "$RUN/watch.out"
    say read
    kill -TERM "$watch"
    wait "$watch"
    echo $? >"$RUN/watch.status"
    show watch
    expect_count watch.out $'^TOLVEK\tFIXED-0001$' 1
    expect_count watch.out $'^GARNEL\tFIXED-0002$' 1
}
