#!/usr/bin/env bash
# What a save costs the running program: the window program under Xvfb runs Isoflurane at X60
# for RUN_SECONDS (default 600: 600 simulated minutes, whose run makes a CSV of 1.4 MB), then
# takes SAVES pictures (F12) and SAVES runs (Ctrl+S) GAP seconds apart. From the window's trace
# (VAPORA_TRACE_FRAMES=1): the main loop's part of each save ("stall": copying what is saved and
# handing it to the saving thread) and the time until the file was complete; from its SIGUSR1
# time reports: the simulated time lost per save, the model's minutes over an interval with the
# saves against an interval of the same length without them. A figure, not a test; a save that
# never ended, or a figure missing or zero, ends it with status 1.
#
# Usage: bench/save_stall.sh [BUILD_DIR]   Settings: RUN_SECONDS (600), SAVES (6), GAP (1.5)
set -euo pipefail
# shellcheck source=bench/lib_window.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib_window.sh"
BUILD_DIR=$(cd "${1:-build}" && pwd)
RUN_SECONDS=${RUN_SECONDS:-600}
SAVES=${SAVES:-6}
GAP=${GAP:-1.5}
require_window_tools "$BUILD_DIR"
work=$(mktemp -d)
start_xvfb
mkdir "$work/saves"
(cd "$work/saves" && VAPORA_TRACE_FRAMES=1 exec "$BUILD_DIR/vapora" >/dev/null 2>"$work/trace") &
vapora_pid=$!
window=$(window_of "$vapora_pid")
sleep 1
keys() { xdotool windowfocus --sync "$window" key --delay 150 "$@"; }
keys shift
keys Down Return Up Return Up
sleep 2 # the start's calibration
keys t Down Down Return
sleep "$RUN_SECONDS"

report() { # report: one SIGUSR1 time report, "REAL MODEL" once it is in the trace
    local before
    before=$(grep -c 'time report' "$work/trace" || true)
    kill -USR1 "$vapora_pid"
    for _ in $(seq 50); do
        [[ $(grep -c 'time report' "$work/trace" || true) -gt $before ]] && break
        sleep 0.1
    done
    grep 'time report' "$work/trace" | tail -n 1 |
        sed 's/.*real \([0-9.]*\) s, model \([0-9.e+-]*\) min.*/\1 \2/'
}
interval_seconds=$(awk -v n="$SAVES" -v g="$GAP" 'BEGIN { print 2 * n * g }')
# The interval without saves first, then the same length with them.
read -r r0 m0 < <(report)
sleep "$interval_seconds"
read -r r1 m1 < <(report)
for _ in $(seq "$SAVES"); do
    keys F12
    sleep "$GAP"
    keys ctrl+s
    sleep "$GAP"
done
read -r r2 m2 < <(report)
sleep 2 # the last save's end
quit_pid=$vapora_pid
kill -TERM "$quit_pid"
wait "$quit_pid" 2>/dev/null || true
vapora_pid=""

ended=$(grep -c '^saved ' "$work/trace" || true)
if [[ $ended -ne $((2 * SAVES)) ]]; then
    echo "save_stall: $ended of $((2 * SAVES)) saves ended" >&2
    exit 1
fi
echo "after $RUN_SECONDS s at X60 (model minute $m1), $SAVES of each:"
printf '%-34s %8s %8s %8s\n' "ms" min median max
awk '
    function row(name, v, n,    i, j, t) {
        for (i = 2; i <= n; ++i) {
            t = v[i]
            for (j = i - 1; j >= 1 && v[j] > t; --j) v[j + 1] = v[j]
            v[j + 1] = t
        }
        if (n == 0 || v[n] <= 0) { printf "save_stall: no figure for %s\n", name > "/dev/stderr"; exit 1 }
        printf "%-34s %8.3f %8.3f %8.3f\n", name, v[1], v[int((n + 1) / 2)], v[n]
    }
    $1 == "save" { stall[$4, ++count[$4]] = $3 / 1000; began[$4, count[$4]] = $2 }
    $1 == "saved" { done[$3, ++doneCount[$3]] = ($2 - began[$3, doneCount[$3] + 0]) / 1000 }
    END {
        for (i = 1; i <= count["picture"]; ++i) { a[i] = stall["picture", i]; b[i] = done["picture", i] }
        for (i = 1; i <= count["run"]; ++i) { c[i] = stall["run", i]; d[i] = done["run", i] }
        row("F12: main loop stall", a, count["picture"])
        row("F12: until the file is complete", b, count["picture"])
        row("Ctrl+S: main loop stall", c, count["run"])
        row("Ctrl+S: until the file is complete", d, count["run"])
    }' "$work/trace"
awk -v r0="$r0" -v r1="$r1" -v r2="$r2" -v m0="$m0" -v m1="$m1" -v m2="$m2" -v n=$((2 * SAVES)) '
    BEGIN {
        quiet = 60 * (r1 - r0) - 60 * (m1 - m0)  # simulated seconds behind real time x 60
        saving = 60 * (r2 - r1) - 60 * (m2 - m1)
        quiet *= (r2 - r1) / (r1 - r0)           # scaled to the same length
        printf "simulated seconds lost: %.2f over %.1f s without saves, %.2f over %.1f s with %d;" \
            " per save %.3f\n", quiet, r1 - r0, saving, r2 - r1, n, (saving - quiet) / n
    }'
ls "$work/saves" | awk '{ n[$0 ~ /csv$/ ? "csv" : "png"]++ } END { printf "files: %d pictures, %d runs\n", n["png"], n["csv"] }'
ls -l "$work/saves" | awk '$NF ~ /vapora-(run-)?000/ { printf "  %s %d bytes\n", $NF, $5 }'
