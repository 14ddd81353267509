#!/usr/bin/env bash
# Installs the Debian 12 packages Tarnwick needs to build, test and run.
# Does nothing when they are all present; needs root (or sudo) otherwise.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    fonts-liberation      # Arial metrics for the English dialog font
    fonts-wqy-microhei    # carries the Chinese texts
    librsvg2-bin          # renders the icon's PNG sizes
    file dpkg-dev         # the package: CPack's library dependencies
    desktop-file-utils appstream shared-mime-info   # check the desktop files and the file type
    lintian groff-base man-db                       # check the package and its man pages
    xvfb xauth libxcb1-dev                          # the start-up benchmark's display
    libudev-dev           # hears radios being plugged in
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
