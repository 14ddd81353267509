# The watch hears radios come through udev where udevd runs.
hearing=udev
source "$RIG/watch-flow.sh"
