#!/usr/bin/env bash
# How closely simulated time follows real time. For each clock speed the simulation is started
# with Isoflurane, and after a settling time the model's minutes (the sum of all step lengths)
# and the clock readout are read twice, some real time apart; each is divided by the real time
# between the readings and by the speed factor. 1.000 is perfect tracking.
#   - the replay host on virtual time, REPLAY_SECONDS apart (default 600: ten minutes);
#   - the window program under Xvfb on real time, SDL_SECONDS apart (default 60), read through
#     its SIGUSR1 time report.
# A figure, not a test.  Usage: bench/time_tracking.sh [BUILD_DIR]
set -euo pipefail
# shellcheck source=bench/lib_window.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib_window.sh"
BUILD_DIR=$(cd "${1:-build}" && pwd)
REPLAY_SECONDS=${REPLAY_SECONDS:-600}
SDL_SECONDS=${SDL_SECONDS:-60}
work=$(mktemp -d)

# name, factor, keys of the clock menu (from "Real time": t opens it on the current speed)
speeds=("X1 1 " "X10 10 down" "X60 60 down down")

field() { # field NAME JSON
    sed -n "s/.*\"$1\":\([^,}]*\).*/\1/p" <<<"$2" | tr -d '"'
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
    mapfile -t states < <("$BUILD_DIR/vapora-replay" --dir "$BUILD_DIR" "$script" | grep '^{')
    m0=$(field modelMinutes "${states[0]}"); m1=$(field modelMinutes "${states[1]}")
    c0=$(clock_seconds "$(field clock "${states[0]}")"); c1=$(clock_seconds "$(field clock "${states[1]}")")
    awk -v m0="$m0" -v m1="$m1" -v c0="$c0" -v c1="$c1" -v t="$REPLAY_SECONDS" -v f="$factor" \
        -v n="$name" 'BEGIN { printf "%-8s %-7s %12.1f %12.4f %12.4f\n", "replay", n, t,
                       (m1 - m0) / (t / 60) / f, (c1 - c0) / t / f }'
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
    read -r r0 m0 c0 < <(report_fields "${reports[0]}")
    read -r r1 m1 c1 < <(report_fields "${reports[1]}")
    awk -v r0="$r0" -v r1="$r1" -v m0="$m0" -v m1="$m1" -v c0="$c0" -v c1="$c1" -v f="$factor" \
        -v n="$name" 'BEGIN { t = r1 - r0; printf "%-8s %-7s %12.1f %12.4f %12.4f\n", "window", n, t,
                       (m1 - m0) / (t / 60) / f, (c1 - c0) / t / f }'
done
