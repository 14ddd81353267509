# `make package`: a Debian package of what cmake/TarnwickInstall.cmake installs, under /usr.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VENDOR "The Tarnwick developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "prepare feature-licence requests for digital two-way radios")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarnwick collects the serial numbers of up to 1000 radios, typed in or read
from a radio on its programming cable, and the licensable features wanted for
each, and writes them as one request file for the radio's service outlet.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Tarnwick developers <developers@tarnwick.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# Installed with the prefix set to /usr while the files go to the staging folder: the udev rule
# is written with the probe's path under /usr whatever the build's own prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# The libraries from the programs themselves; the dialog's fonts by name: Arial's metrics for
# the English texts, and glyphs for the Chinese ones. libudev is opened only when radios are
# watched, which without it looks at the disks twice a second instead of hearing them come.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, libudev1")
# udev learns of the rule after install and removal.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/cmake/debian/postinst ${PROJECT_SOURCE_DIR}/cmake/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
