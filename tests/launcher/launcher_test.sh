#!/usr/bin/env bash
# The launcher's tests, one case a run:
#   launcher_test.sh CASE LAUNCHER SHOW_FIXTURE REPLAY DATA_DIR WORK_DIR
# Each case writes a scenario for the stand-in presentation program (see
# tests/support/show_fixture.cpp), runs the launcher in a fresh work directory and compares the
# stand-in's log, the launcher's status and what is left of the keyboard buffer.
set -u

self=$(realpath "$0")
case_name=$1
launcher=$2
fixture=$3
replay=$4
data_dir=$5
work=$6

# shellcheck source=../support/cases.sh
source "$(dirname "$self")/../support/cases.sh"

# A fresh work directory: run/ is where the launcher runs, xdg/ its runtime directory.
rm -rf "$work"
mkdir -p "$work/run" "$work/xdg"
chmod 700 "$work/xdg"
cd "$work/run" || exit 1
cp "$fixture" ./show
cp "$data_dir/test.tst" "$data_dir/vapora.txt" .
unset VAPORA_KEYBOARD_BUFFER

# Sixteen slot words, from a list of "N=WORD" for the slots that are not 0000.
slots() {
    local words=() n
    for n in $(seq 1 16); do words[n]=0000; done
    for pair in "$@"; do words[${pair%%=*}]=${pair#*=}; done
    echo "${words[*]:1}"
}

# Runs the launcher in the current directory; its status goes to $status.
run_launcher() {
    XDG_RUNTIME_DIR="$work/xdg" SHOW_FIXTURE_REPLAY="$replay" timeout 60 "$launcher"
    status=$?
}

expect_status_0() {
    [ "$status" = 0 ] || fail "the launcher ended with status $status"
}

# The stand-in's scenario, one line an argument, into FILE.
write_scenario() {
    local file=$1
    shift
    printf '%s\n' "$@" >"$file"
}

# Runs the launcher on a scenario, one line an argument, and expects status 0.
run_scenario() {
    write_scenario show.scenario "$@"
    run_launcher
    expect_status_0
}

# The stand-in's log, exactly; the expected text on standard input.
expect_log() {
    local log=${1:-show.log}
    if [ ! -f "$log" ]; then
        fail "no $log"
        return
    fi
    diff -u - "$log" >&2 || fail "$log differs from the expected log"
}

# The log lines of one run of the second presentation that dumps the buffer and then reads a
# key: the Esc word it was started for is a 0023 by then, and the Enter is primed again.
#   rerun_log RUN SLOT=WORD...
rerun_log() {
    local run=$1
    shift
    echo "run $run: show vapora2"
    echo "buffer head 1e tail 20 slots $(slots "$@")"
    echo "key 000d"
}

expect_nothing_left() {
    local left
    left=$(ls -A "${1:-$work/xdg}")
    [ -z "$left" ] || fail "left behind in ${1:-$work/xdg}: $left"
}

# ---- the presentation runs --------------------------------------------------------------------

case_no_esc() {
    run_scenario '1 read' '1 dump'
    expect_log <<EOF
run 1: show vapora
key 000d
buffer head 20 tail 20 slots $(slots 1=000d)
EOF
    expect_nothing_left
}

# An Esc typed during the first presentation, and read by it, is still found.
case_esc_left() {
    run_scenario '1 read' '1 type 011b' '1 read' '2 dump' '2 read'
    expect_log <<EOF
run 1: show vapora
key 000d
key 011b
$(rerun_log 2 1=000d 2=0023)
EOF
    expect_nothing_left
}

# Esc words outside the waiting keys, in the third and fifth slots: one further run each.
case_esc_in_third_and_fifth_slots() {
    run_scenario '1 read' '1 slot 3 011b' '1 slot 5 011b' '1 dump' '2 dump' '2 read' '3 dump' \
        '3 read'
    expect_log <<EOF
run 1: show vapora
key 000d
buffer head 20 tail 20 slots $(slots 1=000d 3=011b 5=011b)
$(rerun_log 2 1=000d 3=0023 5=011b)
$(rerun_log 3 1=000d 3=0023 5=0023)
EOF
}

# A new Esc typed during the second presentation leads to one more run of it.
case_esc_typed_in_second_presentation() {
    run_scenario '1 read' '1 type 011b' '2 read' '2 type 011b' '3 dump' '3 read'
    expect_log <<EOF
run 1: show vapora
key 000d
run 2: show vapora2
key 000d
$(rerun_log 3 1=000d 2=0023)
EOF
}

# Keys left unread by one run are not waiting for the next: the primed Enter is the first key
# and the only one.
case_stale_keys_are_not_waiting() {
    run_scenario '1 type 011b 1e61 3062' '2 dump' '2 read'
    expect_log <<EOF
run 1: show vapora
$(rerun_log 2 1=000d 2=0023 3=1e61 4=3062)
EOF
}

# ---- show missing, failing, or only elsewhere -------------------------------------------------

case_show_missing() {
    local kind
    for kind in missing not-executable directory; do
        rm -rf ./show show.log
        case $kind in
        not-executable) cp "$fixture" ./show && chmod -x ./show ;;
        directory) mkdir ./show ;;
        esac
        run_launcher
        expect_status_0
        [ ! -e show.log ] || fail "$kind: something ran"
        expect_nothing_left
    done
}

