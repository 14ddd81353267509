# Where udev runs, its verdict tells a USB stick from a radio: an ordinary user who may open
# neither is told the stick is no radio and the radio is a permission problem; in the group
# plugdev, the rule's group, the user reads the radio.

setup() {
    disk s1
    radio r1 --serial USER-0001
    attach s1
    attach r1
}

guest_part() {
    start_udev
    local stick=/dev/sda radio=/dev/sdb
    [ "$(udevadm info --query=property --name=$radio | grep TARNWICK_RADIO)" = TARNWICK_RADIO=1 ] ||
        { stick=/dev/sdb radio=/dev/sda; }
    run outsider-radios $(as_user "") "$PREFIX/bin/tarnwick-request" radios
    expect_status outsider-radios 2
    expect_match outsider-radios.out "^$stick"$'\tno radio descriptor$'
    expect_match outsider-radios.out "^$radio"$'\tpermission denied$'
    run outsider-read $(as_user "") "$PREFIX/bin/tarnwick-request" read
    expect_status outsider-read 2
    expect_match outsider-read.err "^$radio: permission denied.*70-tarnwick-radio.rules"
    expect_no_match outsider-read.err "^$stick: permission denied"

    run member-read $(as_user plugdev) "$PREFIX/bin/tarnwick-request" read
    expect_status member-read 0
    expect_match member-read.out $'^TOLVEK\tUSER-0001$'
    expect_no_match member-read.err 'permission denied'
}
