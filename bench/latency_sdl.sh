#!/usr/bin/env bash
# Start-up time and key-to-screen latency of the window program under Xvfb, read from its frame
# trace (VAPORA_TRACE_FRAMES=1: "key US N", "frame US N", "wait US", "trace zero US").
#
#   Start-up: from the exec of the program to its first presented frame (the empty window), and
#   to the frame that shows the agent menu ready for a key: the first frame after the program
#   first waits for a key, or the last one before it when nothing was left to present. Both
#   include the one-tick speed test of the start-up. The start time is the script's wall clock
#   just before the exec; the trace's "zero" line puts the host clock on the same wall clock.
#   Latency: for every key word the host takes from the window system, the delay to the first
#   frame presented after the program has read it (the frame line's word count reaches the key's
#   number). Two series: Down in the agent menu (the bar moves a line; the menu has 17 lines and
#   wraps, so a multiple of 17 presses leaves the bar where it began), then c at the fastest clock
#   with the simulation running (the page on view swaps, the whole window is drawn again). Each
#   series also gives the delay from the script's xdotool call, which adds starting xdotool and
#   the X server's delivery: an upper bound.
# A figure, not a test.
#
# Usage: bench/latency_sdl.sh [BUILD_DIR]    (default: build)
# Settings, from the environment:
#   STARTUP_RUNS   launches measured for the start-up (default 5, the latency run is one more)
#   MENU_KEYS      Down presses in the agent menu (default 204, rounded up to a multiple of 17)
#   RUNNING_KEYS   c presses with the simulation running (default 100)
#   GAP_MS         least pause between keys; a random 0..GAP_MS more is added (default 60)
#   SCREEN_SIZE    the Xvfb screen (default 1920x1200x24)
#   FULL_SCREEN    1: the latency run goes full screen first with F11 (needs openbox)
# Needs Xvfb and xdotool.
set -euo pipefail
# shellcheck source=bench/lib_window.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib_window.sh"

BUILD_DIR=$(cd "${1:-build}" && pwd)
STARTUP_RUNS=${STARTUP_RUNS:-5}
MENU_KEYS=${MENU_KEYS:-204}
RUNNING_KEYS=${RUNNING_KEYS:-100}
GAP_MS=${GAP_MS:-60}
MENU_KEYS=$(((MENU_KEYS + 16) / 17 * 17))

require_window_tools "$BUILD_DIR"

work=$(mktemp -d)
start_xvfb

wall_us() { echo "${EPOCHREALTIME/./}"; }

# Starts the program with the trace on; run N writes $work/start-N and $work/trace-N.
launch() {
    local run=$1
    (
        cd "$BUILD_DIR"
        wall_us >"$work/start-$run"
        VAPORA_TRACE_FRAMES=1 exec ./vapora 2>"$work/trace-$run"
    ) &
    vapora_pid=$!
    for _ in $(seq 200); do
        grep -q '^wait ' "$work/trace-$run" 2>/dev/null && break
        sleep 0.05
    done
    if ! grep -q '^wait ' "$work/trace-$run" 2>/dev/null; then
        echo "latency_sdl: run $run never waited for a key" >&2
        exit 1
    fi
    sleep 0.3 # a frame held back by the 60 Hz pacing comes at most 17 ms later
}

quit_program() {
    kill -TERM "$vapora_pid" 2>/dev/null || true
    wait "$vapora_pid" 2>/dev/null || true
    vapora_pid=""
}

# Prints "FIRST_MS MENU_MS" for run N.
startup_figures() {
    local run=$1
    awk -v start="$(<"$work/start-$run")" '
        $1 == "trace" { zero = $3 }
        $1 == "wait" && waitUs == "" { waitUs = $2 }
        $1 == "frame" {
            if (firstUs == "") firstUs = $2
            if (waitUs == "") lastBeforeUs = $2
            else if (menuUs == "") menuUs = $2
        }
        END {
            if (menuUs == "") menuUs = lastBeforeUs
            printf "%.1f %.1f\n", (zero + firstUs - start) / 1000, (zero + menuUs - start) / 1000
        }' "$work/trace-$run"
}

# Sends COUNT presses of KEY with random pauses, the wall time of each xdotool call to FILE.
send_keys() {
    local key=$1 count=$2 file=$3
    : >"$file"
    for _ in $(seq "$count"); do
        wall_us >>"$file"
        xdotool key "$key"
        sleep "0.$(printf '%03d' $((GAP_MS + RANDOM % (GAP_MS + 1))))"
    done
}