# A failing presentation is passed over: the Esc search goes on as after any run.
case_show_fails() {
    run_scenario '1 read' '1 type 011b' '1 exit 3' '2 read' '2 exit 7'
    expect_log <<EOF
run 1: show vapora
key 000d
run 2: show vapora2
key 000d
EOF
    expect_nothing_left
}

# ./show only: a show on the PATH is never run.
case_show_not_searched_in_path() {
    rm ./show
    mkdir -p "$work/bin"
    cp "$fixture" "$work/bin/show"
    PATH="$work/bin:$PATH" run_launcher
    expect_status_0
    [ ! -e show.log ] || fail "a show from the PATH ran"
    [ ! -e "$work/bin/show.log" ] || fail "a show from the PATH ran"
}

# ---- the buffer file --------------------------------------------------------------------------

# Created private whatever the umask, handed to the child, removed at the end.
case_buffer_modes() {
    local mask path
    for mask in 0022 0000 0277; do
        rm -f show.log show.runs ../buffer-path
        write_scenario show.scenario '1 modes' '1 path ../buffer-path'
        (umask $mask && run_launcher && exit "$status")
        status=$?
        expect_status_0
        expect_log <<EOF
run 1: show vapora
buffer file mode 0600 size 36 mine
its directory mode 0700 mine
EOF
        path=$(cat ../buffer-path)
        case $path in
        "$work/xdg/"*/*) ;;
        *) fail "umask $mask: the buffer $path is not in its own directory under XDG_RUNTIME_DIR" ;;
        esac
        [ ! -e "$path" ] || fail "umask $mask: $path was not removed"
        [ ! -e "${path%/*}" ] || fail "umask $mask: ${path%/*} was not removed"
        expect_nothing_left
    done
}

# Without a usable runtime directory the buffer goes into the temporary directory.
case_buffer_in_temporary_directory() {
    local runtime path
    mkdir -p "$work/tmp"
    for runtime in unset "$work/no-such-directory" relative/xdg; do
        rm -f show.log show.runs ../buffer-path
        write_scenario show.scenario '1 path ../buffer-path'
        if [ "$runtime" = unset ]; then
            env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" timeout 60 "$launcher"
        else
            XDG_RUNTIME_DIR=$runtime TMPDIR="$work/tmp" timeout 60 "$launcher"
        fi
        status=$?
        expect_status_0
        path=$(cat ../buffer-path)
        case $path in
        "$work/tmp/"*/*) ;;
        *) fail "XDG_RUNTIME_DIR $runtime: the buffer $path is not under TMPDIR" ;;
        esac
        expect_nothing_left "$work/tmp"
    done
}

