# An ext4 stick, pulled during saves and after "written".
fs=ext4
pulls="during during during during during during during during during during during during
    after after after after after after after after"
source "$RIG/stick-pulls.sh"
