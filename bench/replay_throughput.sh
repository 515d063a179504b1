#!/usr/bin/env bash
# Replay throughput and peak memory: vapora-replay runs the simulation on virtual time as fast as
# the machine allows, so simulated hours per second of real time say what one pass of the whole
# program (model step, clock, plotting) costs. Each run selects the agents, sets the clock speed,
# starts the simulation at 0.1 MAC and lets HOURS simulated hours pass (the model's minutes, so a
# run past 256 hours, where the clock readout wraps, is counted whole). The peak resident memory
# comes from /usr/bin/time -v; the long run shows whether it grows with the length of the run.
# A figure, not a test; a run in which no simulated time passes ends the script with status 1.
#
# Usage: bench/replay_throughput.sh [BUILD_DIR]    (default: build)
# Settings: REPEATS (default 3; the table shows the median run), SHORT_HOURS (20), LONG_HOURS (260)
set -euo pipefail

BUILD_DIR=$(cd "${1:-build}" && pwd)
REPEATS=${REPEATS:-3}
SHORT_HOURS=${SHORT_HOURS:-20}
LONG_HOURS=${LONG_HOURS:-260}

if [[ ! -x "$BUILD_DIR/vapora-replay" ]]; then
    echo "replay_throughput: no executable $BUILD_DIR/vapora-replay" >&2
    exit 2
fi
time_tool=""
[[ -x /usr/bin/time ]] && time_tool=/usr/bin/time
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

state_fields=$(dirname "${BASH_SOURCE[0]}")/state_fields.py
wall_us() { echo "${EPOCHREALTIME/./}"; }

# write_script FILE AGENTS CLOCK_DOWNS HOURS FACTOR
#   AGENTS 1: Isoflurane; 3: Isoflurane, Isoflurane + N2O and Halothane.
write_script() {
    local file=$1 agents=$2 downs=$3 hours=$4 factor=$5
    {
        if [[ $agents == 1 ]]; then
            printf 'key down\nkey enter\nkey up\nkey enter\n'
        else
            printf 'key down\nkey enter\nkey down\nkey enter\nkey down\nkey enter\nkey up 3\nkey enter\n'
        fi
        echo "key t"
        [[ $downs -gt 0 ]] && echo "key down $downs"
        echo "key enter"
        echo "key up"
        echo "state"
        # Virtual milliseconds for the simulated hours at this speed.
        echo "wait $((hours * 3600 * 1000 / factor))"
        echo "state"
    } >"$file"
}

# run_case LABEL AGENTS CLOCK_DOWNS HOURS FACTOR: one table row, the median of REPEATS runs.
run_case() {
    local label=$1 agents=$2 downs=$3 hours=$4 factor=$5 script="$work/case.script" rows=()
    write_script "$script" "$agents" "$downs" "$hours" "$factor"
    for _ in $(seq "$REPEATS"); do
        local start end out rss="-" cpu="-"
        start=$(wall_us)
        if [[ -n $time_tool ]]; then
            out=$("$time_tool" -v -o "$work/time.txt" "$BUILD_DIR/vapora-replay" --dir "$BUILD_DIR" "$script")
            rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
            cpu=$(awk -F': ' '/User time/ { u = $2 } /System time/ { s = $2 } END { print u + s }' "$work/time.txt")
        else
            out=$("$BUILD_DIR/vapora-replay" --dir "$BUILD_DIR" "$script")
        fi
        end=$(wall_us)
        local fields m0 m1 clock _
        fields=$("$state_fields" modelMinutes clock <<<"$out")
        [[ $(wc -l <<<"$fields") == 2 ]] || { echo "replay_throughput: $label: not two states" >&2; exit 1; }
        read -r m0 _ <<<"$(sed -n 1p <<<"$fields")"
        read -r m1 clock <<<"$(sed -n 2p <<<"$fields")"
        rows+=("$(awk -v m0="$m0" -v m1="$m1" -v us=$((end - start)) -v rss="$rss" -v cpu="$cpu" \
            -v clock="$clock" 'BEGIN { h = (m1 - m0) / 60; s = us / 1e6
                printf "%.2f %.3f %s %s %s %s\n", h, s, cpu, h / s, rss, clock }')")
        # No simulated time is no throughput: a figure of zero would only hide the fault.
        if ! awk -v m0="$m0" -v m1="$m1" 'BEGIN { exit !(m1 - m0 > 0) }'; then
            echo "replay_throughput: $label: no simulated time passed ($m0 to $m1 model minutes)" >&2
            exit 1
        fi
    done
    printf '%s\n' "${rows[@]}" | sort -n -k4 | sed -n "$(((REPEATS + 1) / 2))p" | awk -v label="$label" \
        '{ printf "%-34s %9.2f %8.3f %8s %10.1f %9s %10s\n", label, $1, $2, $3, $4, $5, $6 }'
}

printf '%-34s %9s %8s %8s %10s %9s %10s\n' "run" "sim h" "wall s" "CPU s" "sim h/s" "max RSS kB" "clock"
run_case "X60, 1 agent, ${SHORT_HOURS} h" 1 2 "$SHORT_HOURS" 60
run_case "X60, 3 agents, ${SHORT_HOURS} h" 3 2 "$SHORT_HOURS" 60
run_case "X10, 1 agent, ${SHORT_HOURS} h" 1 1 "$SHORT_HOURS" 10
run_case "X1, 1 agent, ${SHORT_HOURS} h" 1 0 "$SHORT_HOURS" 1
run_case "X60, 1 agent, ${LONG_HOURS} h (long run)" 1 2 "$LONG_HOURS" 60