# A buffer named in the launcher's own environment is not handed on: each launcher has its own.
case_callers_buffer_is_not_used() {
    local outer="$work/outer-buffer"
    head -c 36 /dev/zero >"$outer"
    chmod 600 "$outer"
    write_scenario show.scenario '1 path ../buffer-path'
    VAPORA_KEYBOARD_BUFFER=$outer run_launcher
    expect_status_0
    [ "$(cat ../buffer-path)" != "$outer" ] || fail "the child got the caller's buffer"
    cmp -s "$outer" <(head -c 36 /dev/zero) || fail "the caller's buffer was written"
}

# Two launchers at once: each presentation types a key, waits until the other has typed, and
# finds only its own key in its buffer.
case_two_launchers_at_once() {
    local name
    for name in a b; do
        mkdir -p "$work/$name"
        cp "$fixture" "$work/$name/show"
    done
    write_scenario "$work/a/show.scenario" \
        '1 read' '1 type 011b' '1 touch ../a-typed' '1 wait-file ../b-typed' '1 dump' '2 read'
    write_scenario "$work/b/show.scenario" \
        '1 read' '1 type 2d78' '1 touch ../b-typed' '1 wait-file ../a-typed' '1 dump'
    (cd "$work/a" && run_launcher && exit "$status") &
    local a=$!
    (cd "$work/b" && run_launcher && exit "$status") &
    local b=$!
    wait $a || fail "launcher a ended with status $?"
    wait $b || fail "launcher b ended with status $?"
    expect_log "$work/a/show.log" <<EOF
run 1: show vapora
key 000d
buffer head 20 tail 22 slots $(slots 1=000d 2=011b)
run 2: show vapora2
key 000d
EOF
    expect_log "$work/b/show.log" <<EOF
run 1: show vapora
key 000d
buffer head 20 tail 22 slots $(slots 1=000d 2=2d78)
EOF
    expect_nothing_left
}

# The names a caller's environment brings are the caller's: neither its buffer nor a hand-over
# mark reaches the presentation, which could make a simulator remove the launcher's buffer.
case_callers_hand_over_is_not_passed_on() {
    write_scenario show.scenario '1 env VAPORA_KEYBOARD_HANDOVER' '1 read'
    VAPORA_KEYBOARD_HANDOVER=1 VAPORA_KEYBOARD_BUFFER="$work/outer" run_launcher
    expect_status_0
    expect_log <<EOF
run 1: show vapora
env VAPORA_KEYBOARD_HANDOVER unset
key 000d
EOF
    expect_nothing_left
}

# Every signal that ends a program by default and can be caught: the launcher lets the
# presentation end, starts no further run, removes its buffer and ends by the same signal.
case_stop_signals() {
    local name number
    for name in INT TERM HUP QUIT USR1 USR2 ALRM PIPE; do
        rm -f show.log show.runs ../started ../go
        write_scenario show.scenario '1 type 011b' '1 touch ../started' '1 wait-file ../go'
        XDG_RUNTIME_DIR="$work/xdg" "$launcher" &
        local pid=$!
        for _ in $(seq 1 1000); do [ -e ../started ] && break; sleep 0.01; done
        kill -s "$name" "$pid"
        touch ../go
        wait "$pid"
        status=$?
        number=$(kill -l "$name")
        [ "$status" = $((128 + number)) ] || fail "SIG$name: status $status"
        expect_log <<EOF
run 1: show vapora
EOF
        expect_nothing_left
        [ ! -e core ] || fail "SIG$name: a core file was left"
    done
}

# ---- full filesystems and a buffer cut short --------------------------------------------------

# Runs case CASE_inside of this script again in a private mount namespace, where the case may
# mount small filesystems (over /tmp too) that nobody else sees. Without one the case is skipped.
in_private_mounts() {
    local unshare
    for unshare in "unshare -m" "unshare -rm"; do
        if $unshare true 2>/dev/null; then
            $unshare bash "$self" "${case_name}_inside" "$launcher" "$fixture" "$replay" \
                "$data_dir" "$work"
            exit $?
        fi
    done
    echo "$case_name: skipped: no private mount namespace can be made here (unshare -m failed)"
    exit 77
}

