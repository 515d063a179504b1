#!/usr/bin/env bash
# The window program's ends, one case a run, on SDL's dummy video driver (no display needed):
#   window_test.sh CASE VAPORA DATA_DIR WORK_DIR
# The program gets its keys through a keyboard buffer file, as under the launcher; the case
# reads the buffer afterwards to see whether the Esc keys were turned into spaces.
set -u

case_name=$1
vapora=$2
data_dir=$3
work=$4

# shellcheck source=../support/cases.sh
source "$(dirname "$(realpath "$0")")/../support/cases.sh"

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
cp "$data_dir/test.tst" "$data_dir/vapora.txt" .

# A buffer file with the given key words (hex, as in the BIOS) waiting from the first slot on,
# and an Esc word left over in the last slot.
write_buffer() {
    local tail=$((0x1E + 2 * $#)) word bytes
    bytes=$(printf '\\x1e\\x00\\x%02x\\x00' "$tail")
    for word in "$@"; do bytes+=$(printf '\\x%s\\x%s' "${word:2:2}" "${word:0:2}"); done
    for _ in $(seq $(($# + 1)) 15); do bytes+='\x00\x00'; done
    bytes+='\x1b\x01'
    printf "$bytes" >keyboard
    chmod 600 keyboard
}

# The buffer's sixteen slots, as words.
slots() {
    od -An -v -tx2 -j4 keyboard | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}

# Starts the program in the background ($pid); waits (10 s at most) until it first waits for
# a key when the trace says so, or for the given number of seconds.
start_program() {
    # Emptied here, not by the background job's redirection, which may come after the first
    # look for a wait: the last run's trace would then send the signal too early.
    : >program.err
    SDL_VIDEODRIVER=dummy VAPORA_TRACE_FRAMES=1 VAPORA_KEYBOARD_BUFFER="$work/keyboard" \
        "$vapora" 2>>program.err &
    pid=$!
}
wait_for_key_wait() {
    for _ in $(seq 1 200); do
        grep -q '^wait ' program.err && return
        sleep 0.05
    done
    fail "the program never waited for a key"
}

# Waits (30 s at most: a loaded machine is slow) for the program to end; its status goes to $status.
wait_for_end() {
    for _ in $(seq 1 600); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid"
        fail "the program did not end within 30 s"
    fi
    wait "$pid"
    status=$?
}

# Each stop signal ends the program by that signal, after its Esc conversion.
case_stop_signals() {
    local name number
    for name in INT TERM HUP QUIT; do
        write_buffer
        start_program
        wait_for_key_wait
        kill -s "$name" "$pid"
        wait_for_end
        number=$(kill -l "$name")
        [ "$status" = $((128 + number)) ] || fail "SIG$name: status $status"
        case $(slots) in
        *" 3920") ;;
        *) fail "SIG$name: the Esc was not turned into a space: $(slots)" ;;
        esac
        [ ! -e core ] || fail "SIG$name: a core file was left"
    done
}

# "Quit Program" keeps status 0: a first key the start-up ignores, Esc for the exit menu, then
# Down and Enter.
case_quit_program() {
    write_buffer 1c0d 011b 5000 1c0d
    start_program
    wait_for_end
    [ "$status" = 0 ] || fail "status $status"
    [ "$(slots)" = "1c0d 3920 5000 1c0d 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 3920" ] ||
        fail "the buffer after the quit: $(slots)"
}

# The help text a link to an endless file: the viewer stops reading, and SIGTERM ends the
# program within moments.
case_endless_help() {
    rm vapora.txt
    ln -s /proc/self/pagemap vapora.txt
    write_buffer 1c0d 2368 # a key the start-up ignores, then h
    start_program
    sleep 2
    kill -TERM "$pid"
    wait_for_end
    [ "$status" = 143 ] || fail "status $status"
}

run_case