# Latency lines of one series: keys numbered FIRST to LAST in TRACE, sent at the times in SENT.
# Prints "LABEL n median p90 p99 max within-17ms%" for the host's figure and the xdotool one.
latency_figures() {
    local label=$1 trace=$2 first=$3 last=$4 sent=$5
    awk -v first="$first" -v last="$last" -v label="$label" -v sentFile="$sent" '
        function report(name, values, n,    i, j, t, within) {
            for (i = 2; i <= n; ++i) { # insertion sort: a few hundred values
                t = values[i]
                for (j = i - 1; j >= 1 && values[j] > t; --j) values[j + 1] = values[j]
                values[j + 1] = t
            }
            within = 0
            for (i = 1; i <= n; ++i) if (values[i] <= 17) ++within
            printf "%-40s %5d %8.2f %8.2f %8.2f %8.2f %8.1f\n", name, n, values[int((n + 1) / 2)],
                   values[int(0.9 * n + 0.5)], values[int(0.99 * n + 0.5)], values[n], 100 * within / n
        }
        BEGIN { while ((getline line < sentFile) > 0) sentUs[++sentCount] = line }
        $1 == "trace" { zero = $3 }
        $1 == "key" { keyUs[$3] = $2 }
        $1 == "frame" { frameUs[++frames] = $2; frameRead[frames] = $3 }
        END {
            n = 0; m = 0
            for (k = first; k <= last; ++k) {
                if (!(k in keyUs)) continue
                for (f = 1; f <= frames; ++f)
                    if (frameUs[f] >= keyUs[k] && frameRead[f] >= k) break
                if (f > frames) continue
                host[++n] = (frameUs[f] - keyUs[k]) / 1000
                if (sentCount == last - first + 1) script[++m] = (zero + frameUs[f] - sentUs[k - first + 1]) / 1000
            }
            if (n == 0) { printf "latency_sdl: %s: no key was answered by a frame\n", label > "/dev/stderr"; exit 1 }
            if (n < last - first + 1) printf "(%s: %d of %d keys answered)\n", label, n, last - first + 1
            report(label " (host)", host, n)
            if (m > 0) report(label " (xdotool call)", script, m)
        }' "$trace"
}

# ---- start-up ----
startup_rows=()
for run in $(seq "$STARTUP_RUNS"); do
    launch "$run"
    startup_rows+=("$(startup_figures "$run")")
    quit_program
done

# ---- latency, in one more run (also a start-up sample) ----
run=$((STARTUP_RUNS + 1))
launch "$run"
startup_rows+=("$(startup_figures "$run")")
trace="$work/trace-$run"
window=$(window_of "$vapora_pid")
xdotool windowfocus --sync "$window"
xdotool key shift # the first synthetic key to a fresh window can be lost; Shift gives no word
sleep 0.3
enter_full_screen "$window"
sleep 0.5
window_size_line "$window"
send_keys Down "$MENU_KEYS" "$work/sent-menu"
sleep 0.5
menu_words=$(grep -c '^key ' "$trace" || true)
# Isoflurane, selection completed, start, the fastest clock; then let the start settle.
xdotool key --delay 150 Down Return Up Return Up
sleep 2 # the start's calibration takes 20 tick periods
xdotool key --delay 150 t Down Down Return
sleep 2
before_running=$(grep -c '^key ' "$trace" || true)
send_keys c "$RUNNING_KEYS" "$work/sent-running"
sleep 0.5
running_words=$(grep -c '^key ' "$trace" || true)
quit_program

printf 'start-up, ms from exec (%d launches)     %8s %8s %8s\n' "${#startup_rows[@]}" median min max
printf '%s\n' "${startup_rows[@]}" | awk '
    { first[NR] = $1; menu[NR] = $2 }
    function row(name, v, n,    i, j, t) {
        for (i = 2; i <= n; ++i) {
            t = v[i]
            for (j = i - 1; j >= 1 && v[j] > t; --j) v[j + 1] = v[j]
            v[j + 1] = t
        }
        printf "%-40s %8.1f %8.1f %8.1f\n", name, (v[int((n + 1) / 2)] + v[int(n / 2) + 1]) / 2, v[1], v[n]
    }
    END { row("first frame (empty window)", first, NR); row("agent menu on screen", menu, NR) }'
echo
printf '%-40s %5s %8s %8s %8s %8s %8s\n' "key-to-screen latency, ms" keys median p90 p99 max "<=17ms%"
latency_figures "agent menu, Down" "$trace" 1 "$menu_words" "$work/sent-menu"
latency_figures "page swap at X60, c" "$trace" $((before_running + 1)) "$running_words" \
    "$work/sent-running"