# A 100 KiB filesystem at DIRECTORY with the given directories in it, then filled to the last
# block, as a small $XDG_RUNTIME_DIR gets.
mount_full_filesystem() {
    local directory=$1 name
    shift
    mkdir -p "$directory"
    mount -t tmpfs -o size=100k,mode=700 tmpfs "$directory" || fail "no tmpfs at $directory"
    for name in "$@"; do mkdir -m 700 "$directory/$name"; done
    head -c 200k /dev/zero >"$directory/fill" 2>/dev/null
}

expect_one_line() {
    local file=$1 pattern=$2
    [ "$(wc -l <"$file")" = 1 ] || fail "$file has not one line: $(cat "$file")"
    grep -q -- "$pattern" "$file" || fail "$file does not say '$pattern': $(cat "$file")"
}

# A full runtime directory: the buffer goes to the next base; with every base full the
# presentation runs with a buffer of its own. The launcher ends with 0 and leaves nothing.
case_full_filesystems() { in_private_mounts; }
case_full_filesystems_inside() {
    mount_full_filesystem "$work/full" xdg tmp
    mkdir -p "$work/tmp"
    write_scenario show.scenario '1 path ../buffer-path' '1 read'
    XDG_RUNTIME_DIR="$work/full/xdg" TMPDIR="$work/tmp" timeout 60 "$launcher" 2>launcher.err
    status=$?
    expect_status_0
    case $(cat ../buffer-path) in
    "$work/tmp/"*/keyboard) ;;
    *) fail "the buffer $(cat ../buffer-path) is not under TMPDIR" ;;
    esac
    expect_log <<EOF
run 1: show vapora
key 000d
EOF
    [ ! -s launcher.err ] || fail "a complaint with a base to spare: $(cat launcher.err)"
    expect_nothing_left "$work/full/xdg"
    expect_nothing_left "$work/tmp"

    rm -f show.log show.runs
    # The build and this work directory may lie under /tmp, which the full filesystem now
    # covers: from here on they are reached from the current directory, which stays.
    cp "$launcher" ./launcher
    mount_full_filesystem /tmp
    write_scenario show.scenario '1 env VAPORA_KEYBOARD_BUFFER'
    XDG_RUNTIME_DIR=../full/xdg TMPDIR=../full/tmp timeout 60 ./launcher 2>launcher.err
    status=$?
    expect_status_0
    expect_log <<EOF
run 1: show vapora (no keyboard buffer)
env VAPORA_KEYBOARD_BUFFER unset
EOF
    expect_one_line launcher.err "no keyboard buffer can be made (No space left on device)"
    expect_nothing_left ../full/xdg
    expect_nothing_left ../full/tmp
    [ "$(ls -A /tmp)" = fill ] || fail "left behind in /tmp: $(ls -A /tmp)"
}

# A simulator given a buffer file without blocks on a full filesystem (as a launcher that made
# it sparse would leave) keeps its keys to itself once the first key cannot be written.
case_simulator_on_full_filesystem() { in_private_mounts; }
case_simulator_on_full_filesystem_inside() {
    mount_full_filesystem "$work/full" buffer
    truncate -s 36 "$work/full/buffer/keyboard"
    chmod 600 "$work/full/buffer/keyboard"
    printf 'key down\nkey enter\nkey up\nkey enter\nstate\n' >keys.replay
    VAPORA_KEYBOARD_BUFFER="$work/full/buffer/keyboard" timeout 60 "$replay" --dir . keys.replay \
        >replay.out 2>replay.err
    status=$?
    expect_status_0
    grep -q '"activeMenuKey": 32' replay.out || fail "the keys did not arrive: $(cat replay.out)"
    expect_one_line replay.err "keyboard buffer .* cannot be written (No space left on device)"
}

