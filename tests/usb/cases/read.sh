# A radio on a USB disk is found and read through the kernel's usb-storage, as /dev/sdX.

setup() {
    radio r1 --serial USB-0001
    attach r1
}

guest_part() {
    run radios "$PREFIX/bin/tarnwick-request" radios
    expect_status radios 0
    expect_match radios.out $'^/dev/sd[a-z]\tradio$'
    run read "$PREFIX/bin/tarnwick-request" read --add "$HOME/dealer.sac"
    expect_status read 0
    expect_match read.out $'^TOLVEK\tUSB-0001$'
}
