# A disk with 4096-byte logical sectors holds the radio descriptor, but the radio link's sectors
# are 512 bytes: radios and read say so, instead of "no radio descriptor".

setup() {
    radio r1 --serial WIDE-0001
    attach r1 sectors=4096
}

guest_part() {
    [ "$(cat /sys/block/sda/queue/logical_block_size)" = 4096 ] || fail "the disk's sectors are not 4096 bytes"
    run radios "$PREFIX/bin/tarnwick-request" radios
    expect_status radios 2
    expect_match radios.out $'^/dev/sda\t4096-byte sectors'
    run read "$PREFIX/bin/tarnwick-request" read
    expect_status read 2
    expect_match read.err '^/dev/sda: 4096-byte sectors, not 512'
    expect_no_match read.err 'descriptor'
}
