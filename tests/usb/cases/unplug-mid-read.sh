# A radio unplugged in the middle of a read ends as "disconnected", and that alone: no line of the
# link's low-level failure.

setup() {
    radio r1 --silent
    attach r1
}

# The read has begun once its first command is in the command mailbox (sector 33).
command_written() {
    [ "$(dd if="$RUN/r1.img" bs=512 skip=33 count=1 2>/dev/null | head -c 4 | tr -d '\000')" = RLNK ]
}

host_part() {
    await_guest reading
    wait_for 60 command_written || fail "the read never wrote a command"
    unplug r1
}

guest_part() {
    say reading
    run read "$PREFIX/bin/tarnwick-request" read
    expect_status read 1
    expect_match read.err '^/dev/sda: disconnected$'
    expect_count read.err '' 1
}
