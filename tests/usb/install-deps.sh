#!/usr/bin/env bash
# Installs what the USB cases need on the host: QEMU (Debian 12's qemu-system-x86), and the tools
# that make and check the sticks' file systems. Does nothing when they are there. Without root or
# sudo it says so and leaves it: the cases are then skipped.
set -euo pipefail

packages=(qemu-system-x86 dosfstools exfatprogs e2fsprogs)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "test-usb: ${missing[*]} not installed and there is no root to install them: the USB cases are skipped"
        exit 0
    fi
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
