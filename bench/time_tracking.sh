#!/usr/bin/env bash
# How closely simulated time follows real time. For each clock speed the simulation is started
# with Isoflurane, and after a settling time the model's minutes (the sum of all step lengths)
# and the clock readout are read twice, some real time apart; each is divided by the real time
# between the readings and by the speed factor. 1.000 is perfect tracking.
#   - the replay host on virtual time, REPLAY_SECONDS apart (default 600: ten minutes);
#   - the window program under Xvfb on real time, SDL_SECONDS apart (default 60), read through
#     its SIGUSR1 time report.
# A figure, not a test; a ratio of zero or none ends it with status 1.  Usage: bench/time_tracking.sh [BUILD_DIR]
set -euo pipefail
# shellcheck source=bench/lib_window.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib_window.sh"
BUILD_DIR=$(cd "${1:-build}" && pwd)
REPLAY_SECONDS=${REPLAY_SECONDS:-600}
SDL_SECONDS=${SDL_SECONDS:-60}
work=$(mktemp -d)

# name, factor, keys of the clock menu (from "Real time": t opens it on the current speed)
speeds=("X1 1 " "X10 10 down" "X60 60 down down")

state_fields=$(dirname "${BASH_SOURCE[0]}")/state_fields.py
# A ratio of zero, or none, is a measurement that failed, never a figure: the script ends with 1.
require_ratios() { # require_ratios WHAT MODEL_RATIO CLOCK_RATIO
    if ! awk -v m="$2" -v c="$3" 'BEGIN { exit !(m + 0 > 0 && c + 0 > 0) }'; then
        echo "time_tracking: $1: no simulated time measured (model $2, clock $3)" >&2
        exit 1
    fi
}
ratios() { # ratios M0 M1 C0 C1 SECONDS FACTOR: "MODEL_RATIO CLOCK_RATIO"
    awk -v m0="$1" -v m1="$2" -v c0="$3" -v c1="$4" -v t="$5" -v f="$6" \
        'BEGIN { printf "%.4f %.4f\n", (m1 - m0) / (t / 60) / f, (c1 - c0) / t / f }'
}
clock_seconds() { awk -F: '{ print ($1 * 60 + $2) * 60 + $3 }' <<<"$1"; }
# "REAL MODEL CLOCK" from a time report line.
report_fields() {
    # shellcheck disable=SC2001 # three fields picked out at once
    sed 's/.*real \([0-9.]*\) s, model \([0-9.e+-]*\) min, clock \([0-9]*\) s/\1 \2 \3/' <<<"$1"
}

printf '%-8s %-7s %12s %12s %12s\n' host speed "real s" "model/real" "clock/real"
for entry in "${speeds[@]}"; do
    read -r name factor menu <<<"$entry"
    script="$work/$name.script"
    {
        echo "key down"
        echo "key enter"
        echo "key esc"
        if [[ -n "$menu" ]]; then
            echo "key t"
            for k in $menu; do echo "key $k"; done
            echo "key enter"
        fi
        echo "key up"
        echo "wait 5000"
        echo "state"
        echo "wait $((REPLAY_SECONDS * 1000))"
        echo "state"
    } >"$script"
    mapfile -t states < <("$BUILD_DIR/vapora-replay" --dir "$BUILD_DIR" "$script" |
        "$state_fields" modelMinutes clock)
    if [[ ${#states[@]} != 2 ]]; then
        echo "time_tracking: replay $name: ${#states[@]} states, not two" >&2
        exit 1
    fi
    read -r m0 c0 <<<"${states[0]}"
    read -r m1 c1 <<<"${states[1]}"
    read -r model_ratio clock_ratio < <(ratios "$m0" "$m1" "$(clock_seconds "$c0")" \
        "$(clock_seconds "$c1")" "$REPLAY_SECONDS" "$factor")
    require_ratios "replay $name" "$model_ratio" "$clock_ratio"
    printf '%-8s %-7s %12.1f %12s %12s\n' replay "$name" "$REPLAY_SECONDS" "$model_ratio" "$clock_ratio"
done

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "(no Xvfb or xdotool: the window program is not measured)"
    exit 0
fi
start_xvfb 1600x1200x24
for entry in "${speeds[@]}"; do
    read -r name factor menu <<<"$entry"
    log="$work/$name.log"
    (cd "$BUILD_DIR" && exec ./vapora 2>"$log") &
    vapora_pid=$!
    sleep 2
    wid=$(window_of "$vapora_pid")
    keys() { xdotool windowfocus --sync "$wid" key --delay 80 "$@"; }
    keys shift
    keys Down Return Escape
    if [[ -n "$menu" ]]; then
        keys t
        for k in $menu; do keys "${k^}"; done
        keys Return
    fi
    keys Up
    sleep 5
    kill -USR1 "$vapora_pid"
    sleep "$SDL_SECONDS"
    kill -USR1 "$vapora_pid"
    sleep 1
    keys e Down Return
    wait "$vapora_pid" || true
    vapora_pid=""
    mapfile -t reports < <(grep 'time report' "$log")
    if [[ ${#reports[@]} -lt 2 ]]; then
        echo "time_tracking: window $name: ${#reports[@]} time reports, not two" >&2
        exit 1
    fi
    read -r r0 m0 c0 < <(report_fields "${reports[0]}")
    read -r r1 m1 c1 < <(report_fields "${reports[1]}")
    seconds=$(awk -v r0="$r0" -v r1="$r1" 'BEGIN { printf "%.1f", r1 - r0 }')
    read -r model_ratio clock_ratio < <(ratios "$m0" "$m1" "$c0" "$c1" "$(awk -v r0="$r0" -v r1="$r1" \
        'BEGIN { print r1 - r0 }')" "$factor")
    require_ratios "window $name" "$model_ratio" "$clock_ratio"
    printf '%-8s %-7s %12s %12s %12s\n' window "$name" "$seconds" "$model_ratio" "$clock_ratio"
done
