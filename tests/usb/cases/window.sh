# `Tarnwick --read-on-connect` (offscreen) reads a radio plugged in while it runs, once. The radio
# log, asked for, tells how each read ended.

setup() {
    radio r1 --serial WINDOW-0001
}

host_part() {
    await_guest watching
    plug_until r1 window.err 'the read ended: serial WINDOW-0001 of a TOLVEK'
    tell_guest done
}

guest_part() {
    start_udev
    mkdir -m 0700 -p /tmp/runtime
    # Tarnwick reads its command line before Qt does: the platform is named by the environment.
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/runtime QT_LOGGING_RULES="tarnwick.radio.debug=true" \
        "$PREFIX/bin/Tarnwick" --read-on-connect >"$RUN/window.out" 2>"$RUN/window.err" &
    local window=$!
    wait_for 90 uevent_socket "$window" 00000002 || fail "the window does not listen to udev"
    say watching
    await_host done 240
    # Long enough for a second read, had the radio been read twice.
    sleep 2
    kill "$window"
    wait "$window" 2>/dev/null
    expect_count window.err 'the read ended' 1
    expect_match window.err '^tarnwick.radio: /dev/sd[a-z]: the read ended: serial WINDOW-0001 of a TOLVEK$'
}
