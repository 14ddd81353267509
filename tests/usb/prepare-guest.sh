#!/usr/bin/env bash
# prepare-guest.sh DIR: makes the guest of the USB tests in DIR, once. From Debian's own packages,
# fetched with `apt-get download` and unpacked, never installed: the kernel of linux-image-amd64
# (DIR/vmlinuz), an initramfs of busybox-static and the modules that reach the host's root over 9p
# and drive USB disks (DIR/initramfs.gz), and systemd-udevd with its rules (DIR/udev). DIR/ready
# marks a guest made by this very script: a changed script makes it anew. Fetching needs apt's
# package lists; as root it updates them if need be.
set -euo pipefail

guest=$(realpath -m "$1")
made_by=$(sha256sum "$0" | cut -d' ' -f1)
ready() {
    [ "$(sed -n 2p "$guest/ready" 2>/dev/null)" = "$made_by" ]
}
ready && exit 0
mkdir -p "$guest"
exec 9>"$guest/.lock"
flock 9
ready && exit 0

# What the guest's init loads, with what modules.dep says they need: 9p over virtio for the root,
# overlay for a writable /tmp over it, the xHCI controller, USB mass storage and SCSI disks, and
# the file systems of USB sticks with the character sets FAT names need and the checksum ext4
# asks the crypto layer for (no module names it as a dependency).
modules=(virtio_pci 9pnet_virtio 9p overlay xhci-pci usb-storage sd_mod
    vfat exfat ext4 crc32c_generic nls_cp437 nls_ascii nls_utf8)

work=$(mktemp -d "$guest/.work.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

kernel=$(apt-cache depends linux-image-amd64 2>/dev/null | sed -n 's/^ *Depends: \(linux-image-[^ ]*\)$/\1/p' | head -n1)
packages=("$kernel" udev busybox-static)
apt_options=()
[ "$(id -u)" -eq 0 ] && apt_options=(-o APT::Sandbox::User=root)
if [ -z "$kernel" ] || ! apt-get download -q "${apt_options[@]}" "${packages[@]}" >download.log 2>&1; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "prepare-guest: cannot fetch the guest's packages without root (apt-get update)" >&2
        exit 1
    fi
    apt-get update -qq
    kernel=$(apt-cache depends linux-image-amd64 | sed -n 's/^ *Depends: \(linux-image-[^ ]*\)$/\1/p' | head -n1)
    packages[0]=$kernel
    apt-get download -q "${apt_options[@]}" "${packages[@]}"
fi
for deb in ./*.deb; do dpkg-deb -x "$deb" unpacked; done

version=$(ls unpacked/lib/modules)
busybox=unpacked/bin/busybox
"$busybox" depmod -b unpacked "$version"

# The initramfs: busybox, the modules and their modules.dep, and init.
moddir=lib/modules/$version
mkdir -p initramfs/bin "initramfs/$moddir"
cp "$busybox" initramfs/bin/busybox
needed=()
for module in "${modules[@]}"; do
    line=$(grep -E "/$module\.ko:" "unpacked/$moddir/modules.dep")
    needed+=(${line%%:*} ${line#*:})
done
for file in $(printf '%s\n' "${needed[@]}" | sort -u); do
    mkdir -p "initramfs/$moddir/$(dirname "$file")"
    cp "unpacked/$moddir/$file" "initramfs/$moddir/$file"
    grep -E "^$file:" "unpacked/$moddir/modules.dep" >>"initramfs/$moddir/modules.dep"
done
cat >initramfs/init <<INIT
#!/bin/busybox sh
# Loads the modules, mounts the host's root (read-only) with /tmp writable over it (the host's
# files there still seen: a build may be under /tmp) and the case's folder at /tmp/case, and hands
# over to the case's guest-main.sh.
/bin/busybox --install -s /bin
mkdir -p /proc /sys /dev /root
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
for module in ${modules[*]}; do modprobe \$module || echo "init: cannot load \$module"; done
options=trans=virtio,version=9p2000.L,msize=512000
mount -t 9p -o ro,cache=loose,\$options hostroot /root
mount -t tmpfs -o mode=0755 tmpfs /root/run
mkdir -p /root/run/tmp/upper /root/run/tmp/work
chmod 1777 /root/run/tmp/upper
mount -t overlay -o lowerdir=/root/tmp,upperdir=/root/run/tmp/upper,workdir=/root/run/tmp/work overlay /root/tmp
mkdir -p /root/tmp/case
mount -t 9p -o \$options case /root/tmp/case
for fs in proc sys dev; do mount --move /\$fs /root/\$fs; done
exec switch_root /root /bin/bash /tmp/case/guest-main.sh
INIT
chmod +x initramfs/init
(cd initramfs && find . | "../$busybox" cpio -o -H newc 2>/dev/null | gzip -1) >initramfs.gz

# systemd-udevd is udevadm called by that name; the udev folder brings the rules and helpers.
rm -rf "$guest/udev" "$guest/vmlinuz" "$guest/initramfs.gz"
mkdir -p "$guest/udev/bin"
cp unpacked/bin/udevadm "$guest/udev/bin/"
ln -s udevadm "$guest/udev/bin/systemd-udevd"
cp -r unpacked/lib/udev "$guest/udev/lib"
cp "$busybox" "$guest/busybox"
cp "unpacked/boot/vmlinuz-$version" "$guest/vmlinuz"
mv initramfs.gz "$guest/initramfs.gz"
printf '%s\n%s\n' "$version" "$made_by" >"$guest/ready"
echo "prepare-guest: the guest runs Linux $version"
