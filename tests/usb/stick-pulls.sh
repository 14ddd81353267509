# The flow of the cases stick-vfat, stick-exfat and stick-ext4: a USB stick of one file system,
# holding a request, is saved to and pulled out, again and again, each time on a new copy of a
# freshly made stick. Set before reading this:
#   fs     the file system (vfat, exfat, ext4);
#   pulls  what each pull does, one word a pull:
#          during   saves in a loop, two requests in turn, and is pulled at a random moment;
#          after    saves once and is pulled 0.1-2 s after the tool said "written";
#          window   as after, the save made by the window's Generate File.
# After each pull the host checks the image (fsck, then a repair as a user's computer would make),
# and the guest reads the request back from it: it must be the request that was there before, the
# last one said "written", or the one whose save was under way; nothing else, and never lost. A
# temporary file may be left only by a save under way at the pull.

STICK_MIB=64
# Where the guest mounts the stick.
STICK=/tmp/stick

mkfs_stick() {  # mkfs_stick IMAGE
    case $fs in
    vfat) mkfs.vfat -n STICK "$1" >/dev/null ;;
    exfat) mkfs.exfat -L STICK "$1" >/dev/null ;;
    ext4) mkfs.ext4 -q -F -L STICK "$1" ;;
    esac
}

# Checks IMAGE as it was pulled (NAME.fsck), then repairs it as a computer would on the next
# plug-in (NAME.repair).
check_and_repair() {  # check_and_repair IMAGE NAME
    case $fs in
    vfat)
        fsck.vfat -n "$1" >"$RUN/$2.fsck" 2>&1
        fsck.vfat -a -w "$1" >"$RUN/$2.repair" 2>&1
        ;;
    exfat)
        fsck.exfat -n "$1" >"$RUN/$2.fsck" 2>&1
        fsck.exfat -y "$1" >"$RUN/$2.repair" 2>&1
        ;;
    ext4)
        # e2fsck -n cannot replay the journal: the repair does, then the check looks.
        e2fsck -fy "$1" >"$RUN/$2.repair" 2>&1
        e2fsck -fn "$1" >"$RUN/$2.fsck" 2>&1
        ;;
    esac
    return 0
}

# Serial lists of 40 serials each: O the request on the stick before, A and B the ones saved.
make_lists() {
    local list n
    for list in O A B; do
        for n in $(seq 1 40); do printf 'PULL-%s-%04d\n' "$list" "$n"; done >"$RUN/$list.csv"
        "$BUILD/bin/tarnwick-request" create -o "$RUN/$list.sac" "$RUN/$list.csv" >/dev/null ||
            fail "the request $list could not be made on the host"
    done
}

setup() {
    command -v "mkfs.$fs" >/dev/null || {
        echo "SKIPPED: mkfs.$fs is not installed (make test-usb installs it as root)"
        exit 77
    }
    make_lists
    truncate -s "${STICK_MIB}M" "$RUN/blank.img"
    mkfs_stick "$RUN/blank.img" || fail "mkfs for $fs failed"
}

random_between() {  # random_between MIN_MS MAX_MS: seconds, as "s.mmm"
    local ms=$(($1 + RANDOM % ($2 - $1 + 1)))
    printf '%d.%03d' $((ms / 1000)) $((ms % 1000))
}

host_part() {
    local i=0 mode delay
    for mode in $pulls; do
        i=$((i + 1))
        cp --sparse=always "$RUN/blank.img" "$RUN/s$i.img"
        plug "s$i"
        tell_guest "plugged-$i"
        await_guest "ready-$i" 120
        case $mode in
        during) delay=$(random_between 50 1500) ;;
        *)
            await_guest "written-$i" 120
            delay=$(random_between 100 2000)
            ;;
        esac
        sleep "$delay"
        unplug "s$i"
        echo "stick $i ($mode): pulled $delay s after the guest was ready or said written" >>"$RUN/timings"
        await_guest "pulled-$i" 120
        check_and_repair "$RUN/s$i.img" "s$i"
    done
    # The guest reads each repaired stick back, four at a time.
    local first last n
    for ((first = 1; first <= i; first += 4)); do
        last=$((first + 3 < i ? first + 3 : i))
        for ((n = first; n <= last; n++)); do plug "s$n"; done
        tell_guest "readback-$first"
        await_guest "read-$first" 120
        for ((n = first; n <= last; n++)); do unplug "s$n"; done
        await_guest "gone-$first" 60
    done
    judge_pulls
}

# The guest's disk: the one USB disk there is.
only_disk() {
    [ "$(usb_disks | wc -l)" -eq 1 ]
}
no_disk() {
    [ "$(usb_disks | wc -l)" -eq 0 ]
}

tool() {
    "$PREFIX/bin/tarnwick-request" "$@"
}

# save_loop LOG: saves A and B in turn over the stick's request until a save fails.
save_loop() {
    local list=A
    while true; do
        echo "try $list" >>"$1"
        tool create --force -o "$STICK/OLD.sac" "$RUN/$list.csv" >>"$1.out" 2>>"$1.err" || break
        echo "written $list" >>"$1"
        [ "$list" = A ] && list=B || list=A
    done
}

