# The watch looks for radios twice a second where no udev runs.
hearing=polling
source "$RIG/watch-flow.sh"