# The presentation cuts the buffer short while the launcher waits for it: the launcher says so,
# goes on with a buffer of its own, ends with 0 and leaves nothing. The Esc typed went with the
# file.
case_buffer_cut_short() {
    write_scenario show.scenario '1 read' '1 type 011b' '1 truncate' '2 read'
    run_launcher 2>launcher.err
    expect_status_0
    expect_log <<EOF
run 1: show vapora
key 000d
EOF
    expect_one_line launcher.err "keyboard buffer .* cannot be used (its length has changed)"
    expect_nothing_left
}

# ---- with the simulator -----------------------------------------------------------------------

# Started with the primed Enter waiting, the simulator reads it as its first key: start-up sees
# a key and leaves the agent menu closed (the menu key stays a space, 32), and the key dispatch
# takes the Enter and ignores it. With the Enter taken first by the presentation, the agent
# menu opens at start-up (97, "a").
case_simulator_reads_the_enter() {
    echo "state" >state.replay
    run_scenario '1 dump' '1 replay state.replay' '1 dump'
    expect_log <<EOF
run 1: show vapora
buffer head 1e tail 20 slots $(slots 1=000d)
replay| state activeMenuKey=32
replay| end of script
replay exit 0
buffer head 20 tail 20 slots $(slots 1=000d)
EOF
    rm show.log show.runs
    run_scenario '1 read' '1 replay state.replay'
    expect_log <<EOF
run 1: show vapora
key 000d
replay| state activeMenuKey=97
replay| end of script
replay exit 0
EOF
}

# The user shows Isoflurane, opens the exit menu with Esc, leaves it with Esc (Continue), opens
# it again with Esc and stays there: three Esc words in the slots the simulator has read.
write_simulator_keys() {
    cat >"$1" <<'EOF'
key down
key enter
key up
key enter
key esc
key esc
key esc
EOF
}

# ... and quits. The simulator's exit turns every Esc word into a space, the three it read and
# the one left from before in the last slot, so the launcher ends after the first presentation.
case_end_to_end_quit() {
    write_simulator_keys quit.replay
    printf 'key down\nkey enter\n' >>quit.replay
    run_scenario '1 read' '1 slot 16 011b' '1 replay quit.replay' '1 dump'
    expect_log <<EOF
run 1: show vapora
key 000d
replay| exit 0
replay exit 0
buffer head 32 tail 32 slots $(slots 1=000d 2=5000 3=1c0d 4=4800 5=1c0d 6=3920 7=3920 8=3920 9=5000 10=1c0d 16=3920)
EOF
    expect_nothing_left
}

# ... and the simulator is killed while its exit menu is open. Its exit never ran, so the Esc
# words stay; each of the four is found in turn and leads to one run of the second presentation.
case_end_to_end_killed() {
    write_simulator_keys killed.replay
    # The marker, then more output than the pipe holds: the replay is stuck writing it when the
    # stand-in kills it, and never reaches the end of its script.
    echo "state" >>killed.replay
    for _ in $(seq 1 120); do echo "screen 0"; done >>killed.replay
    run_scenario '1 read' '1 slot 16 011b' '1 replay-kill killed.replay' '* dump' \
        '2 read' '3 read' '4 read' '5 read'
    expect_log <<EOF
run 1: show vapora
key 000d
replay| state activeMenuKey=101
replay killed by signal 9
buffer head 2e tail 2e slots $(slots 1=000d 2=5000 3=1c0d 4=4800 5=1c0d 6=011b 7=011b 8=011b 16=011b)
$(rerun_log 2 1=000d 2=5000 3=1c0d 4=4800 5=1c0d 6=0023 7=011b 8=011b 16=011b)
$(rerun_log 3 1=000d 2=5000 3=1c0d 4=4800 5=1c0d 6=0023 7=0023 8=011b 16=011b)
$(rerun_log 4 1=000d 2=5000 3=1c0d 4=4800 5=1c0d 6=0023 7=0023 8=0023 16=011b)
$(rerun_log 5 1=000d 2=5000 3=1c0d 4=4800 5=1c0d 6=0023 7=0023 8=0023 16=0023)
EOF
    expect_nothing_left
}

run_case
