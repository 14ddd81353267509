#!/usr/bin/env bash
# Installs what the USB cases need on the host: QEMU (Debian 12's qemu-system-x86). Does nothing
# when it is there. Without root or sudo it says so and leaves it: the cases are then skipped.
set -euo pipefail

dpkg-query -W -f='${Status}' qemu-system-x86 2>/dev/null | grep -q 'install ok installed' && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "test-usb: QEMU (qemu-system-x86) is not installed and there is no root to install it: the USB cases are skipped"
        exit 0
    fi
    sudo="sudo"
fi
echo "Installing: qemu-system-x86"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends qemu-system-x86