guest_part() {
    mkdir -p "$STICK"
    mkdir -m 0700 -p /tmp/runtime
    local i=0 mode disk log loop
    for mode in $pulls; do
        i=$((i + 1))
        log=$RUN/log-$i
        await_host "plugged-$i" 120
        wait_for 60 only_disk || fail "stick $i never came"
        disk=$(usb_disks)
        if ! mount -t "$fs" "$disk" "$STICK"; then
            # Nothing to save to: the host is let through its steps.
            fail "stick $i could not be mounted"
            say "ready-$i"
            say "written-$i"
            wait_for 60 no_disk
            say "pulled-$i"
            continue
        fi
        echo "$i" >"$STICK/pull-id"
        tool create -o "$STICK/OLD.sac" "$RUN/O.csv" >/dev/null || fail "the first request on stick $i failed"
        sync
        echo "written O" >"$log"
        case $mode in
        during)
            save_loop "$log" &
            loop=$!
            say "ready-$i"
            ;;
        after)
            say "ready-$i"
            echo "try A" >>"$log"
            local start
            start=$(date +%s%N)
            if tool create --force -o "$STICK/OLD.sac" "$RUN/A.csv" >>"$log.out" 2>>"$log.err"; then
                echo "written A" >>"$log"
            fi
            echo "stick $i: the save took $((($(date +%s%N) - start) / 1000000)) ms" >>"$RUN/timings"
            say "written-$i"
            ;;
        window)
            say "ready-$i"
            echo "try W" >>"$log"
            if QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/runtime \
                "$BUILD/bin/usb-window-save" "$RUN/W.sac" "$STICK/OLD.sac" >>"$log.out" 2>>"$log.err"; then
                echo "written W" >>"$log"
            fi
            say "written-$i"
            ;;
        esac
        wait_for 60 no_disk || fail "stick $i is still there after its pull"
        if [ "$mode" = during ]; then
            # A save under way ends as the stick goes; one still waiting after 30 s has hung.
            wait_for 30 eval '! kill -0 $loop 2>/dev/null' || {
                fail "a save to stick $i still runs 30 s after the pull"
                kill "$loop"
            }
            wait "$loop" 2>/dev/null
        fi
        umount -l "$STICK"
        say "pulled-$i"
    done
    local first
    for ((first = 1; first <= i; first += 4)); do
        await_host "readback-$first" 240
        local count=$((i - first + 1 < 4 ? i - first + 1 : 4))
        wait_for 60 eval '[ "$(usb_disks | wc -l)" -eq '"$count"' ]' ||
            fail "the guest sees $(usb_disks | wc -l) of $count repaired sticks"
        for disk in $(usb_disks); do read_back "$disk"; done
        say "read-$first"
        wait_for 60 no_disk || fail "the repaired sticks are still there"
        say "gone-$first"
    done
}

# Copies what a repaired stick holds to the case's folder: its request as read-ID.sac (or notes
# why it cannot be read) and the names in its folder as read-ID.names.
read_back() {
    local scratch=/tmp/readback id
    mkdir -p "$scratch"
    mount -t "$fs" -o ro "$1" "$scratch" || {
        fail "the repaired stick $1 could not be mounted"
        return
    }
    id=$(cat "$scratch/pull-id" 2>/dev/null)
    if [ -z "$id" ]; then
        fail "the repaired stick $1 has no pull-id"
    else
        ls -A "$scratch" >"$RUN/read-$id.names"
        cp "$scratch/OLD.sac" "$RUN/read-$id.sac" 2>"$RUN/read-$id.err" || rm -f "$RUN/read-$id.sac"
    fi
    umount "$scratch"
}

# On the host, once every stick was read back: which version each holds, against what was said.
judge_pulls() {
    local i=0 mode said trying holds version lost=0 old=0 new=0 inflight=0
    for mode in $pulls; do
        i=$((i + 1))
        said=$(sed -n 's/^written //p' "$RUN/log-$i" | tail -n 1)
        trying=$(tail -n 1 "$RUN/log-$i" | sed -n 's/^try //p')
        holds=neither
        if [ -e "$RUN/read-$i.sac" ]; then
            for version in O A B W; do
                [ -e "$RUN/$version.sac" ] && cmp -s "$RUN/read-$i.sac" "$RUN/$version.sac" && holds=$version
            done
        fi
        if [ "$holds" = neither ] || { [ "$holds" != "$said" ] && [ "$holds" != "$trying" ]; }; then
            fail "stick $i ($mode): the last request said written is $said${trying:+, $trying was under way}, but the stick holds $holds ($(cat "$RUN/read-$i.err" 2>/dev/null)); fsck: $(tr '\n' ' ' <"$RUN/s$i.fsck")"
            lost=$((lost + 1))
        elif [ "$holds" = O ] && [ "$said" != O ]; then
            old=$((old + 1))
        elif [ "$holds" = "$said" ]; then
            [ "$said" = O ] && old=$((old + 1)) || new=$((new + 1))
        else
            inflight=$((inflight + 1))
        fi
        local temporaries
        temporaries=$(grep -c 'tarnwick-save' "$RUN/read-$i.names" 2>/dev/null)
        if [ "${temporaries:-0}" -gt 0 ] && [ "$mode" != during ]; then
            fail "stick $i ($mode) holds a temporary file: $(tr '\n' ' ' <"$RUN/read-$i.names")"
        fi
        echo "stick $i ($mode): said written $said, under way ${trying:-none}, holds $holds, temporaries ${temporaries:-0}" >>"$RUN/timings"
    done
    echo "$fs: $i pulls, old whole $old, last written whole $new, the one under way whole $inflight, lost $lost" >>"$RUN/timings"
}
