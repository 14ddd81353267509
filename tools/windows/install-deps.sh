#!/usr/bin/env bash
# Installs the Debian 12 packages the Windows build needs: the MinGW-w64 cross compiler, Wine to
# run the tests, the installer's tools, and what cross-building Qt from Debian's qt6-base source
# takes. Does nothing when all are present; needs root (or sudo) otherwise.
set -euo pipefail

packages=(
    # The cross compiler. The posix threads variant: std::thread and std::mutex need it.
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-x86-64-dev
    # Wine runs the tests. Only the 64-bit side: Debian's wine32 would need the i386 architecture.
    wine wine64
    nsis                  # the installer
    xvfb xdotool          # the installer's test: a display, and the windows on it
    icoutils librsvg2-bin # the executables' icon, rendered from the SVG
    # Qt for Windows from Debian's source: the host's moc, uic and rcc and Qt's CMake host files
    # (-qt-host-path), and dpkg-source to unpack the source package.
    cmake ninja-build qt6-base-dev qt6-base-dev-tools dpkg-dev xz-utils
)
# Signing is optional: take osslsigncode where this Debian has it.
if apt-cache show osslsigncode >/dev/null 2>&1; then
    packages+=(osslsigncode)
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# apt-get source qt6-base needs a deb-src line for the suites the binaries come from.
need_update=false
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "Adding Debian's source lines: /etc/apt/sources.list.d/tarnwick-deb-src.sources"
    $sudo tee /etc/apt/sources.list.d/tarnwick-deb-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    need_update=true
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ] || $need_update; then
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
