# A FAT stick, as most sticks and memory cards come, pulled during saves and after "written",
# twice after a save from the window.
fs=vfat
pulls="during during during during during during during during during during during during
    after after after after after after window window"
source "$RIG/stick-pulls.sh"
