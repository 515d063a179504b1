#!/usr/bin/env bash
# CPU use of the window program, in per cent of one core, in a series of states: idle at the
# agent menu as it starts, then each state that a key sequence leads to from the one before.
# The X server's share (it copies every presented rectangle) is shown beside it, and how often the
# program went to sleep a second (its threads' voluntary context switches). At the end, the
# program's peak resident memory (VmHWM) over the whole run. A figure, not a test: it prints one
# line per state and ends with status 0 once every state was measured (1 when one counted none).
#
# Usage: bench/cpu_sdl.sh [BUILD_DIR]    (default: build; the directory holding `vapora`)
# Settings, from the environment:
#   SECONDS_EACH   length of each measurement (default 20)
#   SETTLE_SECONDS pause after a key sequence before measuring (default 2)
#   SHOT_DIR       if set, a screenshot of each state is written there as cpu-N-LABEL.png
#   STATES         one state a line, "label: xdotool key names"; the keys are sent in order,
#                  each state starting from the one before. The first state has no keys.
#   SCREEN_SIZE    the Xvfb screen (default 1920x1200x24: the window opens at 1440x1080)
#   FULL_SCREEN    1: F11 first, the picture fills the screen's height at 4:3 (needs openbox)
#   VAPORA_ARGS    the program's options, e.g. "--model body" (the body model's menu has
#                  nitrous oxide first: KEYS_SELECT="Down Down Down Down Down Return Up Up Up
#                  Up Up Return" takes its isoflurane)
# Needs Xvfb and xdotool; screenshots need imagemagick's import.
set -euo pipefail
# shellcheck source=bench/lib_window.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib_window.sh"

BUILD_DIR=${1:-build}
SECONDS_EACH=${SECONDS_EACH:-20}
SETTLE_SECONDS=${SETTLE_SECONDS:-2}
SHOT_DIR=${SHOT_DIR:-}
# Isoflurane from the agent menu (Down to it, Enter to take it, Up to "Selection completed",
# Enter), then five Up presses: the first starts the simulation, 0.5 MAC in all.
KEYS_SELECT=${KEYS_SELECT:-"Down Return Up Return"}
KEYS_START=${KEYS_START:-"Up Up Up Up Up"}
KEYS_NEXT_CLOCK=${KEYS_NEXT_CLOCK:-"t Down Return"} # the clock menu opens on the current speed
KEYS_PAGE=${KEYS_PAGE:-"c"}
STATES=${STATES:-"agent menu open at start-up:
stopped, bar page: $KEYS_SELECT
stopped, trend page: $KEYS_PAGE
running X1, bar page: $KEYS_PAGE $KEYS_START
running X1, trend page: $KEYS_PAGE
running X10, trend page: $KEYS_NEXT_CLOCK
running X10, bar page: $KEYS_PAGE
running X60, bar page: $KEYS_NEXT_CLOCK
running X60, trend page: $KEYS_PAGE
exit menu open, running X60: e
agent menu open, running X60: Return a"}

require_window_tools "$BUILD_DIR"

start_xvfb

cd "$BUILD_DIR"
# shellcheck disable=SC2086 # the options are words
./vapora ${VAPORA_ARGS:-} &
vapora_pid=$!
window=$(window_of "$vapora_pid")
sleep "$SETTLE_SECONDS"
# The first synthetic key to a freshly mapped window can be lost; a lone Shift gives no keystroke.
xdotool key --window "$window" shift
enter_full_screen "$window"
sleep 0.5
window_size_line "$window"

ticks_per_second=$(getconf CLK_TCK)
cpu_ns() { # CPU time of process $1 in nanoseconds: the scheduler's count, else utime + stime
    local pid=$1 total=0 task run rest stat
    if [[ -r /proc/$pid/schedstat ]]; then
        for task in /proc/"$pid"/task/*/schedstat; do
            read -r run rest <"$task" 2>/dev/null || continue
            total=$((total + run))
        done
        echo "$total"
        return
    fi
    stat=$(<"/proc/$pid/stat")
    stat=${stat##*) } # past the command name
    read -r -a fields <<<"$stat"
    echo $(((fields[11] + fields[12]) * 1000000000 / ticks_per_second))
}
now_ns() { date +%s%N; }
wakes() { # voluntary context switches of every thread of process $1: how often it went to sleep
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}

printf '%-40s %8s %8s %8s %8s\n' "state" "seconds" "% core" "Xvfb %" "wakes/s"
number=0
while IFS= read -r line; do
    [[ -z "$line" ]] && continue
    label=${line%%:*}
    keys=${line#*:}
    number=$((number + 1))
    if [[ -n "${keys// /}" ]]; then
        # shellcheck disable=SC2086 # the key names are separate words
        xdotool key --window "$window" --delay 150 $keys
        sleep "$SETTLE_SECONDS"
    fi
    if ! kill -0 "$vapora_pid" 2>/dev/null; then
        echo "cpu_sdl: the program ended before \"$label\"" >&2
        vapora_pid=""
        exit 1
    fi
    if [[ -n "$SHOT_DIR" ]] && command -v import >/dev/null; then
        mkdir -p "$SHOT_DIR"
        import -window root "$SHOT_DIR/cpu-$number-${label//[^A-Za-z0-9]/_}.png"
    fi
    start_wakes=$(wakes "$vapora_pid")
    start_cpu=$(cpu_ns "$vapora_pid")
    start_server=$(cpu_ns "$xvfb_pid")
    start_ns=$(now_ns)
    sleep "$SECONDS_EACH"
    end_cpu=$(cpu_ns "$vapora_pid")
    end_wakes=$(wakes "$vapora_pid")
    end_server=$(cpu_ns "$xvfb_pid")
    end_ns=$(now_ns)
    # The scheduler counts nanoseconds: a program that ran at all used some. None is a count that
    # failed, never a figure.
    if ((end_cpu - start_cpu <= 0)); then
        echo "cpu_sdl: no CPU time counted for \"$label\"" >&2
        exit 1
    fi
    awk -v label="$label" -v cpu=$((end_cpu - start_cpu)) -v server=$((end_server - start_server)) \
        -v ns=$((end_ns - start_ns)) -v wakes=$((end_wakes - start_wakes)) \
        'BEGIN { printf "%-40s %8.1f %8.2f %8.2f %8.1f\n", label, ns / 1e9, 100 * cpu / ns,
                 100 * server / ns, wakes * 1e9 / ns }'
done <<<"$STATES"
echo "peak memory of the program (VmHWM): $(awk '/^VmHWM/ { print $2, $3 }' "/proc/$vapora_pid/status")"
