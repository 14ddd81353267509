# An exFAT stick, as larger sticks and SDXC cards come, pulled during saves and after "written".
fs=exfat
pulls="during during during during during during during during during during during during
    after after after after after after after after"
source "$RIG/stick-pulls.sh"
